/*
 * Tests the restos files: restos inscritos (written in January), annulments, payments and
 * withholdings of the month. It also tests the mapping from bidding text to modality digit.
 * insertRestos builds a 2011 budget with units, an authoriser, links, suppliers, categories,
 * budget lines, commitments of 2011 and one of 2012 with the same number. It adds March
 * annulments, payments on bank accounts across several months, and receipts on two revenue lines.
 * The tests write each file from that database through a FileFixture and compare whole records,
 * fields by offset, conditions and logged rows. A final test feeds a nearly all-NULL row to show
 * that a commitment without a date gets a blank year.
 */
#include "database/client_dataset_xml.h"
#include "database/court_table.h"
#include "records/db_row_source.h"
#include "sagres/restos_files.h"
#include "support/file_fixture.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace restos_files;

namespace
{

QDateTime at(int year, int month, int day)
{
    // Commitments and annulments store DATAE as a date-time at midnight.
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

// Restos of 2011 on the restos lines 50 (link 01/001) and 51 (a link missing from the
// register), with their payments, annulments and withholdings of 2012.
void insertRestos(TestDatabase &db)
{
    const QString unit = "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) "
                         "VALUES ('01', ?, '01', ?, 'Unidade', ?)";
    db.exec(unit, {"002", "02001", 2001});
    db.exec(unit, {"003", "03001", 3001});
    db.exec("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (1, '123.456.789-01', "
            "'JOSE')");
    // Only unit 2001 has an authoriser. Commitments on 03001 are written with a blank authoriser
    // CPF, and that unit is logged once as lacking one.
    db.exec("INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (1, 1, '2001')");
    db.exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('01', '001', "
            "'05')");
    db.exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('03', '001', "
            "NULL)");
    db.exec("INSERT INTO DESFOR (CODIF, INSMF, NOME) VALUES (10, '12.345.678/0001-90', 'A')");
    db.exec("INSERT INTO DESFOR (CODIF, INSMF, NOME) VALUES (11, NULL, 'B')");
    const QString category = "INSERT INTO TABCATEC (CATEC, ELEMENTO, DESDOBRO, NOME, COD_TCE) "
                             "VALUES (?, ?, '00', 'Categoria', ?)";
    // Only category 3.3.90.39.00 has a court code, 3.3.90.39.001, whose last three digits become
    // the record's sub-element. The other two categories fall back to 000 when no court table is
    // given.
    db.exec(category, {"3.3.90.39.00", "39", "3.3.90.39.001"});
    db.exec(category, {"3.1.90.11.00", "11", QVariant()});
    db.exec(category, {"3.3.90.30.00", "30", QVariant()});
    const QString line = "INSERT INTO DESDIS (FICHA, BALCO, EMPRESA, EXTRA, VINGRUPO, "
                         "VINCODIGO) VALUES (?, ?, ?, 'N', ?, ?)";
    db.exec(line, {50, "321101", 1, "01", "001"});
    db.exec(line, {51, "321102", 1, "02", "009"});
    db.exec(line, {52, "333903", 2, "01", "001"});

    const QString commitment =
        "INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, FICHA, CODIF, DATAE, VADEM, VAPAG, DTPAG, "
        "SUBEM, TPEM, CATEC_ANT, CODLO_ANT, CFPRO_ANT, LICIT, PROCLIC, PRODU, VINGRUPO, "
        "VINCODIGO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // Commitment 1 (1000, 400 paid in 2011, a FIX_LIQUIDACAO of 1000) is written with 600,00 and
    // then 0,00. Commitment 2 (500, nothing paid or liquidated) is written with 0,00 and then
    // 500,00.
    db.exec(commitment,
            {1, QVariant(), 15, 50, 10, at(2011, 5, 10), "1000.00", "400.00", QDate(2011, 7, 1),
             "OR", "3.3.90.39.00", "02001", "10.301.0012.2001", "PREGAO PRESENCIAL", "12/11",
             QString("Serviço de limpeza\r\nlote 2"), "01", "001"});
    db.exec(commitment, {2, QVariant(), 16, 50, 11, at(2011, 8, 20), "500.00", QVariant(),
                         QVariant(), "EX", "3.1.90.11.00", "03001", "04.122.0002",
                         "DISPENSA DE LICITACAO", "", QVariant(), "03", "001"});
    // Commitments 3 to 6 each hit one case: an unknown unit (99001), an unknown supplier (99), a
    // line without link, and a category without court code.
    db.exec(commitment, {3, QVariant(), 17, 50, 11, at(2011, 12, 1), "300.00", QVariant(),
                         QVariant(), "OR", "3.3.90.39.00", "99001", "10.301.0012.2001",
                         "INEXIGIBILIDADE", "45/2011", "Obra", "01", "001"});
    db.exec(commitment,
            {4, QVariant(), 18, 50, 99, at(2011, 3, 1), "80.00", QVariant(), QVariant(), "OR",
             "3.3.90.39.00", "02001", "10.301.0012.2001", "", "", "Sem fornecedor", "01", "001"});
    db.exec(commitment,
            {5, QVariant(), 19, 51, 10, at(2011, 3, 2), "70.00", QVariant(), QVariant(), "OR",
             "3.3.90.39.00", "02001", "10.301.0012.2001", "", "", "Sem vinculo", "01", "001"});
    db.exec(commitment,
            {6, QVariant(), 20, 50, 10, at(2011, 4, 4), "40.00", QVariant(), QVariant(), "OR",
             "3.3.90.30.00", "02001", "10.301.0012.2001", "", "", "Material", "01", "001"});
    // A commitment of 2012 under the same number: its history is not the resto's.
    db.exec(commitment, {100, QVariant(), 15, 52, 10, at(2012, 1, 5), "10.00", QVariant(),
                         QVariant(), "OR", QVariant(), QVariant(), QVariant(), "", "",
                         "Outro empenho de mesmo numero", "01", "001"});
    // Annulments of March: two of restos, one of an ordinary commitment.
    db.exec(commitment,
            {20, 2, 2, 50, 11, at(2012, 3, 15), "-300.00", QVariant(), QVariant(), "OR", QVariant(),
             "03001", QVariant(), "", "", QString("Cancelamento\r\nparcial"), "03", "001"});
    db.exec(commitment, {21, 1, 3, 50, 10, at(2012, 3, 20), "-100.00", QVariant(), QVariant(), "OR",
                         QVariant(), "02001", QVariant(), "", "", QVariant(), "01", "001"});
    db.exec(commitment, {22, 100, 4, 52, 10, at(2012, 3, 21), "-5.00", QVariant(), QVariant(), "OR",
                         QVariant(), QVariant(), QVariant(), "", "", "Comum", "01", "001"});
    db.exec("INSERT INTO FIX_LIQUIDACAO (PKEMP, NUMSUB, DATAE, VADEM) VALUES (1, 1, "
            "'2011-06-01', 1000.00)");

    const QString account = "INSERT INTO DESCON (CONTA, BANCO, BALCO, EMPRESA, CLASSPI) VALUES "
                            "(?, ?, ?, 1, ?)";
    db.exec(account, {"1001", "001", "311201", "3"});
    db.exec(account, {"CX-01", "000", "311101", "1"});
    const QString payment = "INSERT INTO RATEIO_PAGAMENTO (ID, PKEMP, NEMPG, DTLAN, CONTA, CHEQN, "
                            "VALOR) VALUES (?, ?, ?, ?, ?, ?, ?)";
    // March payments 501, 502 and 505 are on account 1001. Payment 504 is on account 7777, which
    // DESCON lacks, so it is logged and not written. Payments 506 (February) and 507 (January)
    // show up only in their own month's file.
    db.exec(payment, {501, 1, 15, QDate(2012, 3, 10), "1001", "000123", "550.00"});
    db.exec(payment, {502, 1, 15, QDate(2012, 3, 10), "1001", "DESCONTO", "50.00"});
    db.exec(payment, {503, 2, 16, QDate(2012, 3, 12), "CX-01", "", "200.00"});
    db.exec(payment, {504, 1, 15, QDate(2012, 3, 11), "7777", "000125", "1.00"});
    db.exec(payment, {505, 1, 15, QDate(2012, 3, 25), "1001", "000124", "-20.00"});
    db.exec(payment, {506, 1, 15, QDate(2012, 2, 25), "1001", "000099", "9.00"});
    db.exec(payment, {507, 1, 15, QDate(2012, 1, 20), "1001", "000100", "100.00"});

    const QString revenue = "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA) VALUES (?, ?, 1, "
                            "'S')";
    db.exec(revenue, {60, "1113.05.00.00"});
    db.exec(revenue, {61, "0001.02"});
    const QString receipt = "INSERT INTO RECEIT (FICHA, PKEMP, DTLAN, VAREC) VALUES (?, ?, ?, ?)";
    db.exec(receipt, {60, 1, QDate(2012, 3, 10), "30.00"});
    db.exec(receipt, {60, 1, QDate(2012, 3, 10), "20.00"});
    db.exec(receipt, {61, 2, QDate(2012, 3, 12), "10.00"});
    db.exec(receipt, {61, 2, QDate(2012, 2, 12), "99.00"});
}

} // namespace

TEST(RestosFiles, BiddingModalityOfRestos)
{
    // Text in a different case or an empty string gives 9, so "pregao" is not recognised. Longer
    // texts beginning with a listed word map the same way: "PREGAO PRESENCIAL" gives 0 in the
    // January record.
    const std::pair<const char *, const char *> modalities[] = {
        {"PREGAO", "0"},   {"CONCORRENCIA", "1"}, {"TOMADA DE PRECOS", "2"},
        {"CONVITE", "3"},  {"CONCURSO", "4"},     {"LEILAO", "5"},
        {"DISPENSA", "6"}, {"INEXIGIVEL", "8"},   {"pregao", "9"},
        {"", "9"},
    };
    for (const auto &[licit, expected] : modalities)
        EXPECT_EQ(biddingModality(licit), QString(expected)) << licit;
}

TEST(RestosFiles, RestosInscritosInJanuary)
{
    TestDatabase db;
    insertRestos(db);
    DbRowSource source(db.connection());
    FileFixture january(1);
    EXPECT_EQ(january.write(restosInscritos(), source).condition, FileCondition::Errors);
    const QByteArray first = "000000"
                             "2011"
                             "02001"
                             "10"
                             "301"
                             "0012"
                             "2001"
                             "000000"
                             "3"
                             "3"
                             "90"
                             "39"
                             "001"
                             "0 "
                             "000122011"
                             "0000015"
                             "1"
                             "10052011"
                             "0000000001000,00" +
                             QByteArray("SERVICO DE LIMPEZALOTE 2").leftJustified(510) +
                             "12345678000190"
                             "1"
                             "05"
                             "0000000000600,00"
                             "0000000000000,00"
                             "12345678901"
                             "000122011"
                             "00000000"
                             "000000";
    const QByteArray second = "000000"
                              "2011"
                              "03001"
                              "04"
                              "122"
                              "0002"
                              "0000"
                              "000000"
                              "3"
                              "1"
                              "90"
                              "11"
                              "000"
                              "6 "
                              "000000000"
                              "0000016"
                              "1"
                              "20082011"
                              "0000000000500,00" +
                              QByteArray(510, ' ') +
                              "00000000000000"
                              "6"
                              "05"
                              "0000000000000,00"
                              "0000000000500,00" +
                              QByteArray(11, ' ') + QByteArray(9, ' ') +
                              "00000000"
                              "000000";
    const QList<QByteArray> lines = january.lines(restosInscritos());
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], first);
    EXPECT_EQ(lines[1], second);
    // The invalid unit: no unit code nor authoriser, the supplier code as creditor, the
    // bidding number of an unenforceable bidding in both fields.
    EXPECT_EQ(lines[2].mid(10, 5), "00000");
    EXPECT_EQ(lines[2].mid(43, 11), "8 000000045");
    EXPECT_EQ(lines[2].mid(596, 14), "00000000000011");
    EXPECT_EQ(lines[2].mid(645, 20), QByteArray(11, ' ') + "000000045");
    // Without the court's sub-element table, "0" and the category's own sub-element.
    EXPECT_EQ(lines[3].mid(40, 3), "000");
    for (const QByteArray &line : lines)
        EXPECT_EQ(line.size(), 679);
    EXPECT_EQ(january.errors(),
              QStringList({"3001|UNIDADE ORÇ. SEM ORDENADOR DE DESPESA",
                           "16|EMPENHO - FUNCAO, SUB, PROG,PROJATIV IVALIDO",
                           "17/1|EMPENHO/ENTIDADE - UNIDADE ORÇAMENTÁRIA INVÁLIDA",
                           "18/1|EMPENHO SEM FORNECEDOR CADASTRADO - NÃO EXPORTADO",
                           "19/1|EMPENHO SEM VÍNCULO DE APLICAÇÃO CADASTRADO - NÃO EXPORTADO"}));
    for (const ErrorLogRow &row : january.log.rows()) {
        // Each row logged by this file carries sequence 22 and type RESTOSINSCRITOS.
        EXPECT_EQ(row.seq, 22);
        EXPECT_EQ(row.tipo, "RESTOSINSCRITOS");
    }

    FileFixture single(1);
    single.context.consolidated = false;
    single.context.entity = 2;
    EXPECT_EQ(single.write(restosInscritos(), source).condition, FileCondition::NoInformation);
}

