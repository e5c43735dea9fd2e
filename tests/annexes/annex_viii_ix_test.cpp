/*
 * Tests annexes VIII and IX against one fixture of commitments, mostly from March 2012. SetUp
 * stores budget lines, a supplier, commitments and two instalments. insertAllocations adds the
 * payment allocation rows that annex IX and its unallocated-payment check read, so every annex IX
 * test must call it before building the annex. Annex VIII tests check which commitments a month
 * lists and their committed, paid and to-pay amounts. Annex IX tests check how allocation rows are
 * merged and summed, which kind of budget line they come from, and the PDF text with its
 * signatures.
 */
#include "support/annex_fixture.h"

#include "annexes/annex_ix.h"
#include "annexes/annex_viii.h"

namespace
{

// Commitments of March 2012 with their instalments and allocations, of two entities.
class CommitmentsTest : public AnnexFixture
{
protected:
    void SetUp() override
    {
        AnnexFixture::SetUp();
        const QString line = "INSERT INTO DESDIS (FICHA, PODER, ORGAO, UNIDADE, FUNCAO, PROJATIV, "
                             "EMPRESA, EXTRA) VALUES (?, ?, ?, ?, '10', '2001', ?, ?)";
        db.exec(line, {1, "02", "001", "01", 1, "N"});
        db.exec(line, {2, "01", "002", "01", 2, "N"});
        db.exec(line, {3, "02", "001", "01", 1, "S"});
        db.exec("INSERT INTO DESFOR (CODIF, NOME) VALUES (1, ?)", {QString("FORNECEDOR ÚNICO")});
        const QString commitment =
            "INSERT INTO DESPES (PKEMP, NEMPG, DATAE, CATEC, VADEM, CODIF, FICHA, TPEM, PKEMPA, "
            "VINGRUPO, VINCODIGO, SUBEM, DTPAG, VAPAG, PROC) VALUES (?, ?, ?, '3.3.90.30.00', ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?)";
        const auto at = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); };
        const QVariant none;
        // Number 10 is split into instalments (SUBEM 1), so its paid amount comes from DESSUB. The
        // 400 of 20 March counts in March and the 600 of 10 April does not, which leaves 1000 -
        // 400 = 600 to pay.
        db.exec(commitment, {1, 10, at(2012, 3, 5), "1000.00", 1, 1, "OR", none, "02", "001", 1,
                             none, none, "P-1"});
        // The annulment of commitment 1, of no type of its own.
        db.exec(commitment, {2, 11, at(2012, 3, 15), "-100.00", 1, 1, none, 1, "02", "001", 0,
                             none, none, none});
        // Number 12, of type AD, is expected in none of annex VIII's lists, whatever the entity or
        // link.
        db.exec(commitment, {3, 12, at(2012, 3, 10), "500.00", 1, 1, "AD", none, "02", "001", 0,
                             none, none, none});
        // Restos a pagar issued in March of the year before.
        db.exec(commitment, {4, 5, at(2011, 3, 10), "700.00", 1, 1, "OR", none, "02", "001", 0,
                             none, none, none});
        // No supplier row, no link, entity 2, paid beyond its value in the month.
        db.exec(commitment, {5, 13, at(2012, 3, 25), "300.00", 99, 2, "ES", none, none, none, 0,
                             QDate(2012, 3, 28), "350.00", "P-5"});
        // Paid in April only.
        db.exec(commitment, {6, 14, at(2012, 3, 31), "200.00", 1, 1, "GL", none, "03", "001", 0,
                             QDate(2012, 4, 5), "200.00", "P-6"});
        // Dated in February, so only the February request lists it.
        db.exec(commitment, {7, 15, at(2012, 2, 10), "80.00", 1, 1, "OR", none, "02", "001", 0,
                             none, none, none});
        db.exec(commitment, {8, 20, at(2012, 3, 1), "50.00", 1, 3, "EX", none, "02", "001", 1,
                             none, none, "P-8"});
        const QString instalment = "INSERT INTO DESSUB (PKEMP, NUMSUB, DTPAG, VAPAG) VALUES (?, ?, ?, ?)";
        db.exec(instalment, {1, 1, QDate(2012, 3, 20), "400.00"});
        db.exec(instalment, {1, 2, QDate(2012, 4, 10), "600.00"});
    }
};

