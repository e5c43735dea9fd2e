#include "core/product_paths.h"
#include "core/system_reason.h"
#include "database/database.h"
#include "database/database_probe.h"
#include "database/product_credentials.h"
#include "support/as_account.h"
#include "support/database_holder.h"
#include "support/fifo_watchdog.h"
#include "support/qstring_print.h"
#include "support/test_database.h"
#include "support/unwritable_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The connection test attaches to the year's database found through keba.ini, as the
// product's fixed user, and reports a database it cannot reach as a failure, silently.
TEST(TestaConexaoBanco, FindsTheYearDatabaseThroughKebaIni)
{
    TestDatabase database;
    setExecutableFolder(database.folder());
    QFile keba(database.folder() + "/keba.ini");
    ASSERT_TRUE(keba.open(QIODevice::WriteOnly));
    keba.write("[KEBA]\r\nAno=2012\r\nDLL=gds32.dll\r\nCaminho_Base_Dados=" +
               database.folder().toUtf8() + "/\r\n");
    keba.close();

    EXPECT_EQ(productCredentials().user, "TOLKEBA8");
    EXPECT_TRUE(TestaConexaoBanco("KEBA2012.FDB", "D"));
    EXPECT_FALSE(TestaConexaoBanco("KEBA2013.FDB", "D"));
    // A year folder that cannot be resolved is a failed test, not an error.
    EXPECT_FALSE(TestaConexaoBanco("KEBA2012.FDB", "DAX"));
    setExecutableFolder({});
}

// The probe tells a database that is there but held by another program (an embedded engine
// in another process) apart from one that is missing, so the user is not sent looking
// for a file that exists.
TEST(ProbeDatabase, TellsAHeldDatabaseApartFromAMissingOne)
{
    TestDatabase database;
    database.release();
    const QString notADatabase = database.folder() + "/texto.fdb";
    QFile text(notADatabase);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(32768, 'x'));
    text.close();

    struct Case {
        const char *name;
        QString location;
        DatabaseAccess expected;
    };
    const Case cases[] = {
        {"opens", database.location(), DatabaseAccess::Opens},
        {"missing", database.folder() + "/KEBA2013.FDB", DatabaseAccess::Missing},
        {"missing folder", database.folder() + "/nada/KEBA2012.FDB", DatabaseAccess::Missing},
        {"not a database", notADatabase, DatabaseAccess::Refused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DatabaseProbe probe = probeDatabase(TestDatabase::embeddedParams(c.location));
        EXPECT_EQ(probe.access, c.expected) << probe.reason.toStdString();
        EXPECT_EQ(probe.location, c.location);
        EXPECT_EQ(probe.reason.isEmpty(), c.expected == DatabaseAccess::Opens);
    }

    DatabaseHolder otherProgram(database.location());
    ASSERT_TRUE(otherProgram.holding());
    const DatabaseProbe held = probeDatabase(TestDatabase::embeddedParams(database.location()));
    EXPECT_EQ(held.access, DatabaseAccess::InUse) << held.reason.toStdString();
}

