/*
 * Writes the expense and revenue files from a hand-built database and compares every byte of their
 * records with values worked out from the inserted rows. insertExpenses seeds one fixture for
 * every test. ExpenseRun wraps a March 2012 run of unit 201001 over that fixture; its sortedLines
 * makes comparisons independent of record order, and its errors flattens the log to 'seq|id|erro'.
 * The parameterised test repeats the expense files once for each number format in kFormats, whose
 * expected numbers are spliced into the record strings. The revenue tests run once; one of them
 * also narrows the run to entity 5 and moves it to January.
 */
#include "records/db_row_source.h"
#include "records/error_log.h"
#include "records/sagres_run.h"
#include "sagres/commitment_files.h"
#include "sagres/payment_files.h"
#include "sagres/revenue_files.h"
#include "support/fake_run.h"
#include "support/test_database.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{

// One budget unit (court code 2001) and a budget line without one; commitments of 6, 7 and
// 8 digits, their annulments, liquidations, payments by cheque, discount and cash, and
// withholdings; budget revenue and extra-budgetary movements; and the rows an inner join
// would lose: a supplier and a bank account that do not exist.
void insertExpenses(TestDatabase &db)
{
    // Entity 1 carries court code 201001, the unit every run here uses; entity 5 holds only
    // extra-budgetary lines, so the single-entity test can isolate it.
    db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', 201001)");
    db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (5, 'FUNDO', 201005)");
    // Court code 2001 is written zero-padded as '02001' in the unit field of the expected records
    // of files 15 to 18.
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES "
            "('02', '001', '01', '0200101', ?, 2001)",
            {QString("Secretaria de Saúde")});
    // Every budget line shares function, subfunction, programme and action; only FICHA, unit,
    // entity, the extra flag and the ledger account vary.
    const QString line = "INSERT INTO DESDIS (FICHA, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
                         "EMPRESA, EXTRA, BALCO) VALUES (?, ?, '10', '301', '0012', '2001', ?, ?, ?)";
    // FICHA 10 is the ordinary budget line used by commitments 1 and 4.
    db.exec(line, {10, "0200101", 1, "N", "33903900"});
    db.exec(line, {11, "0200101", 1, "N", "32110100"}); // restos a pagar
    // FICHA 12 is extra-budgetary in entity 5 with account 21120; its March payments sum to the
    // 100.00 record in DespesaExtra.
    db.exec(line, {12, QVariant(), 5, "S", "21120"});
    db.exec(line, {13, "0900101", 1, "N", QVariant()}); // a unit without a TABUNIDADE row
    // FICHA 14 is extra-budgetary in entity 1 with account 21130; its one negative payment gives
    // kind 2 with a magnitude of 30.00.
    db.exec(line, {14, QVariant(), 1, "S", "21130"});
    db.exec("INSERT INTO DESFOR (CODIF, INSMF, NOME) VALUES (1, '123.456.789-09', 'JOSÉ')");
    db.exec("INSERT INTO DESFOR (CODIF, INSMF, NOME) VALUES (2, NULL, 'SEM DOCUMENTO')");
    // Link 100 maps to court code 13, which its payment records write; link 101 has no code, so
    // commitment 6's payment writes 99.
    db.exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('001', '100', "
            "'13')");
    db.exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('001', '101', "
            "NULL)");
    // The same bank account number in two entities; a cash account.
    const QString account = "INSERT INTO DESCON (CONTA, BANCO, EMPRESA, BALCO, CLASSPI) VALUES "
                            "(?, ?, ?, ?, ?)";
    // The same account number and bank exist in entities 1 and 5. A join on the account alone
    // would double each payment from it, yet the expected payment file holds each cheque once.
    db.exec(account, {"12345-6", "001", 1, "31120100", QVariant()});
    db.exec(account, {"12345-6", "001", 5, "31120100", QVariant()});
    // Account 999 is the cash account (CLASSPI '1'); payments from it write zeros for both account
    // and cheque.
    db.exec(account, {"999", "000", 1, "31110199", "1"});

    const QString commitment =
        "INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, FICHA, CODIF, DATAE, VADEM, VINGRUPO, "
        "VINCODIGO, PRODU) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // DATAE takes a timestamp, so every date goes in at midnight.
    const auto stamp = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); };
    // Commitment 1 has six digits, so each format fills the seven positions; most liquidations,
    // payments and withholdings below hang on it.
    db.exec(commitment, {1, QVariant(), 123456, 10, 1, stamp(2012, 3, 5), "1000.00", "001", "100",
                         QString("Aquisição de material")});
    // Annuls commitment 1 by 150.50 in March; its history spans a CRLF, which the expected record
    // shows removed.
    db.exec(commitment, {2, 1, 1234567, 10, 1, stamp(2012, 3, 20), "-150.50", "001", "100",
                         QString("Anulação\r\nparcial do empenho")});
    // File 15 leaves this annulment out.
    db.exec(commitment, {3, 1, 1234568, 10, 1, stamp(2012, 4, 2), "-10.00", "001", "100",
                         QVariant()}); // April
    // Each of its liquidations, payments and withholdings becomes an error row keyed '88/1'
    // instead of a record.
    db.exec(commitment, {4, QVariant(), 88, 10, 99, stamp(2012, 3, 6), "500.00", "001", "100",
                         QVariant()}); // supplier 99 does not exist
    // Commitment 5 dates from 2011 and sits on FICHA 11, a restos line, so its March liquidation
    // and payment appear in no expected file.
    db.exec(commitment, {5, QVariant(), 5, 11, 1, stamp(2011, 5, 1), "300.00", "001", "100",
                         QVariant()});
    // Commitment 6 has eight digits and sits on FICHA 13, whose unit has no TABUNIDADE row; its
    // records therefore write unit 00000 and, through link 101, code 99.
    db.exec(commitment, {6, QVariant(), 20120345, 13, 1, stamp(2012, 2, 10), "400.00", "001",
                         "101", QVariant()});
    // Annuls commitment 6 by 0.50. Both eight-digit numbers exceed the seven-position fields, and
    // whether a format cuts them decides which extra error rows are expected.
    db.exec(commitment, {7, 6, 20120346, 13, 1, stamp(2012, 3, 28), "-0.50", "001", "101",
                         QVariant()});
    // Annuls commitment 4, whose supplier is missing, so file 15 logs it under its own number, 89,
    // instead of writing it.
    db.exec(commitment, {8, 4, 89, 10, 99, stamp(2012, 3, 7), "-100.00", "001", "100",
                         QVariant()});
    // Extra-budgetary payments (the payments view reads them).
    const QString paid = "INSERT INTO DESPES (PKEMP, FICHA, SUBEM, DTPAG, VAPAG) VALUES (?, ?, "
                         "0, ?, ?)";
    // 80.00 here and 20.00 on the next row, both on FICHA 12, sum to the 100.00 record of account
    // 21120 in entity 5.
    db.exec(paid, {20, 12, QDate(2012, 3, 15), "80.00"});
    db.exec(paid, {21, 12, QDate(2012, 3, 16), "20.00"});
    db.exec(paid, {22, 14, QDate(2012, 3, 16), "-30.00"});
    // An April payment, left out of March's DespesaExtra.
    db.exec(paid, {23, 12, QDate(2012, 4, 1), "999.00"});

    const QString liquidation =
        "INSERT INTO FIX_LIQUIDACAO (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (?, ?, ?, ?, ?)";
    // Two liquidations of instalment 1 on one day give a single record of 500.00 (300.00 +
    // 200.00).
    db.exec(liquidation, {1, 1, QVariant(), QDate(2012, 3, 10), "300.00"});
    db.exec(liquidation, {1, 1, QVariant(), QDate(2012, 3, 10), "200.00"}); // same day: summed
    db.exec(liquidation, {1, 2, QVariant(), QDate(2012, 3, 15), "100.00"});
    // The same instalment in April, so March's file ignores it.
    db.exec(liquidation, {1, 1, QVariant(), QDate(2012, 4, 1), "50.00"});
    // Commitment 5 is a resto, so file 16 excludes it.
    db.exec(liquidation, {5, 1, QVariant(), QDate(2012, 3, 12), "300.00"});
    // The supplier is missing, so this gives the error row '16|88/1' instead of a record.
    db.exec(liquidation, {4, 1, QVariant(), QDate(2012, 3, 12), "250.00"});
    // A reversal of instalment 1 (NUMSUBA set); file 16 leaves reversals out, so the 500.00 stands
    // unchanged.
    db.exec(liquidation, {1, 3, 1, QDate(2012, 3, 16), "-20.00"});
    // Commitment 6's only liquidation falls on 31 March, so the record shows the month's last day
    // is included.
    db.exec(liquidation, {6, 1, QVariant(), QDate(2012, 3, 31), "40.00"});

    const QString payment = "INSERT INTO RATEIO_PAGAMENTO (PKEMP, NEMPG, NUMSUB, DTLAN, CONTA, "
                            "CHEQN, VALOR) VALUES (?, ?, ?, ?, ?, ?, ?)";
    // Instalment 1 paid with two cheques and a discount on one day.
    db.exec(payment, {1, 123456, 1, QDate(2012, 3, 20), "12345-6", "000101", "300.00"});
    db.exec(payment, {1, 123456, 1, QDate(2012, 3, 20), "12345-6", "000102", "150.00"});
    db.exec(payment, {1, 123456, 1, QDate(2012, 3, 20), "12345-6", "DESCONTO", "50.00"});
    // Cash account 999 with an empty cheque number, so both the account and cheque fields are
    // zero-filled.
    db.exec(payment, {1, 123456, 2, QDate(2012, 3, 25), "999", "", "100.00"}); // cash
    // Commitment 6's payment writes unit 00000 and code 99; under formats P and M its cut number
    // also logs an error row.
    db.exec(payment, {6, 20120345, 1, QDate(2012, 3, 28), "12345-6", "000200", "400.00"});
    // The supplier is missing, so this logs the error '17|88/1'.
    db.exec(payment, {4, 88, 1, QDate(2012, 3, 28), "12345-6", "000300", "250.00"});
    // Logged as '17|123456/1' with the missing-account message.
    db.exec(payment, {1, 123456, 1, QDate(2012, 3, 22), "555", "000400", "10.00"}); // no account
    // A negative amount on cheque 000101 later in March. The expected file has no record for it,
    // and cheque 000101 still writes 350.00.
    db.exec(payment, {1, 123456, 1, QDate(2012, 3, 29), "12345-6", "000101", "-300.00"});
    // Absent from the expected file 17.
    db.exec(payment, {5, 5, 1, QDate(2012, 3, 20), "12345-6", "000500", "300.00"}); // restos
    // An April payment, outside the month.
    db.exec(payment, {1, 123456, 1, QDate(2012, 4, 2), "12345-6", "000600", "70.00"});

    const QString revenueLine = "INSERT INTO RECDIS (FICHA, CODRE, BALCO, EMPRESA, EXTRA) VALUES "
                                "(?, ?, ?, ?, ?)";
    db.exec(revenueLine, {20, "1113.05.00.00", QVariant(), 1, "N"});
    db.exec(revenueLine, {21, "1112.04.00.00", QVariant(), 1, "N"});
    db.exec(revenueLine, {22, "1722.01.00.00", QVariant(), 1, "N"});
    db.exec(revenueLine, {23, "9700.00.00.00", QVariant(), 1, "N"});
    // FICHA 24's code differs from FICHA 22's only after ten characters, so once cut both fall
    // into group 17220100.
    db.exec(revenueLine, {24, "1722.01.00.99", QVariant(), 1, "N"});
    db.exec(revenueLine, {25, "1325.00.00.00", QVariant(), 1, "N"});
    // The codes of FICHA 26 and 27 also share their first ten characters, so their 10.00 and
    // -10.00 meet in one group.
    db.exec(revenueLine, {26, "1990.99.00.01", QVariant(), 1, "N"});
    db.exec(revenueLine, {27, "1990.99.00.02", QVariant(), 1, "N"});
    db.exec(revenueLine, {28, "1911.00.00.00", QVariant(), 1, "N"});
    // FICHA 30 in entity 5 and FICHA 31 in entity 1 feed ReceitaExtra, each under its own account
    // and entity.
    db.exec(revenueLine, {30, QVariant(), "21120", 5, "S"});
    db.exec(revenueLine, {31, QVariant(), "21130", 1, "S"});
    db.exec(revenueLine, {32, QVariant(), "21140", 1, "S"});
    const QString receipt =
        "INSERT INTO RECEIT (FICHA, PKEMP, NUMSUB, DTLAN, VAREC) VALUES (?, ?, ?, ?, ?)";
    // Receipts with PKEMP and NUMSUB are withholdings of commitment 1, instalment 1. This row and
    // the next give 30.00 + 12.50 = 42.50 in file 18; with the 9.00 row on FICHA 20 below they
    // give 51.50 in file 19.
    db.exec(receipt, {20, 1, 1, QDate(2012, 3, 20), "30.00"});
    db.exec(receipt, {20, 1, 1, QDate(2012, 3, 21), "12.50"});
    // A receipt with no instalment counts as instalment 1 and gives its own 5.00 record under
    // another revenue code.
    db.exec(receipt, {21, 1, QVariant(), QDate(2012, 3, 20), "5.00"});
    db.exec(receipt, {22, 1, 2, QDate(2012, 3, 25), "7.00"});
    // Withheld from commitment 4, so file 18 logs '18|88/1', while file 19 still counts the 9.00.
    db.exec(receipt, {20, 4, 1, QDate(2012, 3, 28), "9.00"});
    db.exec(receipt, {20, 1, 1, QDate(2012, 4, 3), "99.00"});
    // Group 17220100 totals 1000.00 + 7.00 (FICHA 22) + 3.00 (FICHA 24) = 1010.00.
    db.exec(receipt, {22, QVariant(), QVariant(), QDate(2012, 3, 10), "1000.00"});
    // A negative amount on a 97 code still writes kind 1, with a magnitude of 40.00.
    db.exec(receipt, {23, QVariant(), QVariant(), QDate(2012, 3, 11), "-40.00"});
    db.exec(receipt, {24, QVariant(), QVariant(), QDate(2012, 3, 12), "3.00"});
    // -15.00 gives kind 2 with a magnitude of 15.00.
    db.exec(receipt, {25, QVariant(), QVariant(), QDate(2012, 3, 13), "-15.00"});
    // FICHA 26 and 27 sum to zero and still write a 0,00 record for group 19909900.
    db.exec(receipt, {26, QVariant(), QVariant(), QDate(2012, 3, 14), "10.00"});
    db.exec(receipt, {27, QVariant(), QVariant(), QDate(2012, 3, 14), "-10.00"});
    // FICHA 28's 8.00 and -8.00 have no record in the expected file 19.
    db.exec(receipt, {28, QVariant(), QVariant(), QDate(2012, 3, 14), "8.00"});
    db.exec(receipt, {28, QVariant(), QVariant(), QDate(2012, 3, 15), "-8.00"});
    // 100.00 + 150.00 = 250.00, kind 1, for account 21120 in entity 5.
    db.exec(receipt, {30, QVariant(), QVariant(), QDate(2012, 3, 5), "100.00"});
    db.exec(receipt, {30, QVariant(), QVariant(), QDate(2012, 3, 6), "150.00"});
    // A lone -200.00 gives kind 2 with a magnitude of 200.00.
    db.exec(receipt, {31, QVariant(), QVariant(), QDate(2012, 3, 7), "-200.00"});
    // 50.00 and -50.00 cancel, so FICHA 32 writes no extra record.
    db.exec(receipt, {32, QVariant(), QVariant(), QDate(2012, 3, 8), "50.00"});
    db.exec(receipt, {32, QVariant(), QVariant(), QDate(2012, 3, 9), "-50.00"});
}

