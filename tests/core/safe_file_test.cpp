#include "core/compras_ini.h"
#include "core/ini_file.h"
#include "core/keba_ini.h"
#include "core/safe_file.h"
#include "core/tcepi_params.h"
#include "support/as_account.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A configuration file as the installer or an earlier run left it, long enough that a
// small write limit cuts it.
QByteArray oldContent(const char *section)
{
    QByteArray bytes = QByteArray("; kept by the installer\r\n[") + section + "]\r\n";
    for (int i = 0; i < 40; ++i)
        bytes +=
            "CHAVE" + QByteArray::number(i) + "=valor antigo " + QByteArray::number(i) + "\r\n";
    return bytes;
}

struct ConfigWrite {
    const char *name;
    const char *fileName;
    const char *section;
    std::function<void(const QString &path)> write;
};

const std::vector<ConfigWrite> &configWrites()
{
    static const std::vector<ConfigWrite> writes = {
        {"keba.ini", "keba.ini", "TCEPI",
         [](const QString &path) {
             KebaIni(path).setBlocoNotas(QStringLiteral("/usr/bin/gedit"));
         }},
        {"TCEPIPARAM.ini", "TCEPIPARAM.ini", "PCEPI",
         [](const QString &path) { TcepiParams(path).setCaminho(QStringLiteral("/srv/sagres/")); }},
        {"Compras.ini", "Compras.ini", "FrmPesqDestino",
         [](const QString &path) { ComprasIni(path).setOpc(2); }},
    };
    return writes;
}

class FaultGuard
{
public:
    explicit FaultGuard(safe_file::Fault fault) { safe_file::setFault(std::move(fault)); }
    ~FaultGuard() { safe_file::setFault({}); }
};

} // namespace

TEST(SafeFile, AFailedConfigurationWriteKeepsTheOldFileByteForByteAndSaysWhereAndWhy)
{
    for (const ConfigWrite &c : configWrites()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(c.fileName));
        const QByteArray old = oldContent(c.section);
        put(path, old);
        QString failedPath;
        FaultGuard fault([&](const QString &written) {
            failedPath = written;
            return QStringLiteral("No space left on device");
        });
        try {
            c.write(path);
            ADD_FAILURE() << "the write was reported as done";
        } catch (const IniFileError &e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("No space left on device")));
            EXPECT_TRUE(e.message().contains(QStringLiteral("arquivo anterior foi mantido")));
        }
        EXPECT_EQ(failedPath, path);
        EXPECT_EQ(bytesOf(path), old);
        // No temporary file is left beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QLatin1String(c.fileName)});
    }
}

TEST(SafeFile, WithoutAFaultTheFileIsReplacedWholeAndAFirstWriteSaysNothingOfAnOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("novo.xml"));
    safe_file::replace(path, "<DATAPACKET/>");
    EXPECT_EQ(bytesOf(path), QByteArray("<DATAPACKET/>"));
    safe_file::replace(path, "");
    EXPECT_EQ(bytesOf(path), QByteArray());

    FaultGuard fault([](const QString &) { return QStringLiteral("Input/output error"); });
    const QString other = dir.filePath(QStringLiteral("outro.xml"));
    try {
        safe_file::replace(other, "conteúdo");
        ADD_FAILURE() << "the write was reported as done";
    } catch (const SafeFileError &e) {
        EXPECT_EQ(e.path(), other);
        EXPECT_EQ(e.reason(), QStringLiteral("Input/output error"));
        EXPECT_FALSE(e.message().contains(QStringLiteral("anterior")));
    }
    EXPECT_FALSE(QFile::exists(other));
}

// A real refused write, not a hook: a file-size limit makes the system refuse bytes past
// it (EFBIG), as a full disk refuses them (ENOSPC). Small writes are those a buffered
// writer would keep in memory and only try at close.
TEST(SafeFile, ASystemRefusedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TCEPIPARAM.ini"));
    const QByteArray old = oldContent("PCEPI");
    put(path, old);

    QString message;
    {
        const FileSizeLimit limit(256);
        ASSERT_TRUE(limit.set());
        try {
            TcepiParams(path).setCaminho(QStringLiteral("/srv/sagres/"));
        } catch (const IniFileError &e) {
            message = e.message();
        }
    }

    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.contains("\nMotivo: o arquivo ultrapassou o tamanho máximo permitido\n"))
        << message.toStdString();
    EXPECT_EQ(bytesOf(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("TCEPIPARAM.ini")});
}

// An earlier file this user may not write (a configuration file made read-only, or another
// user's) in a folder it may write is kept, and the refusal is said in Portuguese, not in
// the words of Qt's file class. Checked in a process of its own run as an ordinary user.
TEST(SafeFile, AnEarlierFileThisUserMayNotWriteIsRefusedInPortuguese)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::WriteOther | QFile::ExeOther));
    const QString path = dir.filePath(QStringLiteral("keba.ini"));
    put(path, oldContent("KEBA"));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther));
    const auto write = [&] {
        QString error;
        return safe_file::replace(path, "[KEBA]\r\n", &error) ? QByteArray("<written>")
                                                                 : error.toUtf8();
    };
    // The owner of a read-only file is refused too; the superuser only as another account.
    const QByteArray said = ::geteuid() == 0 ? asAccount(65534, write) : write();
    EXPECT_EQ(QString::fromUtf8(said),
              "Não foi possível gravar o arquivo " + path +
                  "\nMotivo: o usuário deste programa não tem permissão de gravação no arquivo"
                  "\nO arquivo anterior foi mantido sem alteração.");
    EXPECT_EQ(bytesOf(path), oldContent("KEBA"));
}
