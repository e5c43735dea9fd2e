#include "database/client_dataset_xml.h"
#include "database/court_table.h"
#include "demo/demo_court_tables.h"
#include "records/error_log.h"
#include "report/report_export.h"
#include "sagres/generator_preconditions.h"
#include "sagres/generator_run.h"
#include "support/fifo_watchdog.h"
#include "support/preload.h"
#include "sagres/run_order.h"
#include "support/qstring_print.h"
#include "support/recording_view.h"
#include "support/server_year.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQueue>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace
{

const QString kStop = GeneratorPreconditions::kStopCaption;

// The run's view without a window: boxes and reports in the order the user sees them
// ("[caption] text", "report NAME rows"), questions answered from a script ("Não" once the
// script is used up).
class CheckView : public RecordingView
{
public:
    int showBox(const messages::Box &box) override
    {
        RecordingView::showBox(box);
        events.append(QStringLiteral("[%1] %2").arg(box.caption, box.text));
        if (box.buttons != messages::Buttons::YesNo)
            return messages::mrOk;
        return answers.isEmpty() ? int(messages::mrNo) : answers.dequeue();
    }
    void showReport(const ReportDocument &report) override
    {
        events.append(QStringLiteral("report %1 %2")
                          .arg(report.definition().documentName)
                          .arg(report.data().rowCount()));
        reports.append(report.definition().documentName);
    }
    // One wait window at most, as the generator window has: shown again, it is replaced.
    void showWait() override { waiting = 1; }
    void closeWait() override { waiting = 0; }

    QStringList events;
    QStringList reports;
    QQueue<int> answers;
    int waiting = 0;
};

// A year database on which every check passes for any month of 2012: an entity, a budget
// unit related to its court code with a budget line, an agent who manages and authorises
// it, the statistics of every month, a journal up to the end of the year and the court's
// sub-element table.
struct Checks {
    TestDatabase db;
    std::unique_ptr<DbConnection> connection = db.connect();
    QTemporaryDir tables;
    CheckView view;
    GeneratorPreconditions checks{*connection};

    Checks()
    {
        db.exec("INSERT INTO CADCLI (CGC, MEXER, CLNT1, ENDERE) VALUES ('01.234.567/0001-89', "
                "'2012', 'PREFEITURA DE VÁRZEA', 'PRAÇA DA MATRIZ, 1')");
        db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', 201001)");
        db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (2, 'CÂMARA', 201002)");
        db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES "
                "('02', '001', '01', '0200101', 'GABINETE DO PREFEITO', 20010)");
        db.exec("INSERT INTO DESDIS (FICHA, CODLO, EMPRESA, EXTRA, BALCO) VALUES "
                "(1, '0200101', 1, 'N', '333903')");
        addAgent(1, "111.444.777-35");
        db.exec("INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE, DTINI) VALUES "
                "(1, 1, '20010', '2012-01-01')");
        db.exec("INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE, DTINI) VALUES "
                "(1, 1, '20010', '2012-01-01')");
        for (int month = 1; month <= 12; ++month)
            db.exec("INSERT INTO TCEPI_ESTATISTICA (REFERENCIA, CAMPO_01) VALUES (?, 5)",
                    {QStringLiteral("%1/2012").arg(month, 2, 10, QLatin1Char('0'))});
        db.exec("INSERT INTO CONDIA (BALCO, DATAE, EMPRESA) VALUES ('111101', '2012-12-31', 1)");
        // Copied from a Windows installation, the name may come in any letter case.
        ClientDatasetXml::writeFile(tables.filePath(CourtTable::kSubElementsFile.toLower()),
                                    DemoCourtTables::subElements());
        checks.setTablesFolder(tables.path() + QLatin1Char('/'));
    }

    void addAgent(int codigo, const char *cpf)
    {
        db.exec("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (?, ?, 'JOSÉ')",
                {codigo, QString::fromLatin1(cpf)});
    }

    bool run(int month, bool consolidated = true, int entity = 0)
    {
        RunContext context = RunContext::forMonth(2012, month);
        context.consolidated = consolidated;
        context.entity = entity;
        return checks.check(context, view);
    }
};

// Starts the headless generator for a month of the fixture's year at a location (the file,
// or the local server's "localhost:<path>"), with a program folder of its own: two runs of
// one program folder never run at once.
void startRun(QProcess &program, Checks &f, const QString &location, int month,
              const QString &out, const QString &home, const QString &answer,
              const QString &unit = QStringLiteral("201001"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TCEPI_HOME", home);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TCEPI_SAGRES_GENERATE),
                  {"--db", location, "--month", QString::number(month), "--out", out, "--unit",
                   unit, "--tables", f.tables.path(), "--answer", answer});
}

// The headless run of March on the fixture's year file, which it releases first.
void startMarchRun(QProcess &program, Checks &f, const QString &out, const QString &home,
                   const QString &answer)
{
    f.connection.reset();
    f.db.release();
    startRun(program, f, f.db.location(), 3, out, home, answer);
}

// The fixture's year, with a bank account whose export date the January update changes,
// shared with the Firebird server on loopback, and another user's connection to it through
// the server; false, with the reason, when no server answers.
bool shareThroughTheServer(Checks &f, DbConnection &other, std::string &why)
{
    f.db.exec("INSERT INTO DESCON (CONTA, BANCO, EMPRESA, DT_INSERIR) VALUES ('1', '001', 1, "
              "'2012-05-05')");
    f.connection.reset();
    return shareYearThroughTheServer(f.db, {&other}, why);
}

// Rows of the cases, as statements on the good database.
const char *const kSecondManager[] = {
    "INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (2, '222.333.444-05', 'ANA')",
    "INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE, DTINI) VALUES (2, 2, '20010', "
    "'2012-01-01')"};
const char *const kSecondEntity[] = {
    "INSERT INTO DESDIS (FICHA, CODLO, EMPRESA, EXTRA, BALCO) VALUES (2, '0200101', 2, 'N', "
    "'333903')"};
const char *const kUncodedCategory[] = {
    "INSERT INTO TABCATEC (CATEC, ELEMENTO, DESDOBRO, NOME, COD_TCE) VALUES ('3.3.90.39.00', "
    "'39', '00', 'OUTROS SERVIÇOS', NULL)",
    "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC) VALUES (10, 10, 1, "
    "'2012-03-05', 100, '3.3.90.39.00')"};
const char *const kMaskCategory[] = {
    "INSERT INTO TABCATEC (CATEC, ELEMENTO, DESDOBRO, NOME, COD_TCE) VALUES ('3.3.90.30.00', "
    "'30', '00', 'MATERIAL', ' . .  .  .')",
    "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC_ANT) VALUES (11, 11, 1, "
    "'2012-03-05', 100, '3.3.90.30.00')"};
