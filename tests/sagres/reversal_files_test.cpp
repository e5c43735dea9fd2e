/*
 * Checks the reversal files against a small database that insertReversals fills before each test,
 * along with the restos liquidation file. Each test writes one file declaration through
 * ReversalFixture::write, which reads rows with a fresh DbRowSource and returns the lines the
 * FileFixture kept. reversal and restosLiquidation build the fixed-width lines the tests expect.
 * The fixture's errors and log hold the problems found per record, as "EMPENHO: n  PARCELA:
 * m|reason". The last tests check that dropped-record texts agree between two files and that
 * another entity or an empty month writes nothing.
 */
#include "records/db_row_source.h"
#include "sagres/restos_files.h"
#include "sagres/reversal_files.h"
#include "support/file_fixture.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace
{

// Padded with spaces to 150 bytes so that every expected reversal line keeps the record's fixed
// width whatever the text.
const QByteArray kMotivo = QByteArray("NADA INFORMADO").leftJustified(150);

// Builds an expected reversal line. The parcela argument carries NUMSUB in most files but the
// allocation ID in the restos payment file, and value is zero-padded with a comma decimal and a
// leading minus when negative.
QByteArray reversal(const char *year, const char *unit, const char *nempg, const char *parcela,
                    const char *date, const char *value)
{
    return QByteArray("000000") + year + unit + nempg + parcela + date + value + kMotivo + "000000";
}

// Builds an expected restos liquidation line for unit 02001 of 2012, instalment 1. invoice is the
// whole invoice block, 28 bytes in both uses ("1" + 20 + 5 + 2, or "9" + 27 blanks).
QByteArray restosLiquidation(const char *nempg, const char *date, const char *value,
                             const QByteArray &invoice)
{
    return QByteArray("000000"
                      "2012"
                      "02001") +
           nempg + "0000001" + date + value + invoice + "000000";
}

// Commitments 10 to 13 use FICHA 1, 20 to 22 use FICHA 2 (restos), 30 uses FICHA 3 and 40 uses
// FICHA 4. The expected lines and error texts name the NEMPG, so PKEMP 10 appears as 15, PKEMP 20
// as 7 and PKEMP 21 as 8.
void insertReversals(TestDatabase &db)
{
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES "
            "('01', '002', '01', '02001', 'SAUDE', 2001)");
    const QString line =
        "INSERT INTO DESDIS (FICHA, EXTRA, BALCO, CODLO, EMPRESA) VALUES (?, ?, ?, "
        "?, 1)";
    db.exec(line, {1, "N", "333901", "02001"}); // a line of the year
    db.exec(line, {2, "S", "321102", "02001"}); // restos a pagar
    // FICHA 3 has no unit, so commitment 30's reversal comes out with unit 00000, ahead of the
    // 02001 line in the year's liquidation reversals.
    db.exec(line, {3, "N", QVariant(), QVariant()});
    db.exec(line, {4, "S", "211100", "02001"}); // extra-budgetary, not restos
    db.exec("INSERT INTO DESFOR (CODIF, NOME, UF) VALUES (1, 'FORNECEDOR', 'PI')");
    // Only link 01/001 exists, so the commitments with VINGRUPO 09 (12 and 22) lack their link.
    db.exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO) VALUES ('01', '001')");
    // One account number under two entities.
    db.exec("INSERT INTO DESCON (CONTA, BANCO, EMPRESA) VALUES ('1234', '001', 1)");
    // Although the account is found twice, the year's payment reversal of 12 March still sums to
    // 100,00, not twice that.
    db.exec("INSERT INTO DESCON (CONTA, BANCO, EMPRESA) VALUES ('1234', '001', 2)");
    const QString commitment = "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VINGRUPO, "
                               "VINCODIGO) VALUES (?, ?, ?, ?, ?, ?, '001')";
    const auto day = [](int year, int month, int d) {
        return QDateTime(QDate(year, month, d), QTime(0, 0));
    };
    db.exec(commitment, {10, 15, 1, 1, day(2012, 2, 10), "01"});
    db.exec(commitment, {11, 16, 1, 99, day(2012, 2, 11), "01"}); // supplier missing
    db.exec(commitment, {12, 18, 1, 1, day(2012, 2, 12), "09"});  // link missing
    db.exec(commitment, {20, 7, 2, 1, day(2011, 11, 5), "01"});
    db.exec(commitment, {21, 8, 2, 1, day(2011, 11, 6), "01"});
    db.exec(commitment, {22, 9, 2, 1, day(2011, 11, 7), "09"}); // restos, link missing
    db.exec(commitment, {13, 20, 1, 1, QVariant(), "01"});      // without a date
    db.exec(commitment, {30, 17, 3, 1, day(2012, 1, 5), "01"});
    db.exec(commitment, {40, 19, 4, 1, day(2012, 1, 6), "01"});

    const QString liquidation = "INSERT INTO FIX_LIQUIDACAO (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) "
                                "VALUES (?, ?, ?, ?, ?)";
    // A row with no NUMSUBA and a positive value is a liquidation; the reversal files take only
    // the negative rows with NUMSUBA 1.
    db.exec(liquidation, {10, 1, QVariant(), QDate(2012, 3, 2), "400.00"});
    // Two reversals of one day: 200.00 reversed, not each amount once per reversal.
    db.exec(liquidation, {10, 1, 1, QDate(2012, 3, 9), "-150.00"});
    db.exec(liquidation, {10, 1, 1, QDate(2012, 3, 9), "-50.00"});
    // Commitment 11 names supplier 99, which DESFOR lacks, so this row becomes an error instead of
    // a line.
    db.exec(liquidation, {11, 1, 1, QDate(2012, 3, 10), "-30.00"});
    db.exec(liquidation, {30, 1, 1, QDate(2012, 3, 15), "-10.00"});
    // Restos: liquidated in January and March, reversed on the 5th, liquidated again later.
    db.exec(liquidation, {20, 1, QVariant(), QDate(2012, 1, 20), "500.00"});
    db.exec(liquidation, {20, 1, QVariant(), QDate(2012, 3, 1), "100.00"});
    // Summed with the next row into the 100,00 line of 5 March; the row of 28 March stays a line
    // of its own, 5,00.
    db.exec(liquidation, {20, 1, 1, QDate(2012, 3, 5), "-80.00"});
    db.exec(liquidation, {20, 1, 1, QDate(2012, 3, 5), "-20.00"});
    db.exec(liquidation, {20, 1, QVariant(), QDate(2012, 3, 20), "50.00"});
    db.exec(liquidation, {20, 1, 1, QDate(2012, 3, 28), "-5.00"});
    // A reversal before any liquidation of its commitment.
    db.exec(liquidation, {21, 1, 1, QDate(2012, 3, 6), "-10.00"});
    db.exec(liquidation, {21, 1, QVariant(), QDate(2012, 3, 25), "70.00"});
    // A reversal of an instalment no liquidation row refers to.
    db.exec(liquidation, {21, 2, 1, QDate(2012, 3, 7), "-3.00"});
    const QString invoice = "INSERT INTO NOTA (PKEMP, NOTA, SERIE) VALUES (?, ?, ?)";
    // Texts without an invoice number sort before the numbers.
    db.exec(invoice, {20, "0", "1"});
    db.exec(invoice, {20, "ABC", "1"});
    db.exec(invoice, {20, "NF 0012", "1"});
    // The lowest number that passes, chosen over NF 0012; its series A and the supplier's UF PI
    // follow it in the invoice block.
    db.exec(invoice, {20, "NF 0005", "A"});
    db.exec(invoice, {20, "S/N", "1"});
    // Commitment 21's only invoice, 000, passes no invoice test, so its line carries "9" and
    // blanks instead.
    db.exec(invoice, {21, "000", "1"});

    const QString allocation = "INSERT INTO RATEIO_PAGAMENTO (ID, PKEMP, NEMPG, NUMSUB, DTLAN, "
                               "CONTA, VALOR) VALUES (?, ?, ?, 1, ?, ?, ?)";
    // Rows 100 and 101 share instalment and day, so the year's payment reversal file sums them to
    // one 100,00 line.
    db.exec(allocation, {100, 10, 15, QDate(2012, 3, 12), "1234", "-60.00"});
    db.exec(allocation, {101, 10, 15, QDate(2012, 3, 12), "1234", "-40.00"});
    db.exec(allocation, {102, 12, 18, QDate(2012, 3, 12), "1234", "-5.00"});
    db.exec(allocation, {103, 10, 15, QDate(2012, 3, 13), "9999", "-7.00"}); // no such account
    db.exec(allocation, {104, 40, 19, QDate(2012, 3, 13), "1234", "-9.00"});
    db.exec(allocation, {105, 10, 15, QDate(2012, 3, 13), "1234", "90.00"}); // a payment
    db.exec(allocation, {106, 13, 20, QDate(2012, 3, 14), "1234", "-3.00"});
    // In the restos payment reversals each allocation is its own line, with its ID in the
    // instalment field and its negative value kept.
    db.exec(allocation, {110, 20, 7, QDate(2012, 3, 15), "1234", "-25.50"});
    db.exec(allocation, {111, 20, 7, QDate(2012, 3, 15), "1234", "-4.50"});
    db.exec(allocation, {112, 21, 8, QDate(2012, 3, 16), "1234", "-1.00"});
    db.exec(allocation, {113, 22, 9, QDate(2012, 3, 17), "1234", "-2.00"});
    // With row 113 above, one of the two rows the restos payment reversal log holds.
    db.exec(allocation, {114, 20, 7, QDate(2012, 3, 18), "9999", "-1.50"});
}

