/*
 * Tests the export_dates helpers against a test database: the month labels of a year, parsing a
 * typed month into its first day, and acerta, which sets DT_INSERIR on the register row with a
 * given code. It also runs the register's lookup query with a bound search parameter.
 */
#include "database/cached_dataset.h"
#include "registers/export_dates.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace export_dates;

TEST(ExportDates, MonthsOfTheYearAndTheirFirstDays)
{
    const QStringList months = meses("2012");
    ASSERT_EQ(months.size(), 12);
    EXPECT_EQ(months.first(), "01.2012");
    EXPECT_EQ(months.last(), "12.2012");
    struct Case {
        const char *typed;
        QDate first;
    };
    // Both a dot and a slash are accepted as separators, and surrounding spaces are ignored. Month
    // 13, a two-digit year, trailing text and an empty string all give an invalid QDate.
    const Case cases[] = {
        {"03.2012", QDate(2012, 3, 1)}, {"3/2012", QDate(2012, 3, 1)},
        {" 12.2012 ", QDate(2012, 12, 1)}, {"13.2012", {}}, {"03.12", {}},
        {"03.2012' OR 1=1", {}}, {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(primeiroDia(c.typed), c.first);
    }
}

TEST(ExportDates, ACodeIsFoundAndDatedByBoundValues)
{
    TestDatabase db;
    db.exec("INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES ('0001', 'GESTÃO')");
    db.exec("INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES ('0002', 'OUTRO')");
    db.exec("INSERT INTO PPATABPROGRAMAS (PROGRAMA, OBJETIVOS) VALUES ('0001', 'OBJ')");
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES "
            "('02', '001', '01', '0201', 'GABINETE')");
    DbConnection &c = db.connection();
    EXPECT_EQ(acerta(c, Cadastro::Programa, "0001", QDate(2012, 3, 1)), Resultado::Alterado);
    // Only the matching row gets the date. Program 0002 keeps a null DT_INSERIR.
    EXPECT_EQ(c.scalar("SELECT DT_INSERIR FROM TABPROGRAMA WHERE PROGRAMA = '0001'").toDate(),
              QDate(2012, 3, 1));
    EXPECT_FALSE(c.scalar("SELECT DT_INSERIR FROM TABPROGRAMA WHERE PROGRAMA = '0002'").isValid());
    // A code carrying quotes matches no row instead of every row.
    EXPECT_EQ(acerta(c, Cadastro::Programa, "0' OR '1'='1", QDate(2012, 4, 1)),
              Resultado::NaoEncontrado);
    EXPECT_EQ(acerta(c, Cadastro::Unidade, "0201", QDate(2012, 5, 1)), Resultado::Alterado);
    EXPECT_EQ(acerta(c, Cadastro::Acao, "9999", QDate(2012, 5, 1)), Resultado::NaoEncontrado);

    CachedDataset lookup;
    lookup.setConnection(&c);
    lookup.setCommandText(lookupSql(Cadastro::Programa, true));
    // The search "1" returns 0001 but not 0002, and the row carries the date that acerta set
    // above.
    lookup.setParam("BUSCA", buscaParam("1"));
    lookup.open();
    ASSERT_EQ(lookup.recordCount(), 1);
    EXPECT_EQ(lookup.text(info(Cadastro::Programa).copiedColumn), "0001");
    EXPECT_EQ(lookup.value("DT_INSERIR").toDate(), QDate(2012, 3, 1));
}