const char *const kTwoCheques[] = {
    "INSERT INTO DESFOR (CODIF, NOME) VALUES (1, 'FORNECEDOR')",
    "INSERT INTO DESCON (CONTA, BANCO, BALCO, EMPRESA) VALUES ('12345', '001', '311201', 1)",
    "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO) VALUES ('01', '001')",
    "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, VINGRUPO, VINCODIGO) VALUES "
    "(20, 20, 1, 1, '2012-03-02', 500, '01', '001')",
    "INSERT INTO ORDPAG (ORDPG, COMP, DTPAG) VALUES (7, 'S', '2012-03-10')",
    "INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, PKEMP, NEMPG, NUMSUB, DTLAN, CONTA, CHEQN, VALOR, "
    "EMPRESA) VALUES (1, 7, 20, 20, 1, '2012-03-10', '12345', '000101', 200, 1)",
    "INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, PKEMP, NEMPG, NUMSUB, DTLAN, CONTA, CHEQN, VALOR, "
    "EMPRESA) VALUES (2, 7, 20, 20, 1, '2012-03-10', '12345', '000102', 300, 1)"};
const char *const kRestoOfTheYear[] = {
    "INSERT INTO DESDIS (FICHA, CODLO, EMPRESA, EXTRA, BALCO) VALUES (5, '0200101', 1, 'N', "
    "'321101')",
    "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, ANO_RESTO, CODLO_ANT) VALUES (30, "
    "30, 5, '2012-02-01', 150.5, '2011', '0200101')"};

const QString kRegister =
    QStringLiteral("Não foi Encontrado Nenhum %1 Cadastro, Cadastre-os antes de Continuar!\r"
                   "Acesse o Menu \"Cadastros Auxiliares\" > \"%2\"");
const QString kUnitsText = QStringLiteral(
    "[Lançamento interrompido!!!] O Relacionamento de Undiades Orçamentárias Não Está Completo!\r"
    "Acesse o Menu \"Relacionamento das Tabelas\" > \"Relacionamento das Unidades Orçamentárias "
    "(KEBA - SAGRES)\"");
const QString kStatisticsText = QStringLiteral(
    "[Lançamento interrompido!!!] Algumas informações devem ser preenchidas no Cadastro de "
    "Estatísticas, Corrija antes de Continuar!\rAcesse o Menu \"Cadastros Auxiliares\" > "
    "\"Cadastro de Estatísticas do Município por Referência (MES/ANO)\"");
const QString kTableText = QStringLiteral(
    "[Lançamento interrompido!!!] Para essa versão do Sagres é necessário um arquivo de "
    "parâmetros que não foi encontrado!\rAtualize o sistema baixando o módulo: \"KEBA - "
    "Auxiliares (Tabdef)\"");
const QString kCategoriesText = QStringLiteral(
    "[Confirmação] Para essa versão do Sagres é extramente recomendável \rque seja feito o "
    "ralacionamento das categorias econômicas,\rpara isso acesse nesse módulo o menu "
    "\"Relacionamento das Tabelas\" \rsub item \"Relacionamento das Categorias Econômicas\"\r\r"
    "Deseja interromper a Geração dos Arquivos?");
const QString kPaymentsText = QStringLiteral(
    "[Lançamento interrompido!!!] Foram encontrados alguns pagamentos sem especificação do "
    "empenho!\rEntre no módulo contas, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - "
    "\"6-Efetuar Rateio dos cheques p/ empenhos\"");
const QString kChequesText = QStringLiteral(
    "[TCE-PI] Reveja os pagamentos efetuado com vários cheque ou várias \rcontas numa mesma "
    "ordem de pagamento. Faça uma parcela para \rcada cheque e/ou conta individualmente.\r\rA "
    "seguir será demostrado um relatório com as Ordens de pagamentos que \restão nessa situação");
const QString kChequesQuestion =
    QStringLiteral("[Atenção] Deseja interromper a exportação dos Arquivos ?");
const QString kJournalText = QStringLiteral(
    "[TCE-PI] A data final informada para geração dos arquivos é maior que a ultima data "
    "encontrada nos\rlançamentos do Diário [KEBA], esses arquivos só poderão ser gerados no "
    "período informado após\refetuar os lançamentos de rotina para o mesmo período!");
const QString kRestosText = QStringLiteral(
    "[TCE-PI] Existem Restos à Pagar com Data do Empenho Dentro do Exercício Atual!\rSerá "
    "Necessário Corrigir Essas Informações Antes de Continuar\r\rSerá Exibido a Seguir uma Lista "
    "com Todos Esses Empenhos Relacionados\rNão é Recomendado Continuar Sem Corrigir Esse "
    "Problema!");
const QString kRestosQuestion = QStringLiteral(
    "[Confirmação] Foi Encontrado Problemas nos Restos à Pagar!, Deseja Interromper a "
    "Exportação?");
const QString kDuplicatedText = QStringLiteral(
    "[TCE-PI] Existem Unidade Orçamentárias Duplicadas,\rVerifique os Restos à Pagar que possam "
    "estar Em Entidade Diferentes com a Mesma Undiade Orçamentária,\rVerifique Também se não "
    "Existema Mais de Um Agente Político Cadastra para a Mesma Unidade Orçamentária,\rVerifique "
    "se a mesma unidade orçamentária não consta em mais de uma entidade!");
const QString kUnitsQuestion = QStringLiteral(
    "[Confirmação] Foi Encontrado Problemas com as Unidades Orçamentárias!, Deseja Interromper a "
    "Exportação?");

QStringList statements(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list)
        out << QString::fromUtf8(s);
    return out;
}

template <std::size_t N> QStringList statements(const char *const (&list)[N])
{
    QStringList out;
    for (const char *s : list)
        out << QString::fromUtf8(s);
    return out;
}

} // namespace