// Every test starts from a database filled by insertReversals; r keeps the written lines, the
// errors and the log.
struct ReversalFixture : ::testing::Test {
    TestDatabase db;
    FileFixture r;

    void SetUp() override { insertReversals(db); }

    // Writes the declaration from the whole database through r; the errors and log stay on r for
    // the test to check.
    QList<QByteArray> write(const FileDeclaration &file)
    {
        DbRowSource source(db.connection());
        r.write(file, source);
        return r.lines(file);
    }
};

} // namespace

// The date of the liquidation rows whose NUMSUBA is the reversal's instalment (the
// reversals of the instalment themselves here, not the liquidation of 1 March before them);
// of several, the latest not after the reversal, so that each amount is sent once.
TEST_F(ReversalFixture, RestosLiquidationReversalsTakeOneDateOfTheirInstalment)
{
    EXPECT_EQ(
        write(reversal_files::liquidacaoRestoEstorno()),
        QList<QByteArray>(
            {reversal("2011", "02001", "0000007", "0000001", "05032012", "0000000000100,00"),
             reversal("2011", "02001", "0000007", "0000001", "28032012", "0000000000005,00"),
             reversal("2011", "02001", "0000008", "0000001", "06032012", "0000000000010,00"),
             reversal("2011", "02001", "0000008", "0000002", "        ", "0000000000003,00")}));
    // The missing date gives both the blank date above and this error, under NEMPG 8, instalment
    // 2.
    EXPECT_EQ(r.errors(), QStringList{QString("EMPENHO: 8  PARCELA: 2|ESTORNO SEM LIQUIDAÇÃO "
                                              "ANTERIOR: DATA DA LIQUIDAÇÃO NÃO ENCONTRADA")});
    ASSERT_FALSE(r.log.rows().isEmpty());
    EXPECT_EQ(r.log.rows().first().seq, 33);
}

