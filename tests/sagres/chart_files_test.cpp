#include "records/db_row_source.h"
#include "sagres/chart_files.h"
#include "support/file_fixture.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace
{

QueryRow account(const char *balco, int empresa, const QVariant &titco = "CONTA DE TESTE",
                 const QVariant &dc = "D", const char *escriturada = nullptr,
                 const QVariant &funcionamento = QVariant())
{
    const QString code = QString::fromLatin1(balco);
    return QueryRow{
        {"BALCO", code},
        {"TITCO", titco},
        {"D_C", dc},
        {"ESCRITURADA", escriturada ? QString::fromLatin1(escriturada) : code.mid(4, 2)},
        {"CONTABIL", code.left(1)},
        {"FUNCAO", QVariant()},
        {"FUNCIONAMENTO", funcionamento},
        {"EMPRESA", empresa},
        {"RAMO", 1}};
}

// Account, parent (field 12, without entity digits) and level of a written line.
struct LineFields {
    QByteArray account, code, parent120, parent14, level;
};

LineFields fieldsOf(const QByteArray &line)
{
    return {line.mid(10, 14), line.mid(104, 8), line.mid(112, 120).trimmed(), line.mid(436, 14),
            line.mid(450, 2)};
}

const QByteArray kCashLine = "000000"
                             "2012"
                             "31110199000000" +
                             QByteArray("CAIXA SAGRES").leftJustified(80) + "31110199" +
                             QByteArray("31110100").leftJustified(120) + "0" +
                             QByteArray("CAIXA SAGRES").leftJustified(200) +
                             "S"
                             "3"
                             "1" +
                             "31110100000000"
                             "06"
                             "000000";

} // namespace

TEST(ChartFiles, LevelAndParentOfEntityAndConsolidatedRows)
{
    struct Case {
        const char *balco;
        int empresa;
        const char *parent;
        const char *level;
    };
    const Case cases[] = {
        {"31110199", 1, "3111019900", "6"}, {"31110199", 0, "31110000", "5"},
        {"311101", 1, "31110100", "6"},     {"311101", 0, "31110000", "5"},
        {"311100", 1, "31100000", "4"},     {"311100", 0, "31100000", "4"},
        {"31110000", 0, "31100000", "4"},   {"31100000", 0, "31000000", "3"},
        {"310000", 0, "30000000", "2"},     {"30000000", 0, "00000000", "1"},
        {"300000", 7, "00000000", "1"},   // an entity row of a heading takes the heading's level
        {"31110100", 0, "31110000", "5"}, // characters 7 and 8 are never tested
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.balco) + "/" + std::to_string(c.empresa));
        const chart_files::AccountLevel a = chart_files::levelOf(c.balco, c.empresa);
        EXPECT_EQ(a.parent, c.parent);
        EXPECT_EQ(a.level, c.level);
    }
}

// The query itself keeps one row per account and entity (see the database cases below).
TEST(ChartFiles, ElencoWritesEachAccountOnceAndClosesWithTheCashAccount)
{
    FileFixture r;
    FakeRowSource source;
    source.answer("CONPLA_KEBA",
                  {account("311101", 1, "Banco do Brasil S/A"),
                   account("311101", 0, "Banco do Brasil S/A", "D", "00"),
                   account("211100", 12, "Fornecedores", "C", nullptr, "Registra\r\nas dívidas")});
    const FileDeclaration file = chart_files::elencoContas();
    EXPECT_EQ(r.write(file, source).records, 4);
    const QList<QByteArray> lines = r.lines(file);
    ASSERT_EQ(lines.size(), 4);
    for (const QByteArray &l : lines)
        EXPECT_EQ(l.size(), 458);
    EXPECT_EQ(lines[0], "000000"
                        "2012"
                        "31110101000000" +
                            QByteArray("BANCO DO BRASIL S A").leftJustified(80) + "31110101" +
                            QByteArray("31110100").leftJustified(120) + "0" +
                            QByteArray("NADA DEFINIDO").leftJustified(200) +
                            "S"
                            "3"
                            "1" +
                            "31110100000000"
                            "06"
                            "000000");
    // Consolidated under entity 0: its own code, the group as parent, never a posting account.
    const LineFields consolidated = fieldsOf(lines[1]);
    EXPECT_EQ(consolidated.account, "31110100000000");
    EXPECT_EQ(consolidated.code, "31110100");
    EXPECT_EQ(consolidated.parent14, "31110000000000");
    EXPECT_EQ(consolidated.level, "05");
    EXPECT_EQ(lines[1].at(433), 'N');
    // A heading of entity 12: level 4, nature "1", a line break of the description blanked.
    const LineFields heading = fieldsOf(lines[2]);
    EXPECT_EQ(heading.account, "21110012000000");
    EXPECT_EQ(heading.code, "21110012");
    EXPECT_EQ(heading.parent120, "21100000");
    EXPECT_EQ(heading.level, "04");
    EXPECT_EQ(lines[2].at(232), '1');
    EXPECT_EQ(lines[2].mid(233, 24), "REGISTRA  AS DIVIDAS    ");
    EXPECT_EQ(lines[3], kCashLine);
    EXPECT_TRUE(r.errors().isEmpty());
}