// One case per row: the month, the rows that break the good database, the answers given,
// and what the user sees up to the end of the checks.
TEST(GeneratorPreconditions, Scenarios)
{
    using messages::mrYes;
    struct Case {
        const char *name;
        int month;
        QStringList rows;
        QList<int> answers;
        bool passes;
        QStringList seen;
        bool withTable = true;
        bool consolidated = true;
        int entity = 0;
    };
    const QString reportCheques = QStringLiteral("report ppReport 1");
    const QString reportRestos = QStringLiteral("report RelRestos 1");
    const Case cases[] = {
        {"all in order", 3, {}, {}, true, {}},
        {"no agent", 3, statements({"DELETE FROM TCEPI_AGENTEPOLITICO"}), {}, false,
         {"[" + kStop + "] " + kRegister.arg("Agente Político", "Cadastro de Agentes Políticos")}},
        {"no authoriser", 3, statements({"DELETE FROM TCEPI_ORDENADOR"}), {}, false,
         {"[" + kStop + "] " +
          kRegister.arg("Ordenador de Despesa", "Cadastro de Ordenadores de Despesas")}},
        {"no manager", 3, statements({"DELETE FROM TCEPI_GESTOR"}), {}, false,
         {"[" + kStop + "] " + kRegister.arg("Gestor", "Cadastro de Gestores")}},
        {"unit in use without court code", 3,
         statements({"UPDATE TABUNIDADE SET CODAUDESP = NULL"}), {}, false, {kUnitsText}},
        {"unit without court code used by a resto only", 3,
         statements({"INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('02', "
                     "'002', '01', '0200201', 'SECRETARIA''S')",
                     "INSERT INTO DESDIS (FICHA, CODLO, EMPRESA, EXTRA, BALCO) VALUES (3, "
                     "'0200101', 1, 'N', '321101')",
                     "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODLO_ANT) VALUES "
                     "(3, 3, 3, '2010-06-01', 80, '0200201')"}),
         {}, false, {kUnitsText}},
        {"unit code with an apostrophe, without court code", 3,
         statements({"INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('02', "
                     "'004', '01', '02''0401', 'OBRAS')",
                     "INSERT INTO DESDIS (FICHA, CODLO, EMPRESA, EXTRA) VALUES (4, '02''0401', 1, "
                     "'N')"}),
         {}, false, {kUnitsText}},
        {"unit without court code not in use", 3,
         statements({"INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('02', "
                     "'002', '01', '0200201', 'SECRETARIA')"}),
         {}, true, {}},
        {"no unit in use", 3,
         statements({"DELETE FROM DESDIS", "UPDATE TABUNIDADE SET CODAUDESP = NULL"}), {}, true,
         {}},
        {"February with only January's statistics", 2,
         statements({"DELETE FROM TCEPI_ESTATISTICA WHERE REFERENCIA <> '01/2012'"}), {}, false,
         {kStatisticsText}},
        {"February's statistics 0", 2,
         statements({"UPDATE TCEPI_ESTATISTICA SET CAMPO_01 = 0 WHERE REFERENCIA = '02/2012'"}),
         {}, true, {}},
        {"February's statistics null", 2,
         statements({"UPDATE TCEPI_ESTATISTICA SET CAMPO_01 = NULL WHERE REFERENCIA = '02/2012'"}),
         {}, false, {kStatisticsText}},
        {"no sub-element table", 3, {}, {}, false, {kTableText}, false},
        {"category without court code, go on", 3, statements(kUncodedCategory), {}, true,
         {kCategoriesText}},
        {"category without court code, stop", 3, statements(kUncodedCategory), {mrYes}, false,
         {kCategoriesText}},
        {"previous category with the empty mask", 3, statements(kMaskCategory), {}, true,
         {kCategoriesText}},
        {"categories with their court code", 3,
         statements({"INSERT INTO TABCATEC (CATEC, ELEMENTO, DESDOBRO, NOME, COD_TCE) VALUES "
                     "('3.3.90.39.00', '39', '00', 'OUTROS', '3.3.90.39.001')",
                     "INSERT INTO TABCATEC (CATEC, ELEMENTO, DESDOBRO, NOME) VALUES "
                     "('3.3.90.40.00', '40', '00', 'SEM USO')",
                     "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC) VALUES (10, "
                     "10, 1, '2012-03-05', 100, '3.3.90.39.00')"}),
         {}, true, {}},
        {"payment order without allocation", 3,
         statements({"INSERT INTO ORDPAG (ORDPG, COMP, DTPAG) VALUES (7, 'S', '2012-03-10')"}), {},
         false, {kPaymentsText}},
        {"payment allocated without id", 3,
         statements({"INSERT INTO ORDPAG (ORDPG, COMP, DTPAG) VALUES (7, 'S', '2012-03-10')",
                     "INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, PKEMP, DTLAN) VALUES (NULL, 7, 20, "
                     "'2012-03-10')"}),
         {}, false, {kPaymentsText}},
        {"payments allocated, or of another month", 3,
         statements({"INSERT INTO ORDPAG (ORDPG, COMP, DTPAG) VALUES (7, 'S', '2012-03-10')",
                     "INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, PKEMP, DTLAN) VALUES (9, 7, 20, "
                     "'2012-03-10')",
                     "INSERT INTO ORDPAG (ORDPG, COMP, DTPAG) VALUES (8, 'S', '2012-04-02')",
                     "INSERT INTO ORDPAG (ORDPG, COMP, DTPAG) VALUES (9, 'N', '2012-03-02')"}),
         {}, true, {}},
        {"order with two cheques, go on", 3, statements(kTwoCheques), {}, true,
         {kChequesText, reportCheques, kChequesQuestion}},
        {"order with two cheques, stop", 3, statements(kTwoCheques), {mrYes}, false,
         {kChequesText, reportCheques, kChequesQuestion}},
        // A termination signal ends the question's loop: closed without an answer, it stops.
        {"order with two cheques, question closed unanswered", 3, statements(kTwoCheques),
         {messages::mrCancel}, false, {kChequesText, reportCheques, kChequesQuestion}},
        {"resto dated in the year, question closed unanswered", 3, statements(kRestoOfTheYear),
         {messages::mrNone}, false, {kRestosText, reportRestos, kRestosQuestion}},
        {"order with two cheques of another entity", 3, statements(kTwoCheques), {}, true, {},
         true, false, 2},
        {"journal up to 15 March, March", 3,
         statements({"UPDATE CONDIA SET DATAE = '2012-03-15'"}), {}, true, {}},
        {"journal up to 15 March, April", 4,
         statements({"UPDATE CONDIA SET DATAE = '2012-03-15'"}), {}, false, {kJournalText}},
        {"empty journal", 3, statements({"DELETE FROM CONDIA"}), {}, false, {kJournalText}},
        {"resto dated in the year, go on", 3, statements(kRestoOfTheYear), {}, true,
         {kRestosText, reportRestos, kRestosQuestion}},
        {"resto dated in the year, stop", 3, statements(kRestoOfTheYear), {mrYes}, false,
         {kRestosText, reportRestos, kRestosQuestion}},
        {"January, unit under two managers, go on", 1, statements(kSecondManager), {}, true,
         {kDuplicatedText, "report RelUNIDADE 2", "report RelFICHA 1", kUnitsQuestion}},
        {"January, unit under two managers, stop", 1, statements(kSecondManager), {mrYes}, false,
         {kDuplicatedText, "report RelUNIDADE 2", "report RelFICHA 1", kUnitsQuestion}},
        {"January, unit of two entities", 1, statements(kSecondEntity), {}, true,
         {kDuplicatedText, "report RelUNIDADE 2", "report RelFICHA 2", kUnitsQuestion}},
        {"March, unit under two managers", 3, statements(kSecondManager), {}, true, {}},
        {"first stop wins", 3,
         statements({"DELETE FROM TCEPI_GESTOR", "DELETE FROM CONDIA"}) +
             statements(kUncodedCategory),
         {}, false, {"[" + kStop + "] " + kRegister.arg("Gestor", "Cadastro de Gestores")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Checks f;
        for (const QString &sql : c.rows)
            f.db.exec(sql);
        if (!c.withTable)
            QFile::remove(f.tables.filePath(CourtTable::kSubElementsFile.toLower()));
        for (int answer : c.answers)
            f.view.answers.enqueue(answer);
        EXPECT_EQ(f.run(c.month, c.consolidated, c.entity), c.passes);
        EXPECT_EQ(f.view.events, c.seen);
        EXPECT_TRUE(f.view.answers.isEmpty());
        EXPECT_EQ(f.view.waiting, 0);
    }
}

// What the user sees while the checks read the year: the wait window ("wait") comes before
// the checks' first query ("work"), and again after a question answered "Não" while checks
// are left; no query runs after a box or report without it being shown again first, and it
// is closed at the end. January's budget-unit analysis reads everything under its own wait
// window before its message and reports.
TEST(GeneratorPreconditions, ChecksReadTheYearUnderTheWaitWindow)
{
    class TimelineView : public CheckView
    {
    public:
        int showBox(const messages::Box &box) override
        {
            note("box " + box.text.section(QRegularExpression("[ ,\\r]"), 0, 3));
            return CheckView::showBox(box);
        }
        void showReport(const ReportDocument &report) override
        {
            note("report " + report.definition().documentName);
            CheckView::showReport(report);
        }
        void showWait() override
        {
            note("wait");
            CheckView::showWait();
        }
        void closeWait() override
        {
            note("closed");
            CheckView::closeWait();
        }
        void note(const QString &event)
        {
            if (timeline.isEmpty() || timeline.constLast() != event)
                timeline << event;
        }
        QStringList timeline;
    };
    const QString categories = "box Para essa versão do";
    const QString cheques = "box Reveja os pagamentos efetuado";
    const QString chequesQuestion = "box Deseja interromper a exportação";
    const QString duplicated = "box Existem Unidade Orçamentárias Duplicadas";
    const QString unitsQuestion = "box Foi Encontrado Problemas com";
    const struct {
        const char *name;
        int month;
        QStringList rows;
        QStringList timeline;
    } cases[] = {
        {"March, nothing found", 3, {}, {"wait", "work", "closed"}},
        {"March, a category without its code and an order with two cheques, go on",
         3,
         statements(kUncodedCategory) + statements(kTwoCheques),
         {"wait", "work", categories, "wait", "work", cheques, "report ppReport", chequesQuestion,
          "wait", "work", "closed"}},
        {"January, a unit under two managers, go on",
         1,
         statements(kSecondManager),
         {"wait", "work", "closed", duplicated, "report RelUNIDADE", "report RelFICHA",
          unitsQuestion, "wait", "work", "closed"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Checks f;
        for (const QString &sql : c.rows)
            f.db.exec(sql);
        TimelineView view;
        f.connection->setStatementHook([&view](const QString &) { view.note("work"); });
        EXPECT_TRUE(f.checks.check(RunContext::forMonth(2012, c.month), view));
        f.connection->setStatementHook({});
        EXPECT_EQ(view.timeline.join(" | "), c.timeline.join(" | "));
        EXPECT_EQ(view.waiting, 0);
    }
}

TEST(GeneratorPreconditions, StoppedRunWritesNothing)
{
    for (int month : {1, 3}) {
        SCOPED_TRACE(month);
        Checks f;
        f.db.exec("DELETE FROM TCEPI_ESTATISTICA");
        f.db.exec("UPDATE DESDIS SET DT_INSERIR = '2012-05-01'");
        QTemporaryDir out, logDir;
        ErrorLog log;
        GeneratorRun run(*f.connection, log, f.view);
        run.setLogFolder(logDir.path());
        const QString params = logDir.filePath(QStringLiteral("TCEPIPARAM.ini"));
        run.setParamsFile(params);
        run.setPreconditions([&](const RunContext &context, GeneratorView &view) {
            return f.checks.check(context, view);
        });
        GeneratorRequest request;
        request.mexer = QStringLiteral("2012");
        request.month = month;
        request.entityText = QStringLiteral("1");
        request.folder = out.path() + QLatin1Char('/');
        request.unit = QStringLiteral("201001");
        EXPECT_EQ(run.run(request).outcome, GeneratorRun::Outcome::Stopped);
        EXPECT_EQ(f.view.events, QStringList{kStatisticsText});
        EXPECT_EQ(f.view.started, 0);
        EXPECT_FALSE(f.view.running);
        EXPECT_TRUE(QDir(out.path()).isEmpty());
        EXPECT_FALSE(QFile::exists(params));
        // The January export dates stay as they were.
        EXPECT_EQ(f.db.connection().scalar("SELECT DT_INSERIR FROM DESDIS").toDate(),
                  QDate(2012, 5, 1));
    }
}

TEST(GeneratorPreconditions, CheckFourteenBindsTheEntity)
{
    Checks f;
    for (const char *sql : kTwoCheques)
        f.db.exec(QString::fromUtf8(sql));
    RunContext context = RunContext::forMonth(2012, 3);
    EXPECT_EQ(f.checks.cheques(context).rowCount(), 1);
    context.consolidated = false;
    context.entity = 1;
    const ReportData rows = f.checks.cheques(context);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, "ORDPG").toInt(), 7);
    EXPECT_EQ(rows.value(0, "EXTRACT").toInt(), 2012);
    EXPECT_EQ(rows.value(0, "COUNT").toInt(), 2);
    EXPECT_EQ(rows.value(0, "CODLO").toString(), "0200101");
    context.entity = 2;
    EXPECT_EQ(f.checks.cheques(context).rowCount(), 0);
}

TEST(GeneratorPreconditions, BudgetUnitAnalysis)
{
    Checks f;
    for (const char *sql : kSecondEntity)
        f.db.exec(QString::fromUtf8(sql));
    // A resto of the unit committed in the second entity, the one that is not the unit's first.
    f.db.exec("INSERT INTO DESDIS (FICHA, CODLO, EMPRESA, EXTRA, BALCO) VALUES (6, '0200101', 2, "
              "'N', '321101')");
    f.db.exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODLO_ANT) VALUES (40, 77, "
              "6, '2011-04-01', 90, '0200101')");
    // Another unit listed once is no conflict.
    f.db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES "
              "('02', '003', '01', '0200301', 'SAÚDE', 20030)");
    f.db.exec("INSERT INTO DESDIS (FICHA, CODLO, EMPRESA, EXTRA, BALCO) VALUES (7, '0200301', 1, "
              "'N', '333903')");

    const ReportData unidades = f.checks.unidades(2012);
    EXPECT_EQ(GeneratorPreconditions::conflictingUnits(unidades), QSet<QString>{"0200101"});
    const ReportData rel = GeneratorPreconditions::onlyUnits(f.checks.unidadesRel(2012),
                                                             {QStringLiteral("0200101")});
    ASSERT_EQ(rel.rowCount(), 3);
    EXPECT_EQ(rel.value(0, "EMPENHO").toInt(), 0);
    EXPECT_EQ(rel.value(0, "ACAO").toString(), "OK");
    EXPECT_EQ(rel.value(0, "DATA").toDateTime().date(), QDate(2012, 1, 1));
    EXPECT_EQ(rel.value(2, "EMPENHO").toInt(), 77);
    EXPECT_EQ(rel.value(2, "ENTIDADE").toInt(), 2);
    EXPECT_EQ(rel.value(2, "NOME_ENTIDADE").toString(), "CÂMARA");
    EXPECT_EQ(rel.value(2, "ACAO").toString(), "CORRIJIR");
    EXPECT_EQ(rel.value(2, "CPF").toString(), "111.444.777-35");

    EXPECT_TRUE(f.checks.UNIDADE_ORCAMENTARIA_DUPLICADA(2012, f.view));
    EXPECT_EQ(f.view.reports, (QStringList{"RelUNIDADE", "RelFICHA"}));
}

