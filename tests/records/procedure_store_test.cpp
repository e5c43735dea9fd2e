/*
 * Checks that ProcedureStore runs each procedure once for each distinct list of arguments and then
 * serves that result again. The fake source receives one "SELECT * FROM name(:A1, ...)" statement
 * for each distinct call, with the arguments bound as parameters. executions lists the calls in
 * first-call order, with dates written as dd/MM/yyyy.
 */
#include "records/procedure_store.h"
#include "support/fake_run.h"

#include <gtest/gtest.h>

TEST(ProcedureStore, ExecutesEachProcedureOncePerArguments)
{
    FakeRowSource source;
    source.answer("RECEITA_NIVEL", {QueryRow{{"FICHA", 1}, {"MES", 10}}});
    ProcedureStore store;
    const QVariantList march = {QDate(2012, 3, 1), QDate(2012, 3, 31)};
    EXPECT_EQ(store.rows(source, "RECEITA_NIVEL", march).size(), 1);
    // The same name and arguments again: answered without a new statement.
    EXPECT_EQ(store.rows(source, "RECEITA_NIVEL", march).size(), 1);
    store.rows(source, "RECEITA_NIVEL", {QDate(2012, 1, 1), QDate(2012, 1, 31)});
    store.rows(source, "CALCULA_APAGAR", {QDate(2012, 1, 1)});
    store.rows(source, "CALCULA_APAGAR", {QDate(2012, 1, 1)});
    EXPECT_EQ(store.executions(),
              QStringList({"RECEITA_NIVEL(01/03/2012, 31/03/2012)",
                           "RECEITA_NIVEL(01/01/2012, 31/01/2012)", "CALCULA_APAGAR(01/01/2012)"}));
    // Five calls but only three distinct name-and-argument pairs, so only three statements reach
    // the source.
    ASSERT_EQ(source.statements.size(), 3);
    EXPECT_EQ(source.statements[0].sql, "SELECT * FROM RECEITA_NIVEL(:A1, :A2)");
    EXPECT_EQ(source.statements[0].params.value("A2").toDate(), QDate(2012, 3, 31));
    EXPECT_EQ(source.statements[2].sql, "SELECT * FROM CALCULA_APAGAR(:A1)");
}