TEST(ChartFiles, ElencoLogsTitleAndNatureAndStillWrites)
{
    FileFixture r;
    FakeRowSource source;
    source.answer("CONPLA_KEBA", {account("111100", 1, "Caixa"),            // five characters pass
                                  account("111200", 1, "C-x"),              // "CX": too short
                                  account("111300", 1, "Bancos", ""),       // no nature
                                  account("511100", 1, "Resultado"),        // class 5
                                  account("X11100", 1, "Conta estranha")}); // class not a digit
    const FileDeclaration file = chart_files::elencoContas();
    EXPECT_EQ(r.write(file, source).condition, FileCondition::Errors);
    const QList<QByteArray> lines = r.lines(file);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[2].at(232), '2'); // an empty nature writes "2"
    EXPECT_EQ(lines[4].at(434), 'X');
    EXPECT_EQ(r.errors(),
              QStringList({"111200|TITULO DA CONTA CONTABIL INVALIDO",
                           "111300|NATUREZA DO SALDO INVALIDO", "511100|NATUREZA DO SALDO INVALIDO",
                           "X11100|NATUREZA DO SALDO INVALIDO"}));
    for (const ErrorLogRow &row : r.log.rows()) {
        EXPECT_EQ(row.seq, 6);
        EXPECT_EQ(row.tipo, "ELENCO CONTA CONTABIL");
        EXPECT_EQ(row.solucao, "INFORME NO MODULO DIARIO/RAZAO MENU PLANO DE CONTAS");
    }
}

TEST(ChartFiles, ElencoWithoutRowsStaysEmptyAndEachRunStartsAfresh)
{
    FileFixture r;
    FakeRowSource none;
    const FileDeclaration file = chart_files::elencoContas();
    const auto empty = r.write(file, none);
    EXPECT_EQ(empty.condition, FileCondition::NoInformation);
    EXPECT_FALSE(empty.hadRows);
    EXPECT_EQ(readAll(r.context.filePath(file.name)).size(), 0);

    // The same declaration used for two runs: the second writes its accounts again.
    FakeRowSource source;
    source.answer("CONPLA_KEBA", {account("311101", 1)});
    EXPECT_EQ(r.write(file, source).records, 2);
    EXPECT_EQ(r.write(file, source).records, 2);
}

TEST(ChartFiles, ElencoQueryWindowBranchesAndEntity)
{
    const auto sqlFor = [](int month, bool exportChart, bool consolidated) {
        RunContext c = RunContext::forMonth(2012, month);
        c.exportChart = exportChart;
        c.consolidated = consolidated;
        c.entity = 3;
        return chart_files::elencoContas().query(c);
    };
    // January with "Exportar Elenco Contábil": every account, plus the general headings.
    const SqlStatement all = sqlFor(1, true, true);
    EXPECT_FALSE(all.sql.contains("DT_INSERIR"));
    EXPECT_TRUE(all.sql.contains("CONPLA.BALCO LIKE '%00'"));
    EXPECT_EQ(all.params.size(), 2); // the period of the revenue classification
    // January without the option: the window applies, the headings still come.
    const SqlStatement january = sqlFor(1, false, true);
    EXPECT_EQ(january.sql.count("CONPLA_KEBA.DT_INSERIR >= :DTINI"), 5);
    EXPECT_TRUE(january.sql.contains("CONPLA.BALCO LIKE '%00'"));
    // Other months: the window, no headings; the entity is bound in each branch.
    const SqlStatement march = sqlFor(3, true, false);
    EXPECT_EQ(march.sql.count("CONPLA_KEBA.DT_INSERIR >= :DTINI"), 5);
    EXPECT_FALSE(march.sql.contains("CONPLA.BALCO"));
    EXPECT_EQ(march.sql.count("CONPLA_KEBA.EMPRESA = :EMPRESA"), 6);
    EXPECT_EQ(march.params.value("EMPRESA").toInt(), 3);
    EXPECT_EQ(march.params.value("DTFIM").toDate(), QDate(2012, 3, 31));
}