// The first entity of a unit is the lowest number, whatever order the lines were stored in.
TEST(GeneratorPreconditions, FirstEntityOfAUnitIsTheLowestNumber)
{
    Checks f;
    f.db.exec("DELETE FROM DESDIS");
    f.db.exec("INSERT INTO DESDIS (FICHA, CODLO, EMPRESA, EXTRA) VALUES (9, '0200101', 2, 'N')");
    f.db.exec("INSERT INTO DESDIS (FICHA, CODLO, EMPRESA, EXTRA) VALUES (1, '0200101', 1, 'N')");
    f.db.exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODLO_ANT) VALUES (60, 61, "
              "1, '2012-01-10', 10, '0200101')");
    f.db.exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODLO_ANT) VALUES (70, 71, "
              "9, '2012-01-10', 10, '0200101')");
    const ReportData rel = f.checks.unidadesRel(2012);
    QList<int> commitments;
    for (int i = 0; i < rel.rowCount(); ++i)
        if (rel.value(i, "EMPENHO").toInt() > 0)
            commitments << rel.value(i, "EMPENHO").toInt();
    EXPECT_EQ(commitments, QList<int>{71});
}

TEST(GeneratorPreconditions, VerificationButton)
{
    Checks f;
    f.checks.verify(2012, f.view);
    EXPECT_EQ(f.view.events,
              QStringList{"[TCE-PI] " + GeneratorPreconditions::kNoUnitProblem});
    EXPECT_EQ(f.view.waiting, 0);

    // A resto whose unit no longer exists is listed; a unit without a code does not hide it.
    Checks g;
    g.db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME) VALUES ('09', '009', '09', "
              "'SEM CÓDIGO')");
    g.db.exec("INSERT INTO DESDIS (FICHA, CODLO, EMPRESA, EXTRA, BALCO) VALUES (5, '0200101', 1, "
              "'N', '321101')");
    g.db.exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODLO_ANT) VALUES (50, 55, "
              "5, '2011-04-01', 90, '0209901')");
    const ReportData erros = g.checks.erros(2012);
    ASSERT_EQ(erros.rowCount(), 1);
    EXPECT_EQ(erros.value(0, "TIPO").toString(), "EMPENHO");
    EXPECT_EQ(erros.value(0, "CHAVE").toString(), "55");
    EXPECT_EQ(erros.value(0, "VALOR").toString(), "0209901");
    g.checks.verify(2012, g.view);
    EXPECT_EQ(g.view.events, (QStringList{"report RelErro 1",
                                          "[TCE-PI] " + GeneratorPreconditions::kNoUnitProblem}));
}

