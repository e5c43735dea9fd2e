#include "database/database_probe.h"
#include "database/product_credentials.h"
#include "core/product_paths.h"
#include "support/database_holder.h"
#include "support/test_database.h"
#include "support/unwritable_file.h"

#include <QFile>
#include <gtest/gtest.h>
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
        {DatabaseAccess::Refused, "file /d/K.FDB is not a valid database",
         "A Base de Dados do sistema não pôde ser aberta:\n/d/K.FDB\nMotivo: file /d/K.FDB is "
         "not a valid database\n\nO Sistema será finalizado."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(databaseOpenMessage({c.access, "/d/K.FDB", c.reason}), QString::fromUtf8(c.said))
            << c.said;
}