TEST(ChartFiles, CadastroContasChecksAndRecord)
{
    FileFixture r;
    FakeRowSource source;
    const auto bank = [](const char *conta, const char *banco, const QVariant &agencia,
                         const QVariant &recur, const char *balco, const QVariant &classpi) {
        return QueryRow{{"CONTA", conta}, {"BANCO", banco},    {"AGENCIA", agencia},
                        {"RECUR", recur}, {"BALCO", balco},    {"EMPRESA", 1},
                        {"CONTAC", "9"},  {"CLASSPI", classpi}};
    };
    source.answer("FROM DESCON",
                  {bank(" 12.345-6 ", "001", "1234-5", "Conta Movimento", "311201", "1"),
                   bank("222", "000", "10", "FPM", "311401", QVariant()),
                   bank("333", "BB", QVariant(), QVariant(), "312101", ""),
                   bank("444", "104", "20", "Conta vinculada", "311301", ""),
                   bank("555", "104", "20", "Cta", "311201", "1"),
                   bank("666", "ABC", "20", QVariant(), "311201", "1")});
    const FileDeclaration file = chart_files::cadastroContas();
    EXPECT_EQ(r.write(file, source).records, 6);
    const QList<QByteArray> lines = r.lines(file);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "000000"
                        "000000123456"
                        "001"
                        "012345" +
                            QByteArray("CONTA MOVIMENTO").leftJustified(60) +
                            "31120101000000"
                            "1"
                            "000000");
    EXPECT_EQ(lines[1].at(101), '2'); // no class: from the account, 3114 gives "2"
    EXPECT_EQ(lines[2].mid(18, 3), "0BB");
    EXPECT_EQ(lines[2].at(101), '5');
    // The log keeps one row per kind and key: the first error of an account is the one shown
    // (222's short title and 333's missing title are not logged again); a bank of letters
    // passes the bank check.
    EXPECT_EQ(r.errors(),
              QStringList({"222|NUMERO DO BANCO INVALIDO", "333|NUMERO DA AGENCIA INVALIDO",
                           "444|CLASSIF. PI NÃO INFORMADA", "555|TITULO DA CONTA INVALIDO",
                           "666|TITULO DA CONTA INVALIDO"}));
    EXPECT_EQ(r.log.rows().at(0).seq, 7);
    EXPECT_EQ(r.log.rows().at(0).tipo, "CADASTRO DE CONTA BANCARIA");
}

