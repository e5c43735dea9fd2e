/*
 * Runs the budget file writers end to end against a seeded database. Each test fills TestDatabase
 * through insertBudget, sets a RunContext for one month, and passes SagresRun::writeFiles the
 * declarations together with a DbRowSource, an ErrorLog and a RecordingReporter. The written files
 * are then read back byte by byte, along with the error rows and the reported statuses. Seed rows
 * are dated in February or March 2012, so the chosen month and entity decide what each file holds.
 */
#include "records/db_row_source.h"
#include "records/error_log.h"
#include "records/sagres_run.h"
#include "sagres/budget_files.h"
#include "support/fake_run.h"
#include "support/test_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Seeds two entities with one unit each, four appropriation lines, one manager, and one program
// and one action whose texts hold accents or a line break. Export dates fall in February or March
// 2012.
void insertBudget(TestDatabase &db)
{
    db.exec("INSERT INTO PPA_CADASTRO (LEI, DTAPROV, TIPO_LANC, MODULO) VALUES ('15', "
            "'2009-12-20', 'NV', 'PPA')");
    db.exec("INSERT INTO PPA_CADASTRO (LEI, DTAPROV, TIPO_LANC, MODULO) VALUES ('123', "
            "'2011-07-01', 'NV', 'LDO')");
    db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', 201001)");
    db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (2, 'CAMARA', 201002)");
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP, DT_INSERIR) "
            "VALUES ('01', '002', '01', '02001', ?, 2001, '2012-03-10')",
            {QString("Secretaria de Saúde")});
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP, DT_INSERIR) "
            "VALUES ('02', '001', '01', '01001', 'Camara', 1001, '2012-02-10')");
    // Only ficha, unit, amount, entity and export date are bound, and every other classification
    // column is shared. Same-unit rows of one month therefore meet in a single Dotacao record.
    const QString line = "INSERT INTO DESDIS (FICHA, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
                         "CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DOTAC, EMPRESA, EXTRA, BALCO, "
                         "DT_INSERIR) VALUES (?, ?, '10', '301', '0012', '2001', '3', '1', '90', "
                         "'11', ?, ?, 'N', '33', ?)";
    db.exec(line, {1, "02001", "1500000.50", 1, QDate(2012, 3, 5)});
    db.exec(line, {2, "02001", "10.00", 1, QDate(2012, 3, 31)});
    db.exec(line, {3, "02001", "99.00", 1, QDate(2012, 2, 28)}); // February: not sent in March
    // Entity 2's line is dated in February, so only the January test sends it.
    db.exec(line, {4, "01001", "5.00", 2, QDate(2012, 2, 28)});
    db.exec("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (1, '123.456.789-01', "
            "'JOSE')");
    // The only manager row has UNIDADE 2001, the Saúde unit's CODAUDESP. The Camara unit, 1001,
    // has no manager, and the January test expects the logged error for it.
    db.exec("INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (1, 1, '2001')");
    db.exec("INSERT INTO TABPROGRAMA (PROGRAMA, NOME, DT_INSERIR) VALUES ('0012', ?, '2012-03-02')",
            {QString("Saúde Básica")});
    db.exec("INSERT INTO PPATABPROGRAMAS (PROGRAMA, OBJETIVOS) VALUES ('0012', ?)",
            {QString("Objetivo\r\nlinha 2")});
    db.exec("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO, DT_INSERIR) VALUES ('2001', ?, '2', "
            "'2012-03-02')",
            {QString("Manutenção")});
}

} // namespace

TEST(BudgetFilesDb, MarchRunWritesTheFiveFilesFromTheDatabase)
{
    TestDatabase db;
    insertBudget(db);
    QTemporaryDir out;
    RunContext context = RunContext::forMonth(2012, 3);
    context.outputFolder = out.path();
    context.unit = "201001";
    DbRowSource source(db.connection());
    ErrorLog log;
    log.reset(out.path());
    RecordingReporter reporter;
    const auto result = SagresRun::writeFiles(budget_files::all(), context, source, log, reporter);
    ASSERT_EQ(result.outcome, SagresRun::Outcome::Completed) << result.error.toStdString();
    EXPECT_TRUE(result.anyData);

    // This is one 48-byte record without a line end, hence readAll. It holds zeros, the year, the
    // PPA date 2009-12-20 as 20122009, law 15 as 0015 plus 2012, the LDO date 2011-07-01 as
    // 01072011, law 123 as 01232012, then zeros.
    EXPECT_EQ(readAll(context.filePath("Orcamento.txt")), QByteArray("000000"
                                                                     "2012"
                                                                     "20122009"
                                                                     "00152012"
                                                                     "01072011"
                                                                     "01232012"
                                                                     "000000"));
    // The Camara unit, exported 2012-02-10, falls outside March. The name is upper-cased without
    // accents and padded to 50, and the CPF keeps only its eleven digits.
    EXPECT_EQ(readLines(context.filePath("UnidadeOrcamentaria.txt")),
              QList<QByteArray>{"000000"
                                "02001" +
                                QByteArray("SECRETARIA DE SAUDE").leftJustified(50) +
                                "12345678901" + QByteArray(71, ' ') +
                                "4"
                                "201001"
                                "000000"});
    // The objective's CR LF becomes one space, so OBJETIVO LINHA 2 is padded to 150 after the
    // 70-character name.
    EXPECT_EQ(readLines(context.filePath("Programas.txt")),
              QList<QByteArray>{"000000"
                                "0012" +
                                QByteArray("SAUDE BASICA").leftJustified(70) +
                                QByteArray("OBJETIVO LINHA 2").leftJustified(150) + "000000"});
    EXPECT_EQ(readLines(context.filePath("Acao.txt")),
              QList<QByteArray>{"000000"
                                "2001" +
                                QByteArray("MANUTENCAO").leftJustified(70) +
                                "2"
                                "000000"});
    // Fichas 1 and 2 both fall in March, so they sum: 1500000.50 + 10.00 = 1500010,50, written in
    // sixteen characters with a comma. The February fichas 3 and 4 are left out.
    EXPECT_EQ(readLines(context.filePath("Dotacao.txt")), QList<QByteArray>{"000000"
                                                                            "2012"
                                                                            "02001"
                                                                            "10"
                                                                            "301"
                                                                            "0012"
                                                                            "2001"
                                                                            "000000"
                                                                            "3"
                                                                            "1"
                                                                            "90"
                                                                            "11"
                                                                            "0000001500010,50" +
                                                                            QByteArray(38, '0')});
    EXPECT_TRUE(log.rows().isEmpty());
    // The last status names Dotacao.txt with its one record, after the unit and the month and year
    // 032012.
    EXPECT_EQ(reporter.statuses.last(), "201001032012Dotacao.txt:1");
}

