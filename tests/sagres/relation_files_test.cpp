/*
 * Tests the three relation files: budget revenue, extra-budgetary revenue and extra-budgetary
 * expense. Each maps the entity's accounting lines to the court's codes. insertLines fills RECTAB,
 * RECDIS, TABUNIDADE and DESDIS with lines covering each case. writeTables writes the court's code
 * tables as ClientDatasetXml files into context.tableFolder, and the related codes are checked
 * against them only when that folder is set. Two tests check that a line sent without a court code
 * stops the file, and also a whole GeneratorRun, leaving earlier files in the output folder
 * untouched. One test checks that table files renamed to lower case are still found.
 */
#include "database/client_dataset_xml.h"
#include "database/court_table.h"
#include "records/db_row_source.h"
#include "records/error_log.h"
#include "sagres/generator_run.h"
#include "sagres/relation_files.h"
#include "support/file_fixture.h"
#include "support/recording_view.h"
#include "support/test_database.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace relation_files;

namespace
{

void insertLines(TestDatabase &db)
{
    // This RECTAB name is written into the budget record upper-cased with the '-' dropped.
    // "Imposto Predial e Territorial Urbano - Urbano" becomes "IMPOSTO PREDIAL E TERRITORIAL
    // URBANO  URBANO".
    db.exec("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112.02.00.00', ?)",
            {QString("Imposto Predial e Territorial Urbano - Urbano")});
    for (const char *codre : {"0001.01", "0001.02", "0001.03"})
        db.exec("INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?, 'Extra')", {QString(codre)});
    const QString revenue = "INSERT INTO RECDIS (FICHA, CODRE, BALCO, EMPRESA, EXTRA, EXP_TCE, "
                            "COD_TCE, TOTOR) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
    // Budget lines: one level-6 code on two entities with two court codes, an empty code,
    // a code the court's table lacks, a line not sent, a line without forecast or revenue.
    db.exec(revenue, {1, "1112.02.00.00", QVariant(), 1, "N", "S", "11120200", "1000.00"});
    db.exec(revenue, {2, "1112.02.00.01", QVariant(), 2, "N", "S", "1112.02.99", "300.00"});
    db.exec(revenue, {3, "1113.05.00.00", QVariant(), 1, "N", "S", "", "250.00"});
    db.exec(revenue, {4, "1325.01.00.00", QVariant(), 1, "N", "S", "13250199", "10.00"});
    db.exec(revenue, {5, "1721.01.02.00", QVariant(), 1, "N", "N", QVariant(), "5.00"});
    db.exec(revenue, {6, "1722.01.01.00", QVariant(), 1, "N", "S", "17220101", "0"});
    // Extra-budgetary revenue lines.
    db.exec(revenue, {20, "0001.01", "323101", 1, "S", "S", "10000010", QVariant()});
    db.exec(revenue, {21, "0001.02", "323103", 1, "S", "S", "", QVariant()});
    db.exec(revenue, {22, "0001.03", "323104", 1, "S", "S", "1000.0099", QVariant()});
    db.exec(revenue, {23, "0001.04", "323105", 1, "S", "S", "10000010", QVariant()}); // no RECTAB
    db.exec(revenue, {24, "0001.01", "323106", 1, "S", "N", QVariant(), QVariant()});
    db.exec(revenue, {25, "0001.01", QVariant(), 1, "S", "S", "10000010", QVariant()});
    // Extra-budgetary expense lines.
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES "
            "('01', '002', '01', '02001', 'Saude', 2001)");
    const QString expense = "INSERT INTO DESDIS (FICHA, CODLO, BALCO, EMPRESA, EXTRA, EXP_TCE, "
                            "COD_TCE) VALUES (?, ?, ?, ?, 'S', ?, ?)";
    // Of the expense lines, only 30 and 33 produce records: 31 is not sent and 32 names a unit
    // TABUNIDADE lacks. The two digits after BALCO in the account follow EMPRESA, so 211103 on
    // entity 2 is written as 21110302000000.
    db.exec(expense, {30, "02001", "211101", 1, "S", "20000051"});
    db.exec(expense, {31, "02001", "211102", 1, "N", QVariant()}); // not sent
    db.exec(expense, {32, "99999", "211104", 1, "S", QVariant()}); // unit unknown
    db.exec(expense, {33, "02001", "211103", 2, "S", "2000.0099"});
}