// Something other than a file at the database's path (a pipe, a folder, a socket, a device,
// or a link to one of them) is refused at once, before any engine is given the path: where
// the embedded engine cannot open it, the client library hands it to the server on
// loopback, whose opener would wait on a pipe for good, and every new attachment to that
// server with it. A link to the database is fine; a missing file is still missing.
TEST(ProbeDatabase, SomethingOtherThanAFileIsRefusedWithoutAttaching)
{
    TestDatabase database;
    database.release();
    const QString folder = database.folder();
    const QString pipe = folder + "/pipe.fdb";
    ASSERT_TRUE(plantReadablePipe(pipe));
    const QString socketPath = folder + "/socket.fdb";
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    ASSERT_LT(size_t(encoded.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ASSERT_TRUE(QDir().mkdir(folder + "/pasta.fdb"));
    ASSERT_TRUE(QFile::link(pipe, folder + "/link-to-pipe.fdb"));
    ASSERT_TRUE(QFile::link(database.location(), folder + "/link.fdb"));

    struct Case {
        const char *name;
        QString location;
        DatabaseAccess expected;
        const char *kind;
    };
    const Case cases[] = {
        {"pipe", pipe, DatabaseAccess::NotAFile, "um pipe (FIFO)"},
        {"link to a pipe", folder + "/link-to-pipe.fdb", DatabaseAccess::NotAFile,
         "um pipe (FIFO)"},
        {"folder", folder + "/pasta.fdb", DatabaseAccess::NotAFile, "uma pasta"},
        {"socket", socketPath, DatabaseAccess::NotAFile, "um socket"},
        {"device", "/dev/null", DatabaseAccess::NotAFile, "um dispositivo"},
        {"missing", folder + "/KEBA2013.FDB", DatabaseAccess::Missing, ""},
        {"link to the database", folder + "/link.fdb", DatabaseAccess::Opens, ""},
    };
    // A pipe that an engine waits on is opened from here after the limit, so a wait fails
    // the test instead of hanging it.
    FifoWatchdog watchdog(pipe, std::chrono::seconds(20));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DatabaseProbe probe = probeDatabase(TestDatabase::embeddedParams(c.location));
        EXPECT_EQ(probe.access, c.expected) << probe.reason.toStdString();
        if (c.expected != DatabaseAccess::NotAFile)
            continue;
        EXPECT_EQ(probe.reason, QString::fromUtf8(c.kind));
        EXPECT_EQ(databaseOpenMessage(probe),
                  "A Base de Dados do sistema não pode ser aberta:\n" + c.location +
                      "\nMotivo: o caminho é " + QString::fromUtf8(c.kind) +
                      ", não um arquivo de banco de dados\n\nVerifique o caminho da base de "
                      "dados na configuração. O Sistema será finalizado.");
        // Any attachment is refused the same way, with the path.
        DbConnection connection;
        try {
            connection.attach(TestDatabase::embeddedParams(c.location));
            ADD_FAILURE() << "attached";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), "A base de dados " + c.location +
                                       " não pode ser aberta: o "
                                       "caminho é " +
                                       QString::fromUtf8(c.kind) +
                                       ", não um arquivo de banco de dados.");
        }
        EXPECT_FALSE(connection.isAttached());
    }
    EXPECT_FALSE(watchdog.stop()) << "an engine waited on the pipe";
    ::close(socketFd);
    // A server's "host:path" is the server's to look at, not this machine's.
    EXPECT_EQ(nonFileAtDatabaseLocation("localhost:" + pipe), QString());
    EXPECT_EQ(nonFileAtDatabaseLocation(pipe), "um pipe (FIFO)");
}

// A year database this process may read but not write is told apart: the program cannot
// work on it, and "missing" would send the user looking for a file that is there. The
// message names the file and the system's reason in Portuguese.
TEST(ProbeDatabase, ADatabaseThatCannotBeWrittenIsReadOnly)
{
    TestDatabase database;
    database.release();
    DatabaseProbe probe;
    {
        const UnwritableFile unwritable(database.location());
        if (!unwritable.made())
            GTEST_SKIP() << "no file can be made unwritable here";
        probe = probeDatabase(TestDatabase::embeddedParams(database.location()));
    }
    EXPECT_EQ(probe.access, DatabaseAccess::ReadOnly) << probe.reason.toStdString();
    EXPECT_EQ(probe.reason, UnwritableFile::reason());
    EXPECT_EQ(databaseOpenMessage(probe),
              "A Base de Dados do sistema não pode ser aberta para gravação:\n" +
                  database.location() + "\nMotivo: " + UnwritableFile::reason() +
                  "\n\nO sistema precisa gravar nela: verifique as permissões do arquivo e da "
                  "pasta. O Sistema será finalizado.");
}

