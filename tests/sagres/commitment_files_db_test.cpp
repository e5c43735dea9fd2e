/*
 * Checks the commitment file written from a test database. insertCommitments fills the tables that
 * a commitment row joins. writeSubElements writes the court's sub-element table as a
 * client-dataset XML file into the table folder. SagresRun::writeFiles then runs the empenhos
 * declaration for March 2012. The parameterised test compares every line of Empenhos.txt and every
 * error-log row once for each number format in kFormats, and the second test leaves the table out
 * to show the sub-element written unchecked.
 */
#include "database/client_dataset_xml.h"
#include "database/court_table.h"
#include "records/db_row_source.h"
#include "records/error_log.h"
#include "records/sagres_run.h"
#include "sagres/commitment_files.h"
#include "support/fake_run.h"
#include "support/test_database.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Six zeros that open and close each expected line.
const QByteArray kFrame = "000000";

// Commitments of March 2012 that show each rule of the commitment record: the bidding
// number and modality, the commitment type, the creditor document, the authoriser, the
// history and the sub-element checked against the court's table; and the ones an inner
// join would lose (no supplier, no application link, no category).
void insertCommitments(TestDatabase &db)
{
    // CODAUDESP 201001 is the run's unit, and it also opens the reporter's last status.
    db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', 201001)");
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES "
            "('02', '001', '01', '0200101', 'SAUDE', 2001)");
    // Function 10, subfunction 301, program 0012 and project 2001 reappear in every expected
    // classification.
    const QString line = "INSERT INTO DESDIS (FICHA, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
                         "EMPRESA, EXTRA) VALUES (?, ?, '10', '301', '0012', '2001', 1, ?)";
    db.exec(line, {10, "0200101", "N"});
    db.exec(line, {13, "0900101", "N"}); // no budget unit row: no court code, no authoriser
    db.exec(line, {14, "0200101", "S"}); // extra-budgetary: not a commitment of the file
    db.exec("INSERT INTO DESFOR (CODIF, INSMF, NOME) VALUES (1, '123.456.789-09', 'JOSÉ')");
    // Supplier 2 has no document; the log keeps one "2|CPF/CNPJ DO CREDOR INVALIDO" row although
    // commitments 1234567 and 55 both name it.
    db.exec("INSERT INTO DESFOR (CODIF, INSMF, NOME) VALUES (2, NULL, 'SEM DOCUMENTO')");
    // Link 100 of group 001 maps to the court's code "13", which each expected line carries just
    // before the authoriser's CPF.
    db.exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('001', '100', "
            "'13')");
    const QString category =
        "INSERT INTO TABCATEC (CATEC, ELEMENTO, DESDOBRO, NOME, COD_TCE) VALUES (?, ?, ?, 'X', ?)";
    // The court code of 3.3.90.39.00 carries the sub-element, so commitment 123456 is expected
    // with "001".
    db.exec(category, {"3.3.90.39.00", "39", "00", "3.3.90.39.001"}); // sub-element in the code
    db.exec(category, {"3.3.90.30.00", "30", "00", QVariant()});
    db.exec(category, {"3.3.90.30.07", "30", "07", QVariant()});
    db.exec(category, {"3.3.90.36.05", "36", "05", QVariant()});
    // A code made only of separators gives commitment 55 a sub-element of "000".
    db.exec(category, {"3.1.90.11.00", "11", "00", " . .  .  ."}); // the empty mask
    // The authoriser of unit 2001, registered with leading zeros, and a later one.
    db.exec("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (1, '111.222.333-44', "
            "'ANA')");
    db.exec("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (2, '999.999.999-99', "
            "'BIA')");
    db.exec("INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (1, 1, '02001')");
    db.exec("INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (2, 2, '2001')");

    const QString commitment =
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, VINGRUPO, VINCODIGO, "
        "CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, LICIT, PROCLIC, TPEM, PRODU) "
        "VALUES (?, ?, ?, ?, ?, ?, '001', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const auto march = [](int day) { return QDateTime(QDate(2012, 3, day), QTime(0, 0)); };
    // Exactly 50 characters, so commitments with this history log no short-history row; on
    // writing, accents are dropped and letters upper-cased.
    const QString fifty = QString("Serviço de manutenção predial da unidade de saúde!");
    // Bidding "12/09" is expected as "000122009", the value "1000.00" as "0000000001000,00" and
    // the date as "05032012".
    db.exec(commitment, {1, 123456, 10, 1, march(5), "1000.00", "100", "3.3.90.39.00", "3", "3",
                         "90", "39", "00", QString("PREGÃO PRESENCIAL"), "12/09", "OR",
                         QString("Aquisição de material")});
    db.exec(commitment, {2, 1234567, 10, 2, march(6), "25.10", "100", "3.3.90.30.00", "3", "3",
                         "90", "30", "00", "DISPENSA", "7", "GL", fifty});
    db.exec(commitment, {3, 20120345, 10, 1, march(7), "3.00", "100", "3.3.90.36.05", "3", "3",
                         "90", "36", "05", "CONVITE", "45/2012", "EX", fifty});
    db.exec(commitment, {4, 55, 13, 2, march(8), "4.00", "100", "3.1.90.11.00", "3", "1", "90",
                         "11", "00", QVariant(), QVariant(), "ES", QVariant()});
    db.exec(commitment, {5, 56, 10, 1, march(9), "5.00", "100", "3.3.90.30.07", "3", "3", "90",
                         "30", "07", "TOMADA", QVariant(), "AD", fifty});
    // Lost by an inner join: no supplier, no link, no category.
    db.exec(commitment, {6, 60, 10, 99, march(10), "6.00", "100", "3.3.90.30.00", "3", "3", "90",
                         "30", "00", QVariant(), QVariant(), "OR", fifty});
    db.exec(commitment, {7, 61, 10, 1, march(10), "7.00", "999", "3.3.90.30.00", "3", "3", "90",
                         "30", "00", QVariant(), QVariant(), "OR", fifty});
    db.exec(commitment, {8, 62, 10, 1, march(10), "8.00", "100", "9.9.99.99.99", "3", "3", "90",
                         "30", "00", QVariant(), QVariant(), "OR", fifty});
    // Not in the file: an annulment, another month, an extra-budgetary line.
    db.exec(commitment, {9, 63, 10, 1, march(11), "-1.00", "100", "3.3.90.30.00", "3", "3", "90",
                         "30", "00", QVariant(), QVariant(), "OR", fifty});
    db.exec(commitment, {10, 64, 10, 1, QDateTime(QDate(2012, 4, 1), QTime(0, 0)), "1.00", "100",
                         "3.3.90.30.00", "3", "3", "90", "30", "00", QVariant(), QVariant(), "OR",
                         fifty});
    db.exec(commitment, {11, 65, 14, 1, march(12), "1.00", "100", "3.3.90.30.00", "3", "3", "90",
                         "30", "00", QVariant(), QVariant(), "OR", fifty});
}

