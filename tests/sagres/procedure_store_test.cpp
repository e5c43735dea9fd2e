/*
 * Checks that ProcedureStore runs a stored procedure once per set of arguments and serves later
 * calls from the rows it kept. The first test drives the store through a fake source and compares
 * its execution list with the statements that reached the source. The second runs all files on the
 * demo year for January and March through ProcedureCountingSource. It then compares procedure
 * calls in SQL, computed statements and the store's executions.
 */
#include "demo/demo_data_generator.h"
#include "sagres/db_row_source.h"
#include "sagres/error_log.h"
#include "sagres/generator_run.h"
#include "sagres/procedure_store.h"
#include "support/fake_run.h"
#include "support/recording_view.h"
#include "support/test_database.h"

#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Passes every statement on to the year's database and counts the product's procedures
// that the statements' own SQL executes, and the statements whose rows the program computes.
class ProcedureCountingSource : public RowSource
{
public:
    explicit ProcedureCountingSource(DbRowSource &database) : m_database(database) {}

    // A procedure counts only where its name is followed by an opening parenthesis, so a call in
    // the SQL counts and a bare mention of the name does not. The statement then goes unchanged to
    // the database.
    std::unique_ptr<RowCursor> open(const SqlStatement &statement) override
    {
        for (const char *procedure : {"RECEITA_NIVEL", "CALCULA_APAGAR"})
            if (statement.sql.contains(QLatin1String(procedure) + QLatin1Char('(')))
                ++inSql[QLatin1String(procedure)];
        if (statement.computed)
            ++computed;
        return m_database.open(statement);
    }

    QMap<QString, int> inSql;
    int computed = 0;

private:
    // Held by reference, so the DbRowSource must outlive this source.
    DbRowSource &m_database;
};

} // namespace

TEST(ProcedureStore, ExecutesEachProcedureOncePerArguments)
{
    FakeRowSource source;
    source.answer("RECEITA_NIVEL", {QueryRow{{"FICHA", 1}, {"MES", 10}}});
    ProcedureStore store;
    const QVariantList march = {QDate(2012, 3, 1), QDate(2012, 3, 31)};
    EXPECT_EQ(store.rows(source, "RECEITA_NIVEL", march).size(), 1);
    EXPECT_EQ(store.rows(source, "RECEITA_NIVEL", march).size(), 1);
    store.rows(source, "RECEITA_NIVEL", {QDate(2012, 1, 1), QDate(2012, 1, 31)});
    store.rows(source, "CALCULA_APAGAR", {QDate(2012, 1, 1)});
    store.rows(source, "CALCULA_APAGAR", {QDate(2012, 1, 1)});
    // Five calls make three executions: the repeated March call and the repeated CALCULA_APAGAR
    // call are served from the store, and the dates are listed as day/month/year.
    EXPECT_EQ(store.executions(),
              QStringList({"RECEITA_NIVEL(01/03/2012, 31/03/2012)",
                           "RECEITA_NIVEL(01/01/2012, 31/01/2012)", "CALCULA_APAGAR(01/01/2012)"}));
    // Only the three executions reached the source, each as a SELECT over the procedure with its
    // arguments bound to A1, A2 in order.
    ASSERT_EQ(source.statements.size(), 3);
    EXPECT_EQ(source.statements[0].sql, "SELECT * FROM RECEITA_NIVEL(:A1, :A2)");
    EXPECT_EQ(source.statements[0].params.value("A2").toDate(), QDate(2012, 3, 31));
    EXPECT_EQ(source.statements[2].sql, "SELECT * FROM CALCULA_APAGAR(:A1)");
}

// A whole run of the 43 files on the demo year: the revenue procedure is executed once, by
// the first of files 6, 8, 11 and 19, and the others read its kept rows.
TEST(ProcedureStore, AWholeRunExecutesTheRevenueProcedureOnce)
{
    TestDatabase db;
    DemoDataGenerator(db.connection(), DemoDataGenerator::Size::Small).generate();
    for (const int month : {1, 3}) {
        SCOPED_TRACE(month);
        std::unique_ptr<DbConnection> connection = db.connect();
        QTemporaryDir out;
        ErrorLog log;
        RecordingView view;
        GeneratorRequest request;
        request.mexer = QStringLiteral("2012");
        request.month = month;
        request.entityText = QStringLiteral("1");
        request.folder = out.path() + QLatin1Char('/');
        request.unit = QStringLiteral("201001");
        // Only January writes the initial files, which adds file 11's computed statement to the
        // count.
        request.skipInitialFiles = month != 1;
        DbRowSource database(*connection);
        ProcedureCountingSource counting(database);
        GeneratorRun run(*connection, log, view);
        run.setLogFolder(out.path());
        run.setParamsFile(out.filePath(QStringLiteral("TCEPIPARAM.ini")));
        // The run holds a pointer to counting, which lives until the end of this iteration.
        run.setRowSource(&counting);
        const GeneratorRun::Result result = run.run(request);
        EXPECT_EQ(result.outcome, GeneratorRun::Outcome::Completed);
        EXPECT_EQ(result.filesDone, 43);
        // Files 6, 8 and 19, and file 11 with the initial files of January.
        EXPECT_EQ(counting.computed, month == 1 ? 4 : 3);
        // No statement's SQL calls the revenue procedure itself; its single execution is recorded
        // by the database source's own store.
        EXPECT_EQ(counting.inSql.value("RECEITA_NIVEL"), 0);
        const QString period = month == 1 ? "01/01/2012, 31/01/2012" : "01/03/2012, 31/03/2012";
        EXPECT_EQ(database.procedures().executions(),
                  QStringList{"RECEITA_NIVEL(" + period + ")"});
    }
}