TEST(GeneratorPreconditions, ReportsPrint)
{
    Checks f;
    for (const char *sql : kSecondEntity)
        f.db.exec(QString::fromUtf8(sql));
    for (const char *sql : kTwoCheques)
        f.db.exec(QString::fromUtf8(sql));
    for (const char *sql : kRestoOfTheYear)
        f.db.exec(QString::fromUtf8(sql));
    const precondition_reports::Client client = f.checks.client(2012);
    EXPECT_EQ(client.name, "PREFEITURA DE VÁRZEA");
    const QList<ReportDocument> documents = {
        precondition_reports::cheques(f.checks.cheques(RunContext::forMonth(2012, 3))),
        precondition_reports::restos(f.checks.restos(), client),
        precondition_reports::unidade(f.checks.unidadesRel(2012), client),
        precondition_reports::ficha(f.checks.fichas(), client),
        precondition_reports::erro(f.checks.erros(2012), client),
    };
    QTemporaryDir dir;
    for (const ReportDocument &doc : documents) {
        SCOPED_TRACE(doc.definition().documentName.toStdString());
        EXPECT_EQ(doc.pageCount(), 1);
        const QString path = dir.filePath(doc.definition().documentName + ".pdf");
        QString error;
        EXPECT_TRUE(ReportExport::write(doc, ReportExport::Device::Pdf, path, &error)) << error.toStdString();
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
    EXPECT_EQ(documents[3].definition().columns, 2);
    EXPECT_EQ(documents[2].text("EXERCICIO"), "Exercício: 2012");
    // The report of problems prints blank when nothing was found.
    EXPECT_EQ(documents[4].data().rowCount(), 0);
    EXPECT_TRUE(documents[4].definition().noDataText.isEmpty());
}

// The headless program runs the checks as the window does: boxes printed, questions answered
// by --answer, reports written as PDF, a stopped run leaves no file of the month and exits
// with a non-zero status.
TEST(GeneratorPreconditions, HeadlessProgram)
{
    struct Case {
        const char *name;
        bool withStatistics;
        const char *answer;
        int exitCode;
        QStringList printed; // lines expected among the output
        int files;           // files in the output folder
    };
    const Case cases[] = {
        {"no statistics", false, "no", 4,
         {"[Lançamento interrompido!!!] Algumas informações devem ser preenchidas no Cadastro de "
          "Estatísticas, Corrija antes de Continuar!",
          "stopped"},
         0},
        {"resto of the year, stop", true, "yes", 4,
         {"[Confirmação] Foi Encontrado Problemas nos Restos à Pagar!, Deseja Interromper a "
          "Exportação?",
          "stopped"},
         1},
        {"resto of the year, go on", true, "no", 0,
         {kRestosQuestion, "43 files written"}, 45},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Checks f;
        for (const char *sql : kRestoOfTheYear)
            f.db.exec(QString::fromUtf8(sql));
        if (!c.withStatistics)
            f.db.exec("DELETE FROM TCEPI_ESTATISTICA");
        QTemporaryDir out, home;
        QProcess program;
        startMarchRun(program, f, out.path(), home.path(), QString::fromUtf8(c.answer));
        ASSERT_TRUE(program.waitForFinished(120000));
        const QStringList lines =
            QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char('\n'));
        for (const QString &line : c.printed)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        EXPECT_EQ(program.exitCode(), c.exitCode) << lines.join('\n').toStdString();
        const QStringList written = QDir(out.path()).entryList(QDir::Files | QDir::Dirs |
                                                               QDir::NoDotAndDotDot);
        EXPECT_EQ(written.size(), c.files) << written.join(' ').toStdString();
        if (c.files > 0) {
            EXPECT_TRUE(written.contains("201001032012RelRestos.pdf"));
        }
    }
}