// The message of each refusal is the one the program's start shows; a database that opens
// has none.
TEST(ProbeDatabase, EachRefusalHasTheWindowsMessage)
{
    const struct {
        DatabaseAccess access;
        const char *reason;
        const char *said;
    } cases[] = {
        {DatabaseAccess::Opens, "", ""},
        {DatabaseAccess::Missing, "I/O error during \"open\" operation",
         "Base de Dados do sistema não encontrada !!! O Sistema será finalizado."},
        {DatabaseAccess::InUse, "I/O error during \"lock\" operation",
         "A Base de Dados do sistema está em uso por outro programa:\n/d/K.FDB\n\nFeche o outro "
         "programa que a está usando e abra o sistema novamente. O Sistema será finalizado."},
        {DatabaseAccess::NotAFile, "um pipe (FIFO)",
         "A Base de Dados do sistema não pode ser aberta:\n/d/K.FDB\nMotivo: o caminho é um "
         "pipe (FIFO), não um arquivo de banco de dados\n\nVerifique o caminho da base de "
         "dados na configuração. O Sistema será finalizado."},
        {DatabaseAccess::Refused, "file /d/K.FDB is not a valid database",
         "A Base de Dados do sistema não pôde ser aberta:\n/d/K.FDB\nMotivo: file /d/K.FDB is "
         "not a valid database\n\nO Sistema será finalizado."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(databaseOpenMessage({c.access, "/d/K.FDB", c.reason}), QString::fromUtf8(c.said))
            << c.said;
}

// A keba.ini that is there but cannot be read (a pipe, a folder, a file this account may not
// read) leaves the database's location unknown: the probe names keba.ini and why, never the
// database as missing, and never waits on a pipe. A keba.ini that reads is no refusal.
TEST(ProbeDatabase, AKebaIniThatCannotBeReadIsNamedWithWhy)
{
    enum class Put { Pipe, Folder, UnreadableFile, File };
    const struct {
        const char *name;
        Put put;
        QString reason;
    } cases[] = {
        {"pipe", Put::Pipe, QStringLiteral("o caminho é um pipe (FIFO), não um arquivo comum")},
        {"folder", Put::Folder, systemReason(EISDIR)},
        {"a file another account may not read", Put::UnreadableFile, systemReason(EACCES)},
        {"a file that reads", Put::File, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir exeDir;
        ASSERT_EQ(::chmod(QFile::encodeName(exeDir.path()).constData(), 0755), 0);
        const QString keba = exeDir.filePath("keba.ini");
        const QByteArray native = QFile::encodeName(keba);
        switch (c.put) {
        case Put::Pipe:
            ASSERT_TRUE(plantReadablePipe(keba));
            break;
        case Put::Folder:
            ASSERT_TRUE(QDir().mkdir(keba));
            break;
        case Put::UnreadableFile:
        case Put::File: {
            QFile file(keba);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[KEBA]\r\nAno=2012\r\nCaminho_Base_Dados=" +
                       QFile::encodeName(exeDir.path()) + "/\r\n");
            file.close();
            ASSERT_EQ(::chmod(native.constData(), c.put == Put::File ? 0644 : 0600), 0);
        }
        }
        setExecutableFolder(exeDir.path());
        FifoWatchdog watchdog(keba, std::chrono::seconds(20));
        // Probed as another account, which may not read a file of this one's that only its
        // owner reads.
        const QByteArray said = asAccount(65534, [] {
            const DatabaseProbe probe = probeYearDatabase("KEBA2012.FDB", "D");
            return (QByteArray::number(int(probe.access)) + '\n' + probe.location.toUtf8() + '\n' +
                    databaseOpenMessage(probe).toUtf8());
        });
        EXPECT_FALSE(watchdog.stop()) << "the probe waited on the pipe";
        setExecutableFolder({});
        if (said == kCannotBecomeTheAccount)
            GTEST_SKIP() << "needs root to probe as another account";
        const QList<QByteArray> lines = said.split('\n');
        ASSERT_GE(lines.size(), 3) << said.toStdString();
        if (c.reason.isEmpty()) {
            EXPECT_EQ(lines.at(0).toInt(), int(DatabaseAccess::Missing)) << said.toStdString();
            continue;
        }
        EXPECT_EQ(lines.at(0).toInt(), int(DatabaseAccess::SettingsUnreadable));
        EXPECT_EQ(QString::fromUtf8(lines.at(1)), keba);
        EXPECT_EQ(QString::fromUtf8(said.mid(said.indexOf('\n', lines.at(0).size() + 1) + 1)),
                  "O arquivo de configuração do sistema não pode ser lido:\n" + keba +
                      "\nMotivo: " + c.reason +
                      "\n\nÉ nele que o sistema encontra a Base de Dados: ponha nesse caminho o "
                      "arquivo de configuração da instalação (ou peça a quem cuida da "
                      "instalação que o faça). O Sistema será finalizado.");
    }
}