TEST(RestosFiles, RestosInscritosChecksSubElementsAgainstTheCourtTable)
{
    TestDatabase db;
    insertRestos(db);
    DbRowSource source(db.connection());
    FileFixture january(1);
    january.context.tableFolder = january.dir.filePath("TABDEF");
    QDir().mkpath(january.context.tableFolder);
    XmlPacket table;
    table.fields = {XmlPacketField{"ELEMENTO", "string", 256}, XmlPacketField{"SUB", "string", 256},
                    XmlPacketField{"DESCRICAO", "string", 256}};
    // The table lists sub-element 999 for element 11 and 001 for element 39. Element 30 has no
    // row, which covers the logged case.
    table.rows = {{QString("11"), QString("999"), QString("OUTRAS")},
                  {QString("39"), QString("001"), QString("LIMPEZA")}};
    ClientDatasetXml::writeFile(
        QDir(january.context.tableFolder).filePath(CourtTable::kSubElementsFile), table);
    january.write(restosInscritos(), source);
    const QList<QByteArray> lines = january.lines(restosInscritos());
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].mid(40, 3), "001"); // the category's court code, unchecked
    EXPECT_EQ(lines[1].mid(40, 3), "999"); // 11/000 absent, the element's 999 row
    EXPECT_EQ(lines[3].mid(40, 3), "999"); // 30/000 absent and no 999 row: logged
    EXPECT_TRUE(january.errors().contains(
        QString("20|SUBELEMENTO INFORMADO NO EMPENHO - [3.3.90.30 (999) ] NÃO É VÁLIDO")));
}