// A pipe or a folder at a lock's path refuses a headless run at once, as another run's lock
// does (exit code 4), saying what is there: the program never waits on the pipe.
TEST(GeneratorPreconditions, HeadlessProgramRefusesAPipeOrAFolderAtALockPath)
{
    const struct {
        const char *name;
        bool logLock;
        bool pipe;
        const char *said;
    } cases[] = {
        {"pipe at the output folder's lock", false, true, " é um pipe (FIFO), não um arquivo de trava."},
        {"folder at the error log's lock", true, false, " é uma pasta, não um arquivo de trava."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Checks f;
        QTemporaryDir out, home;
        const QString path = c.logLock ? ErrorLog::lockPath(home.path())
                                       : QDir(out.path()).filePath("201001032012.lock");
        ASSERT_TRUE(plantPipeOrFolder(path, c.pipe));
        QProcess program;
        startMarchRun(program, f, out.path(), home.path(), QStringLiteral("no"));
        const bool ended = program.waitForFinished(60000);
        if (!ended)
            program.kill();
        ASSERT_TRUE(ended) << "the program waited on the pipe";
        const QString output = QString::fromUtf8(program.readAllStandardOutput());
        EXPECT_EQ(program.exitCode(), 4) << output.toStdString();
        EXPECT_TRUE(output.contains("[Atenção] A geração dos arquivos não pode começar: " + path +
                                    QString::fromUtf8(c.said)))
            << output.toStdString();
        EXPECT_FALSE(output.contains("em andamento")) << output.toStdString();
        EXPECT_TRUE(QDir(out.path()).entryList({"*.txt"}, QDir::Files).isEmpty());
    }
}

// Two users start the January run of one folder, unit and month through the server at
// once, on a damaged lock left there: one takes the lock over and writes, the other is told
// that a run is going on. A budget line held by a third user keeps the first run waiting
// in its January update (under its lock) until the second has been refused.
TEST(GeneratorPreconditions, TwoUsersRunsOfOneFolderThroughTheServerOneIsRefused)
{
    Checks f;
    DbConnection third;
    if (std::string why; !shareThroughTheServer(f, third, why))
        GTEST_SKIP() << why;
    third.startTransaction();
    third.execute("UPDATE DESCON SET DT_INSERIR = DT_INSERIR");

    QTemporaryDir out, home1, home2;
    const QString lock = QDir(out.path()).filePath("201001012012.lock");
    {
        QFile damaged(lock);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("garbage\x01\nnot a lock\n");
    }
    QProcess first, second;
    startRun(first, f, f.db.serverLocation(), 1, out.path(), home1.path(), "no");
    startRun(second, f, f.db.serverLocation(), 1, out.path(), home2.path(), "no");
    QProcess *refused = nullptr;
    // The refused run ends first, while the other waits for the held row.
    for (int i = 0; i < 600 && !refused; ++i)
        for (QProcess *run : {&first, &second})
            if (!refused && run->waitForFinished(50))
                refused = run;
    third.rollback();
    ASSERT_TRUE(refused);
    QProcess *writer = refused == &first ? &second : &first;
    ASSERT_TRUE(writer->waitForFinished(120000));
    const QByteArray refusedOutput = refused->readAllStandardOutput();
    const QString writerOutput = QString::fromUtf8(writer->readAllStandardOutput());
    EXPECT_EQ(refused->exitCode(), 4) << refusedOutput.toStdString();
    EXPECT_TRUE(QString::fromUtf8(refusedOutput)
                    .contains("Já existe uma geração dos arquivos em andamento nesta pasta"))
        << refusedOutput.toStdString();
    EXPECT_EQ(writer->exitCode(), 0) << writerOutput.toStdString();
    EXPECT_TRUE(writerOutput.contains("43 files written")) << writerOutput.toStdString();
    EXPECT_FALSE(QFile::exists(lock));
}

// Two users start the January runs of two units of one year through the server at once,
// while a third holds a bank account. Each run holds every budget line, bank account and
// ledger account from its export-date update until its files are in place: the one that
// comes second waits for the other and tries again in a new snapshot, so both write their
// files, and neither waits for good.
TEST(GeneratorPreconditions, TwoUsersJanuaryRunsOfTwoUnitsThroughTheServerBothWrite)
{
    Checks f;
    DbConnection probe;
    if (std::string why; !shareThroughTheServer(f, probe, why))
        GTEST_SKIP() << why;
    // The third user's hold makes both runs meet at their update.
    probe.startTransaction();
    probe.execute("UPDATE DESCON SET DT_INSERIR = DT_INSERIR");
    QTemporaryDir out1, out2, home1, home2;
    QProcess first, second;
    startRun(first, f, f.db.serverLocation(), 1, out1.path(), home1.path(), "no", "201001");
    startRun(second, f, f.db.serverLocation(), 1, out2.path(), home2.path(), "no", "201002");
    QThread::msleep(2000);
    probe.rollback();
    for (QProcess *run : {&first, &second}) {
        ASSERT_TRUE(run->waitForFinished(120000));
        const QString output = QString::fromUtf8(run->readAllStandardOutput());
        EXPECT_EQ(run->exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("43 files written")) << output.toStdString();
        EXPECT_FALSE(output.contains("outra geração dos arquivos de Janeiro")) << output.toStdString();
    }
    EXPECT_EQ(probe.scalar("SELECT DT_INSERIR FROM DESCON").toDate(), QDate(2012, 1, 1));
}

// A program folder on a full disk (a small file system of its own, mounted in a mount
// namespace of the run's own where the system allows it) keeps no error log: the run still
// writes its files and ends saying the log was not saved, with the system's reason, never
// "erro desconhecido".
TEST(GeneratorPreconditions, HeadlessProgramOnAFullProgramFolderWritesTheFilesWithoutTheLog)
{
    Checks f;
    f.connection.reset();
    f.db.release();
    QTemporaryDir out, home;
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=64k tmpfs \"$1\" 2>/dev/null || exit 97\n"
        "dd if=/dev/zero of=\"$1/filler\" bs=4k 2>/dev/null\n"
        "shift\n"
        "exec \"$@\"\n");
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TCEPI_HOME", home.path());
    program.setProcessEnvironment(env);
    program.start("unshare", {"-m", "sh", "-c", script, "sh", home.path(),
                              QStringLiteral(TCEPI_SAGRES_GENERATE), "--db", f.db.location(),
                              "--month", "3", "--out", out.path(), "--unit", "201001",
                              "--tables", f.tables.path()});
    if (!program.waitForStarted())
        GTEST_SKIP() << "unshare is not available";
    ASSERT_TRUE(program.waitForFinished(120000));
    const QString output = QString::fromUtf8(program.readAllStandardOutput());
    // Without the right to make a mount namespace or to mount, nothing was run.
    if (program.exitCode() == 97 || output.isEmpty())
        GTEST_SKIP() << "no file system can be mounted here: "
                     << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("o log de erros não pôde ser gravado")) << output.toStdString();
    EXPECT_TRUE(output.contains("Motivo: não há espaço livre no disco")) << output.toStdString();
    EXPECT_FALSE(output.contains("erro desconhecido")) << output.toStdString();
    EXPECT_EQ(QDir(out.path()).entryList({"*.txt"}, QDir::Files).size(), 43);
}