// The real queries on the embedded engine: accounts of several branches, the level rule,
// de-duplication, and cash accounts left out of the bank register.
TEST(ChartFiles, OnTheYearDatabase)
{
    TestDatabase db;
    db.exec("INSERT INTO CONPLA_KEBA (EMPRESA, BALCO, TITCO, D_C, DT_INSERIR) VALUES "
            "(1, '311101', 'Caixa Geral', 'D', '2012-03-05')");
    db.exec("INSERT INTO CONPLA_KEBA (EMPRESA, BALCO, TITCO, D_C, DT_INSERIR) VALUES "
            "(1, '311201', 'Banco do Brasil', 'D', '2012-03-05')");
    db.exec("INSERT INTO CONPLA_KEBA (EMPRESA, BALCO, TITCO, D_C, DT_INSERIR) VALUES "
            "(1, '211100', 'Fornecedores', 'C', '2012-02-05')");
    db.exec("INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('311100', 'Disponivel', 'D')");
    db.exec("INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('311101', 'Nao e cabecalho', 'D')");
    db.exec("INSERT INTO CONPLA_FUNCAO (BALCO, FUNCAO, FUNCIONAMENTO) VALUES "
            "('311201', 'F', 'Registra os depositos')");
    for (int i = 0; i < 3; ++i)
        db.exec("INSERT INTO CONDIA (BALCO, EMPRESA, DATAE, DEBIT) VALUES ('311201', 1, "
                "'2012-03-10', 1)");
    db.exec("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, CLASSPI, "
            "DT_INSERIR) VALUES ('1001', '001', '123', 'Conta Movimento', '311201', 1, '1', "
            "'2012-03-05')");
    db.exec("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, CLASSPI, "
            "DT_INSERIR) VALUES ('CX', '000', '', 'Caixa', '311101', 1, '1', '2012-03-05')");

    const std::unique_ptr<DbConnection> connection = db.connect();
    DbRowSource source(*connection);
    FileFixture march(3);
    const FileDeclaration elenco = chart_files::elencoContas();
    march.write(elenco, source);
    QList<QByteArray> lines = march.lines(elenco);
    // 311201 of entity 1 with entries (branch 1), consolidated (branch 2), again as a bank
    // account (branch 5, skipped); 311101 as a bank account; the cash record.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(fieldsOf(lines[0]).account, "31120101000000");
    EXPECT_EQ(lines[0].mid(233, 21), "REGISTRA OS DEPOSITOS");
    EXPECT_EQ(fieldsOf(lines[1]).account, "31120100000000");
    EXPECT_EQ(fieldsOf(lines[1]).level, "05");
    EXPECT_EQ(fieldsOf(lines[2]).account, "31110101000000");
    EXPECT_EQ(fieldsOf(lines[2]).level, "06");
    EXPECT_EQ(lines[3], kCashLine);

    const FileDeclaration cadastro = chart_files::cadastroContas();
    march.write(cadastro, source);
    lines = march.lines(cadastro);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].mid(6, 12), "000000001001");
    EXPECT_TRUE(march.errors().isEmpty());

    // January with every account: the general chart's heading under entity 0 too, and
    // Fornecedores (dated February) through no branch: it has no entries and no line.
    FileFixture january(1);
    january.context.exportChart = true;
    january.write(elenco, source);
    lines = january.lines(elenco);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(fieldsOf(lines[3]).account, "31110000000000");
    EXPECT_EQ(fieldsOf(lines[3]).level, "04");
    EXPECT_EQ(lines[4], kCashLine);
}

// An account listed by several branches is written once, from the first branch; within one
// branch, from the first title. In January the general chart's heading (branch 7) meets the
// same account consolidated from the entities (branch 2).
TEST(ChartFiles, OnTheYearDatabaseAnAccountOfSeveralBranchesIsWrittenOnce)
{
    TestDatabase db;
    const std::pair<int, const char *> entities[] = {{1, "Caixa do Fundo"},
                                                     {2, "Caixa da Prefeitura"}};
    for (const auto &[entity, title] : entities) {
        db.exec("INSERT INTO CONPLA_KEBA (EMPRESA, BALCO, TITCO, D_C, DT_INSERIR) VALUES "
                "(?, '31110100', ?, 'D', '2012-01-05')",
                {entity, title});
        db.exec("INSERT INTO CONDIA (BALCO, EMPRESA, DATAE, DEBIT) VALUES "
                "('31110100', ?, '2012-01-10', 1)",
                {entity});
    }
    db.exec("INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('31110100', 'Caixa do Plano', 'C')");

    const std::unique_ptr<DbConnection> connection = db.connect();
    DbRowSource source(*connection);
    FileFixture january(1);
    january.context.exportChart = true;
    const FileDeclaration elenco = chart_files::elencoContas();
    january.write(elenco, source);
    const QList<QByteArray> lines = january.lines(elenco);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(fieldsOf(lines[0]).account, "31110100010000");
    EXPECT_EQ(lines[0].mid(24, 14), "CAIXA DO FUNDO");
    EXPECT_EQ(fieldsOf(lines[1]).account, "31110100020000");
    // Consolidated: branch 2's row (not posting, nature of the entities' account), the
    // entities' titles in order, never the general chart's.
    EXPECT_EQ(fieldsOf(lines[2]).account, "31110100000000");
    EXPECT_EQ(lines[2].mid(24, 20), "CAIXA DA PREFEITURA ");
    EXPECT_EQ(lines[2].at(232), '0');
    EXPECT_EQ(lines[2].at(433), 'N');
    EXPECT_EQ(lines[3], kCashLine);
}