void writeTables(const QString &folder)
{
    // Each table is a two-field XML packet (CODIGO, DESCRICAO) listing just the codes counted as
    // valid. Any other court code given on a line is logged.
    QDir().mkpath(folder);
    const auto write = [&](const QString &name, const QStringList &codes) {
        XmlPacket packet;
        packet.fields = {XmlPacketField{"CODIGO", "string", 256},
                         XmlPacketField{"DESCRICAO", "string", 256}};
        for (const QString &code : codes)
            packet.rows.append({code, QStringLiteral("Código")});
        ClientDatasetXml::writeFile(QDir(folder).filePath(name), packet);
    };
    write(CourtTable::kBudgetRevenueFile, {"11120200", "11130500"});
    write(CourtTable::kExtraRevenueFile, {"10000010"});
    write(CourtTable::kExtraExpenseFile, {"20000051"});
}

QByteArray budgetLine(const char *n6, const QByteArray &name, const char *code, const char *account)
{
    // Layout of a budget record: 6 zeros, the 9-character level-6 code, the name padded to 80, the
    // 9-character court code, the 14-digit account and 6 zeros.
    return QByteArray("000000") + n6 + name.leftJustified(80) + code + account + "000000";
}

} // namespace

TEST(RelationFiles, BudgetRevenueCodesJanuaryAndMarch)
{
    TestDatabase db;
    insertLines(db);
    DbRowSource source(db.connection());
    for (int month : {1, 3}) {
        SCOPED_TRACE(month);
        FileFixture r(month);
        // The table folder lives inside the fixture's own directory, so each month's run gets
        // fresh tables.
        r.context.tableFolder = r.dir.filePath("TABDEF");
        writeTables(r.context.tableFolder);
        const FileDeclaration file = relacionamentoReceitaOrcamentaria();
        EXPECT_EQ(r.write(file, source).condition, FileCondition::Errors);
        // The first row of a level-6 code wins; its name is that of the code "N6.00".
        EXPECT_EQ(r.lines(file),
                  (QList<QByteArray>{
                      budgetLine("11120200 ", "IMPOSTO PREDIAL E TERRITORIAL URBANO  URBANO",
                                 "11120200 ", "11110101000000"),
                      budgetLine("11130500 ", "", "         ", "11110101000000"),
                      budgetLine("13250100 ", "", "13250199 ", "11110301000000"),
                  }));
        EXPECT_EQ(r.errors(), QStringList({"1113.05.00|CODIGO DA RECEITA INVALIDO",
                                           "1325.01.00|CODIGO RELACIONADO DA RECEITA INVALIDO"}));
        // Writing the file shows no message box; the faults go only to the log.
        EXPECT_TRUE(r.reporter.boxes.isEmpty());
    }
    // Without the court's table the related codes are not checked.
    FileFixture bare(3);
    bare.write(relacionamentoReceitaOrcamentaria(), source);
    EXPECT_EQ(bare.errors(), QStringList{"1113.05.00|CODIGO DA RECEITA INVALIDO"});
}