TEST_F(ReversalFixture, LiquidationReversalsOfTheYearAreSummedOnce)
{
    EXPECT_EQ(
        write(reversal_files::liquidacaoEstorno()),
        QList<QByteArray>(
            {reversal("2012", "00000", "0000017", "0000001", "15032012", "0000000000010,00"),
             reversal("2012", "02001", "0000015", "0000001", "09032012", "0000000000200,00")}));
    EXPECT_EQ(r.errors(), QStringList{QString("EMPENHO: 16  PARCELA: 1|ESTORNO DE LIQUIDAÇÃO SEM "
                                              "FORNECEDOR CADASTRADO - NÃO EXPORTADO")});
    // The log rows carry the file's type name.
    EXPECT_EQ(r.log.rows().first().tipo, "LIQUIDACAO ESTORNO");
}

TEST_F(ReversalFixture, PaymentReversalsOfTheYearSummedPerInstalmentAndDay)
{
    // A commitment without a date: a blank year, no year the database does not hold.
    EXPECT_EQ(
        write(reversal_files::pagamentoEstorno()),
        QList<QByteArray>(
            {reversal("    ", "02001", "0000020", "0000001", "14032012", "0000000000003,00"),
             reversal("2012", "02001", "0000015", "0000001", "12032012", "0000000000100,00")}));
    // Errors come in this order: NEMPG 15's unknown account 9999 first, then NEMPG 18's missing
    // link.
    EXPECT_EQ(r.errors(),
              QStringList({QString("EMPENHO: 15  PARCELA: 1|ESTORNO DE PAGAMENTO SEM CONTA "
                                   "BANCÁRIA CADASTRADA - NÃO EXPORTADO"),
                           QString("EMPENHO: 18  PARCELA: 1|ESTORNO DE PAGAMENTO SEM VÍNCULO DE "
                                   "APLICAÇÃO CADASTRADO - NÃO EXPORTADO")}));
}