TEST(RestosFiles, RestosInscritosOutsideJanuaryIsEmptyAndWritten)
{
    // Outside January the file is still created, but it is empty, reports Written and logs
    // nothing.
    TestDatabase db;
    insertRestos(db);
    DbRowSource source(db.connection());
    FileFixture march(3);
    EXPECT_EQ(march.write(restosInscritos(), source).condition, FileCondition::Written);
    EXPECT_TRUE(QFile::exists(march.context.filePath("RestosInscritos.txt")));
    EXPECT_TRUE(readAll(march.context.filePath("RestosInscritos.txt")).isEmpty());
    EXPECT_TRUE(march.errors().isEmpty());
}

TEST(RestosFiles, AnnulmentsPaymentsAndWithholdingsOfTheMonth)
{
    TestDatabase db;
    insertRestos(db);
    DbRowSource source(db.connection());
    FileFixture march(3);

    EXPECT_EQ(march.write(estornoRestos(), source).condition, FileCondition::Written);
    // Each annulment record has 6 zeros, the restos year, the annulment's unit, the annulled
    // commitment's number and the annulment's own number. Then come its date, the value without
    // sign and the history (120, with CR/LF removed), or "NAO INFORMADO" when it is NULL. The
    // record ends with "0" and zeros.
    EXPECT_EQ(march.lines(estornoRestos()),
              (QList<QByteArray>{"000000"
                                 "2011"
                                 "03001"
                                 "0000016"
                                 "0000002"
                                 "15032012"
                                 "0000000000300,00" +
                                     QByteArray("CANCELAMENTOPARCIAL").leftJustified(120) +
                                     "0"
                                     "000000",
                                 "000000"
                                 "2011"
                                 "02001"
                                 "0000015"
                                 "0000003"
                                 "20032012"
                                 "0000000000100,00" +
                                     QByteArray("NAO INFORMADO").leftJustified(120) +
                                     "0"
                                     "000000"}));

    EXPECT_EQ(march.write(pagamentosRestos(), source).condition, FileCondition::Errors);
    // A payment record is built from the given unit, commitment number, payment ID, date and
    // value, plus the account padded to 12 digits and a 6-character cheque. The link and the
    // account's CLASSPI are added, between fixed zero fields.
    const auto payment = [](const char *unit, const char *nempg, const char *id, const char *date,
                            const char *value, const char *conta, const char *cheque,
                            const char *link, const char *classe) {
        return QByteArray("000000") + "2011" + unit + nempg + id + date + value + conta + cheque +
               "00000000000" + "000" + "000000" + "000000000000" + link + classe + "000000";
    };
    // Payment 505's value keeps its sign at the front, as -000000000020,00. "DESCONTO" is cut to
    // DESCON, and an empty cheque becomes 000000. The account "CX-01" is written as twelve zeros.
    // Payment 503 carries link 00 and class 1.
    EXPECT_EQ(march.lines(pagamentosRestos()),
              (QList<QByteArray>{
                  payment("02001", "0000015", "0000501", "10032012", "0000000000550,00",
                          "000000001001", "000123", "05", "3"),
                  payment("02001", "0000015", "0000502", "10032012", "0000000000050,00",
                          "000000001001", "DESCON", "05", "3"),
                  payment("02001", "0000015", "0000505", "25032012", "-000000000020,00",
                          "000000001001", "000124", "05", "3"),
                  payment("03001", "0000016", "0000503", "12032012", "0000000000200,00",
                          "000000000000", "000000", "00", "1"),
              }));
    EXPECT_EQ(
        march.errors(),
        QStringList{"15/504|PAGAMENTO DE RESTOS SEM CONTA BANCÁRIA CADASTRADA - NÃO EXPORTADO"});

    EXPECT_EQ(march.write(retencaoRestos(), source).condition, FileCondition::Written);
    EXPECT_EQ(march.lines(retencaoRestos()), (QList<QByteArray>{"000000"
                                                                "2011"
                                                                "02001"
                                                                "0000015"
                                                                "0000502"
                                                                "0000000000050,00"
                                                                "01"
                                                                "000000",
                                                                "000000"
                                                                "2011"
                                                                "03001"
                                                                "0000016"
                                                                "0000000"
                                                                "0000000000010,00"
                                                                "05"
                                                                "000000"}));

    // January: one payment; no annulment nor withholding.
    FileFixture january(1);
    // In January only payment 507 falls in the month. No annulment or withholding exists in
    // January, so those two files report NoInformation.
    EXPECT_EQ(january.write(pagamentosRestos(), source).condition, FileCondition::Written);
    EXPECT_EQ(january.lines(pagamentosRestos()),
              QList<QByteArray>{payment("02001", "0000015", "0000507", "20012012",
                                        "0000000000100,00", "000000001001", "000100", "05", "3")});
    EXPECT_EQ(january.write(estornoRestos(), source).condition, FileCondition::NoInformation);
    EXPECT_EQ(january.write(retencaoRestos(), source).condition, FileCondition::NoInformation);

    // Another entity's budget lines: nothing.
    FileFixture single(3);
    single.context.consolidated = false;
    single.context.entity = 2;
    for (const FileDeclaration &file : {estornoRestos(), pagamentosRestos(), retencaoRestos()})
        EXPECT_EQ(single.write(file, source).condition, FileCondition::NoInformation);
}

// A commitment without a date has no year either: its year is blank, as its date fields
// are, in every restos file (no year the database does not hold).
TEST(RestosFiles, ACommitmentWithoutADateHasABlankYear)
{
    const FileDeclaration files[] = {restosInscritos(), estornoRestos(), pagamentosRestos(),
                                     retencaoRestos()};
    for (const FileDeclaration &file : files) {
        SCOPED_TRACE(file.name.toStdString());
        // Every column is NULL except NEMPG, which is 15. The row is answered for any query
        // containing "SELECT", and the fixture's own source supplies it.
        QVariantList values;
        for (const QString &column : file.columns)
            values.append(column == QLatin1String("NEMPG") ? QVariant(15) : QVariant());
        FileFixture january(1);
        january.source.answer("SELECT", {QueryRow(file.columns, values)});
        january.write(file);
        const QList<QByteArray> lines = january.lines(file);
        ASSERT_EQ(lines.size(), 1);
        // Offset 6 is the year right after the 6-zero head, and it is left blank instead of being
        // filled with zeros.
        EXPECT_EQ(lines[0].mid(6, 4), "    ");
    }
}