TEST(RelationFiles, ExtraRevenueAndExpenseCodes)
{
    TestDatabase db;
    insertLines(db);
    DbRowSource source(db.connection());
    // The lines do not depend on the month: January and March write the same.
    for (int month : {1, 3}) {
        SCOPED_TRACE(month);
        FileFixture r(month);
        r.context.tableFolder = r.dir.filePath("TABDEF");
        writeTables(r.context.tableFolder);

        const FileDeclaration revenue = relacionamentoReceitaExtra();
        EXPECT_EQ(r.write(revenue, source).condition, FileCondition::Errors);
        EXPECT_EQ(r.lines(revenue), (QList<QByteArray>{"000000"
                                                       "01000000000000"
                                                       "10000010"
                                                       "000000",
                                                       "000000"
                                                       "32310101000000"
                                                       "10000010"
                                                       "000000",
                                                       "000000"
                                                       "32310301000000"
                                                       "00000000"
                                                       "000000",
                                                       "000000"
                                                       "32310401000000"
                                                       "10000099"
                                                       "000000"}));

        const FileDeclaration expense = relacionamentoDespesaExtra();
        EXPECT_EQ(r.write(expense, source).condition, FileCondition::Errors);
        EXPECT_EQ(r.lines(expense), (QList<QByteArray>{"000000"
                                                       "21110101000000"
                                                       "20000051"
                                                       "000000",
                                                       "000000"
                                                       "21110302000000"
                                                       "20000099"
                                                       "000000"}));
        EXPECT_EQ(r.errors(), QStringList({"|CODIGO DA CONTA CONTABIL INVALIDO",
                                           "323103|CODIGO DA RECEITA EXTRA INVALIDO",
                                           "323104|CODIGO RELACIONADO DA RECEITA INVALIDO",
                                           "211103|CODIGO RELACIONADO DA DESPESA INVALIDO"}));
    }

    // Without the table file nothing is checked; one entity's lines only.
    FileFixture single(3);
    single.context.consolidated = false;
    single.context.entity = 1;
    const FileDeclaration expense = relacionamentoDespesaExtra();
    single.write(expense, source);
    EXPECT_EQ(single.lines(expense).size(), 1);
    EXPECT_TRUE(single.errors().isEmpty());
}

TEST(RelationFiles, ALineWithoutCourtCodeStopsTheRunNamingTheMenu)
{
    TestDatabase db;
    insertLines(db);
    db.exec("INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, EXP_TCE, COD_TCE, TOTOR) VALUES "
            "(7, '1911.01.00.00', 2, 'N', 'S', NULL, 0)");
    db.exec("INSERT INTO RECDIS (FICHA, CODRE, BALCO, EMPRESA, EXTRA, EXP_TCE) VALUES (26, "
            "'0001.01', '323107', 1, 'S', 'S')");
    db.exec("INSERT INTO DESDIS (FICHA, CODLO, BALCO, EMPRESA, EXTRA, EXP_TCE) VALUES (34, "
            "'02001', '211105', 1, 'S', 'S')");
    DbRowSource source(db.connection());
    const std::pair<FileDeclaration, QString> cases[] = {
        {relacionamentoReceitaOrcamentaria(), kMissingBudgetRevenue},
        {relacionamentoReceitaExtra(), kMissingExtraRevenue},
        {relacionamentoDespesaExtra(), kMissingExtraExpense},
    };
    for (const auto &[file, message] : cases) {
        SCOPED_TRACE(file.name.toStdString());
        FileFixture r(3);
        // A stopped file writes no record but leaves an empty file at its path. It hands its box
        // back through stopBox instead of showing it through the reporter.
        const auto outcome = r.write(file, source);
        EXPECT_TRUE(outcome.stopped);
        EXPECT_EQ(outcome.records, 0);
        // The box is the run's to show once it has ended, not the file's while it is written.
        EXPECT_EQ(outcome.stopBox.caption, "ATENÇÃO");
        EXPECT_EQ(outcome.stopBox.text, message);
        EXPECT_TRUE(r.reporter.boxes.isEmpty());
        EXPECT_TRUE(QFile::exists(r.context.filePath(file.name)));
        EXPECT_EQ(QFileInfo(r.context.filePath(file.name)).size(), 0);
    }
    // The message names the menu path, with its lines separated by carriage returns.
    EXPECT_TRUE(kMissingBudgetRevenue.contains(
        "Relacionamento das Tabelas >>\r        11. Relacionamento Receita Orçamentária\r"));

    // Another entity's line without code does not stop a run of entity 1 at file 8.
    FileFixture single(3);
    single.context.consolidated = false;
    single.context.entity = 1;
    EXPECT_FALSE(single.write(relacionamentoReceitaOrcamentaria(), source).stopped);
    EXPECT_TRUE(single.reporter.boxes.isEmpty());
}