TEST(BudgetFilesDb, JanuaryAndSingleEntityChoices)
{
    TestDatabase db;
    insertBudget(db);
    QTemporaryDir out;
    RunContext context = RunContext::forMonth(2012, 1);
    context.outputFolder = out.path();
    context.consolidated = false;
    context.entity = 2;
    DbRowSource source(db.connection());
    ErrorLog log;
    RecordingReporter reporter;
    const auto result =
        SagresRun::writeFiles({budget_files::unidadeOrcamentaria(), budget_files::dotacao()},
                              context, source, log, reporter);
    ASSERT_EQ(result.outcome, SagresRun::Outcome::Completed) << result.error.toStdString();
    // In January every row goes whatever its export date; only entity 2's lines are read.
    const QList<QByteArray> dotacao = readLines(context.filePath("Dotacao.txt"));
    ASSERT_EQ(dotacao.size(), 1);
    // Six zeros and the year put the unit at 10. The 30 classification characters after it put the
    // amount at 40, where ficha 4's 5.00 reads 0000000000005,00.
    EXPECT_EQ(dotacao[0].mid(10, 5), "01001");
    EXPECT_EQ(dotacao[0].mid(40, 16), "0000000000005,00");
    const QList<QByteArray> units = readLines(context.filePath("UnidadeOrcamentaria.txt"));
    ASSERT_EQ(units.size(), 1);
    EXPECT_EQ(units[0].mid(6, 5), "01001");
    // The CPF starts at 61, after the unit and the 50-character name. The Camara unit has no
    // manager, so the field holds eleven zeros.
    EXPECT_EQ(units[0].mid(61, 11), "00000000000");
    // At 144, after 71 spaces and one fixed character, comes entity 2's CODAUDESP.
    EXPECT_EQ(units[0].mid(144, 6), "201002");
    ASSERT_EQ(log.rows().size(), 1);
    EXPECT_EQ(log.rows()[0].erro, QString("GESTOR NÃO ENCONTRADO"));
    EXPECT_EQ(log.rows()[0].id, "01001");
}

TEST(BudgetFilesDb, TwoGuidelinesLawsLogAnErrorAndSendTheLatest)
{
    TestDatabase db;
    insertBudget(db);
    // Adds a second LDO law, 130, approved after law 123.
    db.exec("INSERT INTO PPA_CADASTRO (LEI, DTAPROV, TIPO_LANC, MODULO) VALUES ('130', "
            "'2011-09-15', 'NV', 'LDO')");
    QTemporaryDir out;
    RunContext context = RunContext::forMonth(2012, 3);
    context.outputFolder = out.path();
    DbRowSource source(db.connection());
    ErrorLog log;
    RecordingReporter reporter;
    const auto result =
        SagresRun::writeFiles({budget_files::orcamento()}, context, source, log, reporter);
    ASSERT_EQ(result.outcome, SagresRun::Outcome::Completed) << result.error.toStdString();
    // Law 130 and its date 15092011 fill the LDO fields, and the PPA fields are unchanged.
    EXPECT_EQ(readAll(context.filePath("Orcamento.txt")), QByteArray("000000"
                                                                     "2012"
                                                                     "20122009"
                                                                     "00152012"
                                                                     "15092011"
                                                                     "01302012"
                                                                     "000000"));
    ASSERT_EQ(log.rows().size(), 1);
    // The warning is keyed by the module LDO, and the run still completes.
    EXPECT_EQ(log.rows()[0].id, "LDO");
    EXPECT_EQ(log.rows()[0].erro,
              QString("MAIS DE UMA LEI LDO CADASTRADA: FOI ENVIADA A MAIS RECENTE"));
}