// Wrong options are refused with exit code 2 and a usage line, before any database is
// opened.
TEST(GeneratorPreconditions, HeadlessProgramRefusesWrongOptions)
{
    const QStringList base{"--db", "/nowhere/KEBA2012.FDB", "--out", "/tmp"};
    const struct {
        QStringList args;
        const char *said;
    } cases[] = {
        {base + QStringList{"--month", "3", "--answer", "maybe"}, "--answer takes yes or no"},
        {base + QStringList{"--month", "13"}, "--month: \"13\" is not a month"},
        {base + QStringList{"--month", "0"}, "is not a month"},
        {base + QStringList{"--month", "1,3"}, "--month takes one month"},
        {base + QStringList{"--month", "3", "--unit", "../victimdir/"}, "Unidade Gestora Inválida"},
        {base + QStringList{"--month", "3", "--unit", "*"}, "Unidade Gestora Inválida"},
        {base + QStringList{"--month", "3", "--entity", "abc"}, "--entity takes"},
        {base + QStringList{"--month", "3", "--repeat", "2"}, "unknown option --repeat"},
        {base + QStringList{"--month", "3", "--answer"}, "--answer needs a value"},
        {base + QStringList{"--month", "3", "stray", "x"}, "unexpected argument"},
        {QStringList{"--month", "3", "--out", "/tmp"}, "required"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess program;
        program.start(QStringLiteral(TCEPI_SAGRES_GENERATE), c.args);
        ASSERT_TRUE(program.waitForFinished(60000));
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitCode(), 2) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.said))) << err.toStdString();
        EXPECT_TRUE(err.contains("usage: sagres_generate")) << err.toStdString();
    }
}

// SIGTERM or SIGINT to a headless run ends it as cancelled (exit code 5): the run stops at
// its next step and leaves neither a temporary file nor its lock.
TEST(GeneratorPreconditions, HeadlessProgramEndsCancelledOnATerminationSignal)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        Checks f;
        for (const char *sql : kRestoOfTheYear)
            f.db.exec(QString::fromUtf8(sql));
        QTemporaryDir out, home;
        QProcess program;
        startMarchRun(program, f, out.path(), home.path(), QStringLiteral("no"));
        // The signal comes once the run has asked its last question.
        QByteArray output;
        while (!output.contains(kRestosQuestion.toUtf8()) && program.waitForReadyRead(60000))
            output += program.readAllStandardOutput();
        ASSERT_TRUE(output.contains(kRestosQuestion.toUtf8())) << output.toStdString();
        ASSERT_EQ(::kill(pid_t(program.processId()), signal), 0);
        ASSERT_TRUE(program.waitForFinished(120000));
        output += program.readAllStandardOutput();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 5) << output.toStdString();
        EXPECT_TRUE(output.endsWith("cancelled\n")) << output.toStdString();
        EXPECT_TRUE(QDir(out.path()).entryList({".*.txt.*", "*.lock"}, QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_TRUE(QFile::exists(QDir(home.path()).filePath("LOG_ERROS.XML")));
    }
}