// The table holds elements 30, 11 and 39 only. Commitment 56 (element 30, DESDOBRO 07) is expected
// as "999" with no error, while 20120345 (element 36, DESDOBRO 05) is also written as "999" but
// logs that the sub-element is not valid.
void writeSubElements(const QString &folder)
{
    XmlPacket packet;
    packet.fields = {XmlPacketField("ELEMENTO", "string", 256), XmlPacketField("SUB", "string", 256),
                     XmlPacketField("DESCRICAO", "string", 256)};
    packet.rows = {{"30", "000", "MATERIAL DE CONSUMO"},
                   {"30", "999", "OUTROS MATERIAIS"},
                   {"11", "000", "VENCIMENTOS"},
                   {"39", "000", "SERVIÇOS"}};
    ClientDatasetXml::writeFile(QDir(folder).filePath(CourtTable::kSubElementsFile), packet);
}

// Expected seven-character NEMPG fields of commitments 123456, 1234567 and 20120345 for one value
// of tipoNempg.
struct NumberFormat {
    const char *format;
    QByteArray n123456, n1234567, n20120345;
};

// Lets gtest show a parameter by its format letter alone.
void PrintTo(const NumberFormat &n, std::ostream *out)
{
    *out << n.format;
}

// Under "P" and "M" the eight-digit 20120345 keeps its first seven digits and is logged as longer
// than the field; under "D" it is expected as "3452012" and no such row is expected.
const NumberFormat kFormats[] = {
    {"P", "0123456", "1234567", "2012034"},
    {"M", "0123456", "1234567", "2012034"},
    {"D", "0061234", "0123567", "3452012"},
};

class CommitmentFilesDb : public testing::TestWithParam<NumberFormat>
{
};

// Each format's letter becomes the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Formats, CommitmentFilesDb, testing::ValuesIn(kFormats),
                         [](const auto &info) { return std::string(info.param.format); });

QByteArray history(const QByteArray &text)
{
    // leftJustified pads with spaces to 510 bytes and leaves longer text whole.
    return text.leftJustified(510);
}

} // namespace

