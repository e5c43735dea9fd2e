#include "core/file_kind.h"
#include "core/folders.h"
#include "core/ini_file.h"
#include "support/fifo_watchdog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>

using namespace std::chrono_literals;

namespace
{

// A socket bound at the path (and closed: the name stays); false when it could not.
bool plantSocket(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

} // namespace

// A file the program reads (keba.ini, a court table, the error log) opens only when it is a
// regular file or a link to one; anything else is refused at once with what it is, and a
// pipe never makes it wait for a writer.
TEST(OpenRegularFile, RefusesAtOnceWhatIsNoFileAndNeverWaitsOnAPipe)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("arquivo.ini");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[KEBA]\r\nAno=2012\r\n");
    }
    const QString pipe = dir.filePath("pipe.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString socket = dir.filePath("s.ini");
    ASSERT_TRUE(plantSocket(socket));
    ASSERT_TRUE(QFile::link(file, dir.filePath("link.ini")));
    ASSERT_TRUE(QFile::link(pipe, dir.filePath("link-pipe.ini")));
    ASSERT_TRUE(QFile::link(dir.filePath("link-pipe.ini"), dir.filePath("chain.ini")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("pasta.ini"));
    const struct {
        const char *name;
        const char *reason; // empty: opens
    } cases[] = {
        {"arquivo.ini", ""},
        {"link.ini", ""},
        {"pipe.ini", "o caminho é um pipe (FIFO), não um arquivo comum"},
        {"link-pipe.ini", "o caminho é um pipe (FIFO), não um arquivo comum"},
        {"chain.ini", "o caminho é um pipe (FIFO), não um arquivo comum"},
        {"s.ini", "o caminho é um socket, não um arquivo comum"},
        {"pasta.ini", "o caminho é uma pasta, não um arquivo"},
        {"falta.ini", "o arquivo ou a pasta não existe"},
    };
    FifoWatchdog watchdog(pipe, 5s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile opened(dir.filePath(c.name));
        QString reason;
        const bool ok = openRegularFile(opened, &reason);
        EXPECT_EQ(ok, *c.reason == '\0');
        EXPECT_EQ(reason, QString::fromUtf8(c.reason));
        if (ok) {
            EXPECT_EQ(opened.readAll(), QByteArray("[KEBA]\r\nAno=2012\r\n"));
        }
    }
    EXPECT_FALSE(watchdog.stop()) << "a read waited on the pipe";
}

// A pipe planted where keba.ini or another ini file is read reads as a missing file, and a
// value to write there is refused with what stands there: neither waits for a writer.
TEST(OpenRegularFile, AnIniFileThatIsAPipeNeverMakesTheProgramWait)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipe = dir.filePath("keba.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    FifoWatchdog watchdog(pipe, 5s);
    IniFile ini(pipe);
    EXPECT_EQ(ini.readString("KEBA", "Ano", "nada"), "nada");
    try {
        ini.writeString("KEBA", "Ano", "2013");
        ADD_FAILURE() << "written";
    } catch (const IniFileError &e) {
        EXPECT_EQ(e.message(), "Não foi possível gravar o arquivo " + pipe +
                                   "\nMotivo: o caminho é um pipe (FIFO), não um arquivo comum");
    }
    EXPECT_FALSE(watchdog.stop()) << "a read waited on the pipe";
    EXPECT_TRUE(QFileInfo(pipe).exists());
}

// A folder that cannot be made or removed says why, in the program's words.
TEST(Folders, AFolderThatCannotBeMadeOrRemovedSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        QFile f(dir.filePath("arquivo"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkpath("cheia/dentro"));
    const struct {
        const char *path;
        bool withParents;
        const char *reason; // empty: made
    } makes[] = {
        {"a/b/c", true, ""},
        {"a/b/c", true, ""}, // there already
        {"x/y", false, "o arquivo ou a pasta não existe"},
        {"arquivo", true, "já existe um arquivo com esse nome"},
        {"arquivo/sub", true, "já existe um arquivo com esse nome"},
        {"pipe", false, "já existe um pipe (FIFO) com esse nome"},
    };
    for (const auto &c : makes) {
        SCOPED_TRACE(c.path);
        QString reason;
        const QString path = dir.filePath(c.path);
        EXPECT_EQ(c.withParents ? makeFolders(path, &reason) : makeFolder(path, &reason),
                  *c.reason == '\0');
        EXPECT_EQ(reason, QString::fromUtf8(c.reason));
    }
    EXPECT_TRUE(QFileInfo(dir.filePath("a/b/c")).isDir());
    QString reason;
    EXPECT_FALSE(removeEmptyFolder(dir.filePath("cheia"), &reason));
    EXPECT_EQ(reason, "a pasta não está vazia");
    EXPECT_FALSE(removeEmptyFolder(dir.filePath("arquivo"), &reason));
    EXPECT_EQ(reason, "uma parte do caminho não é uma pasta");
    EXPECT_TRUE(removeEmptyFolder(dir.filePath("cheia/dentro"), &reason));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("cheia/dentro")));
}