// Allocations are keyed by commitment and instalment, with NUMSUB 0 for commitments without
// instalments. The function adds one March instalment with no allocation, so that the
// unallocated-payment check has something to find.
void insertAllocations(TestDatabase &db)
{
    const QString row = "INSERT INTO RATEIO_PAGAMENTO (PKEMP, NUMSUB, DTLAN, CONTA, CHEQN, VALOR, "
                        "DESCO) VALUES (?, ?, ?, ?, ?, ?, ?)";
    // One payment order allocated in two rows: one line with the sums.
    db.exec(row, {1, 1, QDate(2012, 3, 20), "1234-5", "000123", "300.00", "10.00"});
    // This row has the same commitment, instalment, date, account and document as the row above.
    // Annex IX merges the two into one line of 400.00 paid and 15.00 discount.
    db.exec(row, {1, 1, QDate(2012, 3, 20), "1234-5", "000123", "100.00", "5.00"});
    // This row shares those keys but its document is DESCONTO, so it prints as a line of its own.
    // Its 20.00 counts in the paid total while its discount prints as 0.00.
    db.exec(row, {1, 1, QDate(2012, 3, 20), "1234-5", "DESCONTO", "20.00", "20.00"});
    db.exec(row, {5, 0, QDate(2012, 3, 28), "0001", "CX1", "350.00", "0"});
    // Commitment 8 is on the extra line, so this row appears only when annex IX includes extra
    // lines.
    db.exec(row, {8, 1, QDate(2012, 3, 1), "0001", "EX1", "50.00", "0"});
    // Dated 1 January, this is the single row of the January case.
    db.exec(row, {6, 0, QDate(2012, 1, 1), "0001", "JAN", "200.00", "0"});
    db.exec(row, {1, 2, QDate(2012, 4, 10), "1234-5", "000124", "600.00", "0"});
    // An instalment of March without any allocation row.
    db.exec("INSERT INTO DESSUB (PKEMP, NUMSUB, DTPAG, VAPAG) VALUES (8, 2, '2012-03-30', 10)");
}

} // namespace

