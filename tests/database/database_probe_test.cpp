#include "database/database_probe.h"
#include "database/product_credentials.h"
#include "core/product_paths.h"
#include "support/test_database.h"

#include <QFile>
#include <gtest/gtest.h>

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