TEST(RelationFiles, TheRunStopsAtFile8AndKeepsTheEarlierRunsFiles)
{
    TestDatabase db;
    insertLines(db);
    db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', 201001)");
    db.exec("UPDATE RECDIS SET COD_TCE = NULL WHERE FICHA = 1");
    QTemporaryDir out, logDir;
    const QString prefix = out.filePath("201001032012");
    // A file of an earlier run of the same folder, unit and month.
    for (const char *name : {"Empenhos.txt", "RelacionamentoReceitaExtra.txt"}) {
        QFile stale(prefix + name);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("000000OLD\r\n");
    }
    ErrorLog log;
    RecordingView view;
    GeneratorRequest request;
    request.mexer = "2012";
    request.month = 3;
    request.entityText = "1";
    request.folder = out.path() + '/';
    request.unit = "201001";
    request.skipInitialFiles = true;
    std::unique_ptr<DbConnection> connection = db.connect();
    GeneratorRun run(*connection, log, view);
    run.setLogFolder(logDir.path());
    run.setTableFolder(logDir.filePath("TABDEF"));
    // The run reports StoppedByFile. The view gets the file's own box and then kEarlierFilesKept,
    // each with its caption, and no status text.
    const GeneratorRun::Result result = run.run(request);
    EXPECT_EQ(result.outcome, GeneratorRun::Outcome::StoppedByFile);
    // The file's own box, then what became of the folder.
    EXPECT_EQ(view.boxes, QStringList({kMissingBudgetRevenue, GeneratorRun::kEarlierFilesKept}));
    EXPECT_EQ(view.captions, QStringList({"ATENÇÃO", "Atenção"}));
    EXPECT_TRUE(view.statuses.isEmpty());
    // The earlier run's files stay as they were, and none of the stopped run's joins them.
    EXPECT_EQ(
        QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        QStringList({"201001032012Empenhos.txt", "201001032012RelacionamentoReceitaExtra.txt"}));
    EXPECT_EQ(readAll(prefix + "Empenhos.txt"), "000000OLD\r\n");
    EXPECT_EQ(readAll(prefix + "RelacionamentoReceitaExtra.txt"), "000000OLD\r\n");
}

// Tables copied from another system may come with their names in lower case: files 8 to 10
// find them as the table pickers and the preconditions do, and still log the codes the
// court's tables lack.
TEST(RelationFiles, CourtTablesAreFoundInAnyLetterCase)
{
    TestDatabase db;
    insertLines(db);
    DbRowSource source(db.connection());
    FileFixture r;
    r.context.tableFolder = r.dir.filePath("tabdef");
    writeTables(r.context.tableFolder);
    QDir folder(r.context.tableFolder);
    // Every table file is renamed to its lower-case name before the three files are written.
    for (const QString &name : folder.entryList(QDir::Files))
        ASSERT_TRUE(folder.rename(name, name.toLower()));

    const FileDeclaration files[] = {relacionamentoReceitaOrcamentaria(),
                                     relacionamentoReceitaExtra(), relacionamentoDespesaExtra()};
    for (const FileDeclaration &file : files)
        r.write(file, source);
    // Only the unknown related-code rows are compared. Each file must still find its renamed table
    // to log them.
    QStringList unknown;
    for (const QString &row : r.errors())
        if (row.contains("CODIGO RELACIONADO"))
            unknown << row;
    EXPECT_EQ(unknown, QStringList({"1325.01.00|CODIGO RELACIONADO DA RECEITA INVALIDO",
                                    "323104|CODIGO RELACIONADO DA RECEITA INVALIDO",
                                    "211103|CODIGO RELACIONADO DA DESPESA INVALIDO"}));
}