TEST_F(CommitmentsTest, AnnexVIIIListsTheMonthsCommitmentsWithPaidAndToPay)
{
    const AnnexContent content = AnnexVIII().make(db.connection(), request(3));
    const ReportData &data = content.data;
    // March lists numbers 10, 11, 13 and 14 in that order. Number 12 (type AD), 5 (issued in
    // 2011), 15 (February) and 20 (extra line) are left out.
    ASSERT_EQ(data.rowCount(), 4);
    struct Row {
        int nempg;
        std::string vadem, vapag, apagar;
        const char *und, *nome;
    };
    // Number 13 was paid 350 against 300 committed, so its amount to pay is negative. It has no
    // supplier row, so its name is empty. The annulment 11 has no payment and carries its negative
    // value as the amount to pay.
    const Row rows[] = {{10, "1000.00", "400.00", "600.00", "02.001.01", "FORNECEDOR ÚNICO"},
                        {11, "-100.00", "", "-100.00", "02.001.01", "FORNECEDOR ÚNICO"},
                        {13, "300.00", "350.00", "-50.00", "01.002.01", ""},
                        {14, "200.00", "", "200.00", "02.001.01", "FORNECEDOR ÚNICO"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(data.value(i, "NEMPG").toInt(), rows[i].nempg);
        EXPECT_EQ(money(data, i, "VADEM"), rows[i].vadem) << i;
        EXPECT_EQ(money(data, i, "VAPAG"), rows[i].vapag) << i;
        EXPECT_EQ(money(data, i, "APAGAR"), rows[i].apagar) << i;
        EXPECT_EQ(data.value(i, "UND").toString(), QString(rows[i].und)) << i;
        EXPECT_EQ(data.value(i, "NOME").toString(), QString::fromUtf8(rows[i].nome)) << i;
    }
    // 1000 - 100 + 300 + 200 = 1400 committed, 400 + 350 = 750 paid, and 600 - 100 - 50 + 200 =
    // 650 to pay.
    EXPECT_EQ(total(data, "VADEM"), "1400.00");
    EXPECT_EQ(total(data, "VAPAG"), "750.00");
    EXPECT_EQ(total(data, "APAGAR"), "650.00");
}

TEST_F(CommitmentsTest, AnnexVIIIChoices)
{
    struct Case {
        const char *name;
        AnnexRequest request;
        bool hide;
        QList<int> numbers;
        std::string total;
    };
    // Group 02 drops 14 (group 03) and 13 (no link), while code 001 alone drops only 13. Hiding
    // annulments drops 11, so the total rises from 1400 to 1500.
    const Case cases[] = {
        {"hide annulments", request(3), true, {10, 13, 14}, "1500.00"},
        {"entity 1", request(3, "01"), false, {10, 11, 14}, "1100.00"},
        {"entity 2", request(3, "02"), false, {13}, "300.00"},
        {"group 02", request(3, "00", "02"), false, {10, 11}, "900.00"},
        {"code 001 alone", request(3, "00", "", "001"), false, {10, 11, 14}, "1100.00"},
        {"february", request(2), false, {15}, "80.00"},
    };
    for (const Case &c : cases) {
        const AnnexContent content =
            AnnexVIII(AnnexVIII::Options{c.hide}).make(db.connection(), c.request);
        QList<int> numbers;
        for (int row = 0; row < content.data.rowCount(); ++row)
            numbers << content.data.value(row, "NEMPG").toInt();
        EXPECT_EQ(numbers, c.numbers) << c.name;
        EXPECT_EQ(total(content.data, "VADEM"), c.total) << c.name;
    }
}

TEST_F(CommitmentsTest, AnnexIXSumsTheAllocationsOfTheMonth)
{
    insertAllocations(db);
    // With default options only budgetary March rows appear: the April, January and extra
    // allocations are left out.
    const AnnexContent content = AnnexIX().make(db.connection(), request(3));
    const ReportData &data = content.data;
    // The three lines are the merged 000123 pair, the DESCONTO row and commitment 13's CX1
    // payment.
    ASSERT_EQ(data.rowCount(), 3);
    EXPECT_EQ(data.value(0, "NROCHEQUE").toString(), QString("000123"));
    EXPECT_EQ(money(data, 0, "VAPAG"), "400.00");
    EXPECT_EQ(money(data, 0, "DESCO"), "15.00");
    // A discount document shows no discounts.
    EXPECT_EQ(data.value(1, "NROCHEQUE").toString(), QString("DESCONTO"));
    EXPECT_EQ(money(data, 1, "DESCO"), "0.00");
    // No supplier row: still listed.
    EXPECT_EQ(data.value(2, "NEMPG").toInt(), 13);
    EXPECT_EQ(data.value(2, "NOME").toString(), QString());
    // 770 = 400 + 20 + 350. The discount total keeps only the 15 of the merged pair.
    EXPECT_EQ(total(data, "VAPAG"), "770.00");
    EXPECT_EQ(total(data, "DESCO"), "15.00");
    EXPECT_EQ(content.texts.value("TIPO"), QString("ORÇAMENTÁRIA"));
}

TEST_F(CommitmentsTest, AnnexIXKindsEntityAndJanuary)
{
    insertAllocations(db);
    struct Case {
        const char *name;
        AnnexRequest request;
        AnnexIX::Options options;
        int rows;
        std::string total;
        const char *kind;
    };
    // The first option selects budgetary lines and the second extra lines. With one option set,
    // TIPO names that kind. With both or neither set, all four March rows (770 + 50 = 820) are
    // listed and TIPO is empty.
    const Case cases[] = {
        {"extra", request(3), {false, true}, 1, "50.00", "EXTRA ORÇAMENTÁRIA"},
        {"both", request(3), {true, true}, 4, "820.00", ""},
        {"neither lists both", request(3), {false, false}, 4, "820.00", ""},
        {"entity 2", request(3, "02"), {true, false}, 1, "350.00", "ORÇAMENTÁRIA"},
        // This annex takes January from the 1st.
        {"january", request(1), {true, true}, 1, "200.00", ""},
    };
    for (const Case &c : cases) {
        const AnnexContent content = AnnexIX(c.options).make(db.connection(), c.request);
        EXPECT_EQ(content.data.rowCount(), c.rows) << c.name;
        EXPECT_EQ(total(content.data, "VAPAG"), c.total) << c.name;
        EXPECT_EQ(content.texts.value("TIPO"), QString::fromUtf8(c.kind)) << c.name;
    }
}

TEST_F(CommitmentsTest, AnnexIXWarnsOfUnallocatedInstalmentsOfTheMonth)
{
    insertAllocations(db);
    // March holds instalment 2 of commitment 8, which has no allocation row. April's instalment
    // 1/2 has its allocation, and February has no instalments.
    EXPECT_TRUE(AnnexIX::hasUnallocatedPayments(db.connection(), request(3)));
    EXPECT_FALSE(AnnexIX::hasUnallocatedPayments(db.connection(), request(4)));
    EXPECT_FALSE(AnnexIX::hasUnallocatedPayments(db.connection(), request(2)));
}

TEST_F(CommitmentsTest, PdfsOfAnnexesVIIIAndIX)
{
    insertAllocations(db);
    QTemporaryDir dir;
    const AnnexRequest r = request(3);
    const AnnexVIII viii;
    // Annex VIII is signed by the authoriser with his title and by the accountant with her
    // registration.
    const QString eight =
        pdfText(viii.document(viii.make(db.connection(), r), r, client()), dir.filePath("8.pdf"));
    for (const char *expected :
         {"PREFEITURA MUNICIPAL DE TESTE", "ANEXO VIII", "RELAÇÃO DE EMPENHOS EMITIDOS",
          "Referência : MARÇO DE 2012", "Total Geral", "1.400,00", "750,00", "650,00", "-100,00",
          "FORNECEDOR ÚNICO", "JOSÉ PREFEITO", "PREFEITO MUNICIPAL", "MARIA CONTADORA",
          "CRC-PI 1234", "Página 1 de 1"})
        EXPECT_TRUE(eight.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                 << eight.toStdString();
    const AnnexIX ix;
    const QString nine =
        pdfText(ix.document(ix.make(db.connection(), r), r, client()), dir.filePath("9.pdf"));
    for (const char *expected :
         {"PREFEITURA MUNICIPAL DE TESTE", "ANEXO IX", "RELAÇÃO DE PAGAMENTOS REALIZADOS",
          "Referência : MARÇO DE 2012", "ORÇAMENTÁRIA", "Total Geral", "770,00", "15,00",
          "20/03/2012", "JOSÉ PREFEITO", "MARIA CONTADORA", "CRC-PI 1234"})
        EXPECT_TRUE(nine.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << nine.toStdString();
    // The authoriser signs without his title in this annex.
    EXPECT_FALSE(nine.contains("PREFEITO MUNICIPAL"));
}