// An invoice that passes the invoice test wins over "0", "ABC" and "S/N"; of those that
// pass, the lowest.
TEST_F(ReversalFixture, RestosLiquidationsWithTheirLowestInvoiceNumber)
{
    // "1", then the invoice number padded to 20, the series padded to 5, and the supplier's UF.
    const QByteArray invoice = "1" + QByteArray("NF 0005").leftJustified(20) + "A    " + "PI";
    // Only the March liquidations appear; the January one of 500,00 does not, and no reversal row
    // does.
    EXPECT_EQ(
        write(reversal_files::liquidacaoResto()),
        QList<QByteArray>({restosLiquidation("0000007", "01032012", "0000000000100,00", invoice),
                           restosLiquidation("0000007", "20032012", "0000000000050,00", invoice),
                           restosLiquidation("0000008", "25032012", "0000000000070,00",
                                             "9" + QByteArray(27, ' '))}));
    EXPECT_TRUE(r.errors().isEmpty());
}

TEST_F(ReversalFixture, RestosPaymentReversalsOnePerAllocation)
{
    EXPECT_EQ(
        write(reversal_files::pagamentoRestoEstorno()),
        QList<QByteArray>(
            {reversal("2012", "02001", "0000007", "0000110", "15032012", "-000000000025,50"),
             reversal("2012", "02001", "0000007", "0000111", "15032012", "-000000000004,50"),
             reversal("2012", "02001", "0000008", "0000112", "16032012", "-000000000001,00")}));
    // Two log rows: allocation 113's missing link and 114's unknown account.
    ASSERT_EQ(r.log.rows().size(), 2);
    EXPECT_EQ(r.log.rows().first().tipo, "PAGAMENTOS RESTO ESTORNO");
}

// A payment of restos and its reversal that lack the same register row are dropped with the
// same words and the same solution, each under the name of its own record.
TEST_F(ReversalFixture, DroppedRecordTextsAreTheSameInEveryFile)
{
    // Uses its own log and fixture and writes through SagresFileWriter directly, so only this
    // file's records are collected, each as error|solution.
    const auto dropped = [this](const FileDeclaration &file) {
        ErrorLog log;
        FileFixture fixture;
        DbRowSource source(db.connection());
        SagresFileWriter::write(file, fixture.context, source, log, fixture.reporter);
        QStringList rows;
        for (const ErrorLogRow &row : log.rows())
            rows << row.erro + QLatin1Char('|') + row.solucao;
        return rows;
    };
    const QString link = "SEM VÍNCULO DE APLICAÇÃO CADASTRADO - NÃO EXPORTADO|INFORME NO MODULO "
                         "CONTAS MENU \"DESPESA\", 1-EMPENHOS";
    const QString account = "SEM CONTA BANCÁRIA CADASTRADA - NÃO EXPORTADO|INFORME NO MODULO "
                            "CONTAS MENU CONTAS CORRENTES, MANUTENCAO";
    // Both files give the account error before the link one, each prefixed with its own record
    // name.
    EXPECT_EQ(dropped(restos_files::pagamentosRestos()),
              QStringList({"PAGAMENTO DE RESTOS " + account, "PAGAMENTO DE RESTOS " + link}));
    EXPECT_EQ(dropped(reversal_files::pagamentoRestoEstorno()),
              QStringList({"ESTORNO DE PAGAMENTO DE RESTOS " + account,
                           "ESTORNO DE PAGAMENTO DE RESTOS " + link}));
}

TEST_F(ReversalFixture, OneEntityAndAnEmptyMonth)
{
    // With one entity chosen, entity 2 owns none of the DESDIS rows, which all have EMPRESA 1, so
    // the liquidation reversals come out empty.
    r.context.consolidated = false;
    r.context.entity = 2;
    EXPECT_TRUE(write(reversal_files::liquidacaoEstorno()).isEmpty());
    // A fixture for April, a month in which no row of the database falls, so every reversal file
    // must report no information.
    FileFixture april(4);
    DbRowSource source(db.connection());
    for (const FileDeclaration &file : reversal_files::all())
        EXPECT_EQ(april.write(file, source).condition, FileCondition::NoInformation)
            << file.name.toStdString();
}