// A headless January run into a folder that holds the month's earlier files keeps them and
// the export dates when a damaged court table refuses it at the start (exit code 3) or a
// termination signal cancels it (exit code 5); a refusal says the earlier files were kept.
TEST(GeneratorPreconditions, HeadlessJanuaryRunThatDoesNotEndWrittenKeepsTheEarlierFiles)
{
    const struct {
        const char *name;
        bool damagedTable;
        int signal;
        int exitCode;
        const char *said; // a line of the output
    } cases[] = {
        {"a damaged court table", true, 0, 3,
         "Nenhum arquivo da pasta foi alterado: os arquivos anteriores foram mantidos"},
        {"SIGTERM", false, SIGTERM, 5, "cancelled"},
        {"SIGINT", false, SIGINT, 5, "cancelled"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Checks f;
        for (const char *sql : kRestoOfTheYear)
            f.db.exec(QString::fromUtf8(sql));
        f.db.exec("INSERT INTO DESCON (CONTA, BANCO, EMPRESA, DT_INSERIR) VALUES ('9', '001', 1, "
                  "'2012-05-05')");
        if (c.damagedTable) {
            QFile damaged(f.tables.filePath(CourtTable::kExtraExpenseFile));
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
            damaged.write("<?xml version=\"1.0\"?><DATAPACKET");
        }
        QTemporaryDir out, home;
        QHash<QString, QByteArray> earlier;
        for (const run_order::Slot &slot : run_order::fileSlots()) {
            const QString name = "201001012012" + slot.name;
            earlier.insert(name, "000000 sent earlier: " + name.toUtf8() + "\r\n");
            QFile file(QDir(out.path()).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(earlier.value(name));
        }
        QProcess program;
        f.connection.reset();
        f.db.release();
        startRun(program, f, f.db.location(), 1, out.path(), home.path(), QStringLiteral("no"));
        QByteArray output;
        if (c.signal != 0) {
            // The signal comes once the run has asked its last question.
            while (!output.contains(kRestosQuestion.toUtf8()) && program.waitForReadyRead(60000))
                output += program.readAllStandardOutput();
            ASSERT_TRUE(output.contains(kRestosQuestion.toUtf8())) << output.toStdString();
            ASSERT_EQ(::kill(pid_t(program.processId()), c.signal), 0);
        }
        ASSERT_TRUE(program.waitForFinished(120000));
        output += program.readAllStandardOutput();
        EXPECT_EQ(program.exitCode(), c.exitCode) << output.toStdString();
        EXPECT_TRUE(QString::fromUtf8(output).split('\n').contains(QString::fromUtf8(c.said)))
            << output.toStdString();
        QStringList expected = earlier.keys();
        expected.sort();
        // Beside them only the report the restos check printed.
        QStringList present = QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        present.removeAll("201001012012RelRestos.pdf");
        EXPECT_EQ(present, expected);
        for (auto it = earlier.cbegin(); it != earlier.cend(); ++it) {
            QFile file(QDir(out.path()).filePath(it.key()));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), it.value()) << it.key().toStdString();
        }
        EXPECT_EQ(f.db.connect()->scalar("SELECT DT_INSERIR FROM DESCON").toDate(),
                  QDate(2012, 5, 5));
    }
}

// The payment-order check's report, which the headless run saves into its output folder
// while the checks run, over the report of an earlier run: a run that then fails (a folder
// at the name of one of its files) keeps its files' earlier set and says that the report
// was written all the same; a run killed at the report's last rename leaves no file of a
// visible name of its own, and the next run leaves its report in place and nothing hidden,
// or, when its checks find the orders mended and print no report, the earlier report back.
TEST(GeneratorPreconditions, HeadlessReportOfACheckIsSaidWrittenAndNeverLeftHalfPlaced)
{
    const struct {
        const char *name;
        bool folderAtAFile;
        bool killedAtTheReport;
        bool mendedBeforeTheNextRun;
    } cases[] = {
        {"a run that fails after the report", true, false, false},
        {"a run killed at the report's last rename, then a run", false, true, false},
        {"a run killed at the report's last rename, then a run without the report", false, true,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Checks f;
        for (const char *sql : kTwoCheques)
            f.db.exec(QString::fromUtf8(sql));
        QTemporaryDir out, home;
        const QString report = QDir(out.path()).filePath("201001032012ppReport.pdf");
        {
            QFile earlier(report);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("the report of an earlier run");
        }
        const QString blocked =
            QDir(out.path()).filePath("201001032012" + run_order::fileSlots().constFirst().name);
        if (c.folderAtAFile) {
            ASSERT_TRUE(QDir().mkdir(blocked));
        }
        f.connection.reset();
        f.db.release();
        QProcess program;
        if (c.killedAtTheReport) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("TCEPI_HOME", home.path());
            preload(env, TCEPI_SIGNAL_AT_RENAME);
            env.insert("SIGNAL_AT_RENAME_TARGET", "ppReport.pdf");
            env.insert("SIGNAL_AT_RENAME_NUMBER", QString::number(SIGKILL));
            program.setProcessEnvironment(env);
            program.start(QStringLiteral(TCEPI_SAGRES_GENERATE),
                          {"--db", f.db.location(), "--month", "3", "--out", out.path(),
                           "--unit", "201001", "--tables", f.tables.path(), "--answer", "no"});
        } else {
            startRun(program, f, f.db.location(), 3, out.path(), home.path(), "no");
        }
        ASSERT_TRUE(program.waitForFinished(120000));
        QString output = QString::fromUtf8(program.readAllStandardOutput());
        if (c.folderAtAFile) {
            EXPECT_EQ(program.exitCode(), 3) << output.toStdString();
            EXPECT_TRUE(output.contains("report " + report + "\n")) << output.toStdString();
            EXPECT_TRUE(output.contains(blocked)) << output.toStdString();
            EXPECT_TRUE(output.contains(
                "\n" + GeneratorRun::kRunFilesKept + "\n" + GeneratorRun::kReportsSaved.arg(report) +
                "\n"))
                << output.toStdString();
            EXPECT_FALSE(output.contains("Nenhum arquivo da pasta foi alterado"))
                << output.toStdString();
            EXPECT_TRUE(QDir(out.path())
                            .entryList({"201001032012*"}, QDir::Files | QDir::Hidden)
                            .filter(QRegularExpression("\\.txt")).isEmpty());
        } else {
            EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << output.toStdString();
            // No file of the report's visible name beside it but the report itself.
            EXPECT_TRUE(QDir(out.path())
                            .entryList({"*ppReport.pdf?*"}, QDir::AllEntries)
                            .isEmpty())
                << QDir(out.path()).entryList(QDir::AllEntries).join(' ').toStdString();
            if (c.mendedBeforeTheNextRun) {
                f.db.exec("DELETE FROM RATEIO_PAGAMENTO WHERE ID = 2");
                f.db.release();
            }
            QProcess next;
            startRun(next, f, f.db.location(), 3, out.path(), home.path(), "no");
            ASSERT_TRUE(next.waitForFinished(120000));
            output = QString::fromUtf8(next.readAllStandardOutput());
            EXPECT_EQ(next.exitCode(), 0) << output.toStdString();
            EXPECT_EQ(output.contains("report " + report + "\n"), !c.mendedBeforeTheNextRun)
                << output.toStdString();
            EXPECT_EQ(QDir(out.path()).entryList({"*ppReport*"}, QDir::AllEntries | QDir::Hidden),
                      QStringList{"201001032012ppReport.pdf"});
            EXPECT_TRUE(QDir(out.path())
                            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                            .filter(QRegularExpression("^\\."))
                            .isEmpty())
                << QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden).join(' ').toStdString();
        }
        QFile written(report);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        if (c.mendedBeforeTheNextRun)
            EXPECT_EQ(written.readAll(), "the report of an earlier run");
        else
            EXPECT_TRUE(written.readAll().startsWith("%PDF"));
    }
}