// A run of some files for March 2012 (managing unit 201001) in a number format.
struct ExpenseRun {
    TestDatabase db;
    QTemporaryDir out;
    // March 2012 by default. A test that replaces the whole context also drops the output folder
    // set in the constructor.
    RunContext context = RunContext::forMonth(2012, 3);
    ErrorLog log;
    RecordingReporter reporter;

    ExpenseRun()
    {
        // The fixture goes in before the run is configured, and each ExpenseRun holds its own
        // database.
        insertExpenses(db);
        context.outputFolder = out.path();
        context.unit = "201001";
    }

    SagresRun::Result write(const QList<FileDeclaration> &files)
    {
        // Each call builds a fresh row source over the fixture's connection.
        DbRowSource source(db.connection());
        return SagresRun::writeFiles(files, context, source, log, reporter);
    }

    QList<QByteArray> sortedLines(const QString &name) const
    {
        // Sorting lets the expectations ignore the order in which the writer emits records.
        QList<QByteArray> lines = readLines(context.filePath(name));
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    QStringList errors() const
    {
        QStringList out;
        for (const ErrorLogRow &r : log.rows())
            out.append(QString::number(r.seq) + '|' + r.id + '|' + r.erro);
        return out;
    }
};

QList<QByteArray> sorted(QList<QByteArray> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The commitment numbers of the fixture as each client number format writes them,
// worked out by hand from the normalisation: 6, 7 and 8 digits.
struct NumberFormat {
    const char *format;
    QByteArray n123456, n1234567, n20120345, n20120346;
};

// P and M expect identical numbers. For D the eight-digit numbers come out as 3452012 and 3462012,
// and no cut error is expected.
const NumberFormat kFormats[] = {
    {"P", "0123456", "1234567", "2012034", "2012034"},
    {"M", "0123456", "1234567", "2012034", "2012034"},
    {"D", "0061234", "0123567", "3452012", "3462012"},
};

// gtest uses this to name each parameter by its format letter in failure output.
void PrintTo(const NumberFormat &n, std::ostream *out)
{
    *out << n.format;
}

class ExpenseFilesDb : public testing::TestWithParam<NumberFormat>
{
};

// The name generator suffixes each instance with P, M or D.
INSTANTIATE_TEST_SUITE_P(Formats, ExpenseFilesDb, testing::ValuesIn(kFormats),
                         [](const auto &info) { return std::string(info.param.format); });

// Six zeros open and close every expected record.
const QByteArray kFrame = "000000";

} // namespace

TEST_P(ExpenseFilesDb, AnnulmentsLiquidationsPaymentsAndWithholdingsOfMarch)
{
    const NumberFormat &n = GetParam();
    ExpenseRun r;
    // tipoNempg selects the number format under test.
    r.context.tipoNempg = n.format;
    const auto result = r.write({commitment_files::empenhoEstorno(), payment_files::liquidacao(),
                                 payment_files::pagamentos(), payment_files::retencao()});
    ASSERT_EQ(result.outcome, SagresRun::Outcome::Completed) << result.error.toStdString();
    // anyData holds because at least one of the four files received records.
    EXPECT_TRUE(result.anyData);

    // File 15: the magnitude, the annulled number as stored, line breaks dropped before the
    // cleaning; a missing unit gives zeros and an empty history "NAO INFORMADO".
    EXPECT_EQ(readLines(r.context.filePath("EmpenhoEstorno.txt")),
              (QList<QByteArray>{
                  kFrame + "2012" + "02001" + "0123456" + n.n1234567 + "20032012" +
                      "0000000000150,50" +
                      QByteArray("ANULACAOPARCIAL DO EMPENHO").leftJustified(150) + kFrame,
                  kFrame + "2012" + "00000" + "2012034" + n.n20120346 + "28032012" +
                      "0000000000000,50" + QByteArray("NAO INFORMADO").leftJustified(150) +
                      kFrame,
              }));

    // File 16: one record per unit, commitment, instalment and day; restos, reversals and
    // other months left out.
    const QByteArray invoice = "9" + QByteArray(20, '0') + "00000" + "00" + kFrame;
    // The expected records are commitment 1's instalments 1 and 2 and commitment 6's instalment 1;
    // each carries the same fixed invoice block after its amount.
    EXPECT_EQ(r.sortedLines("Liquidacao.txt"),
              sorted({kFrame + "2012" + "02001" + n.n123456 + "0000001" + "10032012" +
                          "0000000000500,00" + invoice,
                      kFrame + "2012" + "02001" + n.n123456 + "0000002" + "15032012" +
                          "0000000000100,00" + invoice,
                      kFrame + "2012" + "00000" + n.n20120345 + "0000001" + "31032012" +
                          "0000000000040,00" + invoice}));

    // File 17: each cheque carries its own amount; the discount goes with the instalment's
    // first cheque; the cash payment has twelve zeros; a missing unit writes zeros, a link
    // without court code "99"; the account kept in two entities is counted once.
    const QByteArray zeros = QByteArray(11, '0') + "000" + "000000" + QByteArray(12, '0');
    // Commitment 1's instalment 1 yields one record per cheque, its instalment 2 yields the cash
    // payment, and commitment 6 yields the link-99 record.
    EXPECT_EQ(r.sortedLines("Pagamentos.txt"),
              sorted({kFrame + "2012" + "02001" + n.n123456 + "0000001" + "20032012" +
                          "0000000000350,00" + "000000123456" + "000101" + zeros + "13" + "1" +
                          kFrame,
                      kFrame + "2012" + "02001" + n.n123456 + "0000001" + "20032012" +
                          "0000000000150,00" + "000000123456" + "000102" + zeros + "13" + "1" +
                          kFrame,
                      kFrame + "2012" + "02001" + n.n123456 + "0000002" + "25032012" +
                          "0000000000100,00" + "000000000000" + "000000" + zeros + "13" + "1" +
                          kFrame,
                      kFrame + "2012" + "00000" + n.n20120345 + "0000001" + "28032012" +
                          "0000000000400,00" + "000000123456" + "000200" + zeros + "99" + "1" +
                          kFrame}));

    // File 18: withholdings of an instalment summed per revenue code; no instalment is 1.
    EXPECT_EQ(r.sortedLines("Retencao.txt"),
              sorted({kFrame + "2012" + "02001" + n.n123456 + "0000001" + "0000000000042,50" +
                          "01" + kFrame,
                      kFrame + "2012" + "02001" + n.n123456 + "0000001" + "0000000000005,00" +
                          "02" + kFrame,
                      kFrame + "2012" + "02001" + n.n123456 + "0000002" + "0000000000007,00" +
                          "05" + kFrame}));

    // The rows an inner join would have lost are error rows of their files; so is a
    // commitment number of eight digits that the format leaves longer than its field.
    const bool eightDigitsCut = n.n20120345 == "2012034";
    // Error rows come in file order, 15 to 18; the cut-number rows are inserted at their place
    // only for formats that cut.
    QStringList errors = {"15|89|ESTORNO DE EMPENHO SEM FORNECEDOR CADASTRADO - NÃO EXPORTADO",
                          "15|20120346 NUMEST|CÓDIGO 20120345 MAIOR QUE O CAMPO NUMEST (7 "
                          "POSIÇÕES)"};
    if (eightDigitsCut)
        errors << "15|20120346 NEMPG|CÓDIGO 20120346 MAIOR QUE O CAMPO NEMPG (7 POSIÇÕES)"
               << "16|20120345/1 NEMPG|CÓDIGO 20120345 MAIOR QUE O CAMPO NEMPG (7 POSIÇÕES)";
    errors << "16|88/1|LIQUIDAÇÃO SEM FORNECEDOR CADASTRADO - NÃO EXPORTADO";
    if (eightDigitsCut)
        errors << "17|20120345/1 NEMPG|CÓDIGO 20120345 MAIOR QUE O CAMPO NEMPG (7 POSIÇÕES)";
    errors << "17|88/1|PAGAMENTO SEM FORNECEDOR CADASTRADO - NÃO EXPORTADO"
           << "17|123456/1|PAGAMENTO SEM CONTA BANCÁRIA CADASTRADA - NÃO EXPORTADO"
           << "18|88/1|RETENÇÃO SEM FORNECEDOR CADASTRADO - NÃO EXPORTADO";
    EXPECT_EQ(r.errors(), errors);
    // Each file reports two statuses, its name prefixed with unit, month and year, in the order
    // the files were passed.
    EXPECT_EQ(r.reporter.statuses,
              QStringList({"201001032012EmpenhoEstorno.txt:2", "201001032012EmpenhoEstorno.txt:0",
                           "201001032012Liquidacao.txt:2", "201001032012Liquidacao.txt:0",
                           "201001032012Pagamentos.txt:2", "201001032012Pagamentos.txt:0",
                           "201001032012Retencao.txt:2", "201001032012Retencao.txt:0"}));
}

// With the default context, budget revenue of entity 1 and the extra lines of both entities all
// appear.
TEST(RevenueFilesDb, BudgetRevenueAndExtraBudgetaryMovementsOfMarch)
{
    ExpenseRun r;
    const auto result = r.write(revenue_files::all());
    ASSERT_EQ(result.outcome, SagresRun::Outcome::Completed) << result.error.toStdString();
    // File 19: codes cut to ten characters before grouping, zero amounts left out first, a
    // negative sum as its magnitude with kind 2, codes of 97 always kind 1.
    EXPECT_EQ(r.sortedLines("ReceitaOrcamentaria.txt"),
              sorted({kFrame + "11130500 " + "1" + "0000000000051,50" + kFrame,
                      kFrame + "11120400 " + "1" + "0000000000005,00" + kFrame,
                      kFrame + "17220100 " + "1" + "0000000001010,00" + kFrame,
                      kFrame + "97000000 " + "1" + "0000000000040,00" + kFrame,
                      kFrame + "13250000 " + "2" + "0000000000015,00" + kFrame,
                      kFrame + "19909900 " + "2" + "0000000000000,00" + kFrame}));
    // Files 20 and 21: one record per account and entity, the entity in the account field;
    // sums that cancel out give none.
    EXPECT_EQ(r.sortedLines("ReceitaExtra.txt"),
              sorted({kFrame + "21120050000000" + "1" + "0000000000250,00" + kFrame,
                      kFrame + "21130010000000" + "2" + "0000000000200,00" + kFrame}));
    EXPECT_EQ(r.sortedLines("DespesaExtra.txt"),
              sorted({kFrame + "21120050000000" + "1" + "0000000000100,00" + kFrame,
                      kFrame + "21130010000000" + "2" + "0000000000030,00" + kFrame}));
    // Every revenue row here finds its line, so the log stays empty.
    EXPECT_TRUE(r.log.rows().isEmpty());
}

TEST(RevenueFilesDb, OneEntityAndJanuary)
{
    ExpenseRun r;
    // Entity 5 alone has no budget revenue or payments, and only FICHA 30 and FICHA 12 reach the
    // extra files.
    r.context.consolidated = false;
    r.context.entity = 5;
    const auto result = r.write(revenue_files::all() + payment_files::all());
    ASSERT_EQ(result.outcome, SagresRun::Outcome::Completed) << result.error.toStdString();
    EXPECT_TRUE(readAll(r.context.filePath("ReceitaOrcamentaria.txt")).isEmpty());
    EXPECT_EQ(readLines(r.context.filePath("ReceitaExtra.txt")),
              QList<QByteArray>{kFrame + "21120050000000" + "1" + "0000000000250,00" + kFrame});
    EXPECT_EQ(readLines(r.context.filePath("DespesaExtra.txt")),
              QList<QByteArray>{kFrame + "21120050000000" + "1" + "0000000000100,00" + kFrame});
    EXPECT_TRUE(readAll(r.context.filePath("Pagamentos.txt")).isEmpty());
    EXPECT_TRUE(r.log.rows().isEmpty());

    // January sends January's movements only: these files have no export-date window.
    ExpenseRun january;
    // Replacing the context clears the output folder, so the next line sets it again.
    january.context = RunContext::forMonth(2012, 1);
    january.context.outputFolder = january.out.path();
    const auto janResult = january.write(revenue_files::all() + payment_files::all() +
                                         QList<FileDeclaration>{commitment_files::empenhoEstorno()});
    ASSERT_EQ(janResult.outcome, SagresRun::Outcome::Completed);
    // No movement of the fixture falls in January, so no file gets data.
    EXPECT_FALSE(janResult.anyData);
    for (const QString &status : january.reporter.statuses)
        EXPECT_TRUE(status.endsWith(":2") || status.endsWith(":3")) << status.toStdString();
}