TEST_P(CommitmentFilesDb, EmpenhosOfMarch)
{
    const NumberFormat &n = GetParam();
    TestDatabase db;
    insertCommitments(db);
    QTemporaryDir out;
    QTemporaryDir tables;
    writeSubElements(tables.path());
    RunContext context = RunContext::forMonth(2012, 3);
    context.outputFolder = out.path();
    context.unit = "201001";
    context.tableFolder = tables.path();
    // The format letter is the only setting that differs between instances.
    context.tipoNempg = n.format;
    DbRowSource source(db.connection());
    ErrorLog log;
    RecordingReporter reporter;
    // Only the commitment file is written; the reporter keeps each status it is sent.
    const auto result =
        SagresRun::writeFiles({commitment_files::empenhos()}, context, source, log, reporter);
    ASSERT_EQ(result.outcome, SagresRun::Outcome::Completed) << result.error.toStdString();
    EXPECT_TRUE(result.anyData);

    // Classification of the ficha 10 row: "02001", then function, subfunction, program and
    // project, then six zeros.
    const QByteArray classification = "02001" "10" "301" "0012" "2001" "000000";
    const QByteArray fiftyText = "SERVICO DE MANUTENCAO PREDIAL DA UNIDADE DE SAUDE!";
    // Commitment 55 (ficha 13, no unit row) is expected with "00000" for the unit, zeros for the
    // authoriser, modality "09" and "NADA INFORMADO" for its missing history.
    const QList<QByteArray> expected = {
        // Ordered by number. The authoriser first registered for unit 2001 (as "02001").
        kFrame + "2012" + "00000" + "10" + "301" + "0012" + "2001" + "000000" + "3" + "1" +
            "90" + "11" + "000" + "09" + "         " + "0000055" + "2" + "08032012" +
            "0000000000004,00" + history("NADA INFORMADO") + QByteArray(14, '0') + "6" +
            "         " + "13" + QByteArray(11, '0') + kFrame,
        kFrame + "2012" + classification + "3" + "3" + "90" + "30" + "999" + "02" +
            "000000000" + "0000056" + "1" + "09032012" + "0000000000005,00" +
            history(fiftyText) + "00012345678909" + "3" + "000000000" + "13" + "11122233344" +
            kFrame,
        kFrame + "2012" + classification + "3" + "3" + "90" + "39" + "001" + "00" +
            "000122009" + n.n123456 + "1" + "05032012" + "0000000001000,00" +
            history("AQUISICAO DE MATERIAL") + "00012345678909" + "1" + "000122009" + "13" +
            "11122233344" + kFrame,
        kFrame + "2012" + classification + "3" + "3" + "90" + "30" + "000" + "09" +
            "         " + n.n1234567 + "3" + "06032012" + "0000000000025,10" +
            history(fiftyText) + "00000000000002" + "3" + "         " + "13" + "11122233344" +
            kFrame,
        kFrame + "2012" + classification + "3" + "3" + "90" + "36" + "999" + "03" +
            "000000045" + n.n20120345 + " " + "07032012" + "0000000000003,00" +
            history(fiftyText) + "00012345678909" + "1" + "000000045" + "13" + "11122233344" +
            kFrame,
    };
    EXPECT_EQ(readLines(context.filePath("Empenhos.txt")), expected);

    QStringList errors;
    for (const ErrorLogRow &r : log.rows())
        errors.append(r.id + '|' + r.erro);
    // Compared in log order; the first row has an empty id and names a unit without an authoriser.
    QStringList expectedErrors = {
                  "|UNIDADE ORÇ. SEM ORDENADOR DE DESPESA",
                  "55|HISTÓRIO MENOR QUE 50 CARACTERES",
                  "60|EMPENHO SEM FORNECEDOR CADASTRADO - NÃO EXPORTADO",
                  "61|EMPENHO SEM VÍNCULO DE APLICAÇÃO CADASTRADO - NÃO EXPORTADO",
                  "62|EMPENHO SEM CATEGORIA ECONÔMICA CADASTRADA - NÃO EXPORTADO",
                  "123456|HISTÓRIO MENOR QUE 50 CARACTERES",
                  "2|CPF/CNPJ DO CREDOR INVALIDO",
                  "20120345|SUBELEMENTO INFORMADO NO EMPENHO - [3.3.90.36 (999) ] NÃO É VÁLIDO",
    };
    // A number of eight digits that the format leaves longer than its field is logged.
    if (n.n20120345 == "2012034")
        expectedErrors << "20120345 NEMPG|CÓDIGO 20120345 MAIOR QUE O CAMPO NEMPG (7 POSIÇÕES)";
    EXPECT_EQ(errors, expectedErrors);
    // The last status is the unit 201001, the month and year 032012, then the file name.
    EXPECT_EQ(reporter.statuses.last(), "201001032012Empenhos.txt:0");
}

TEST(CommitmentFilesDbTable, WithoutTheSubElementTableTheSubElementIsSentUnchecked)
{
    TestDatabase db;
    insertCommitments(db);
    QTemporaryDir out;
    RunContext context = RunContext::forMonth(2012, 3);
    context.outputFolder = out.path();
    context.tableFolder = out.path(); // no sub-element table there
    DbRowSource source(db.connection());
    ErrorLog log;
    RecordingReporter reporter;
    SagresRun::writeFiles({commitment_files::empenhos()}, context, source, log, reporter);
    const QList<QByteArray> lines = readLines(context.filePath("Empenhos.txt"));
    // The same five commitments are written; only the sub-element differs.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1].mid(40, 3), "007"); // "0" + DESDOBRO, not looked up
    EXPECT_EQ(lines[4].mid(40, 3), "005");
    // Without the table no sub-element check runs, so no SUBELEMENTO row may appear.
    for (const ErrorLogRow &r : log.rows())
        EXPECT_FALSE(r.erro.startsWith("SUBELEMENTO")) << r.erro.toStdString();
}
