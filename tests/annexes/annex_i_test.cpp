/*
 * Tests AnnexI, the bank reconciliation annex, against a small ledger that SetUp writes into the
 * fixture's database. The ledger holds two bank names, five accounts across entities 1 to 3, and
 * movements of February and March, including moves made in March. It also holds pending deposits
 * and cheques. The tests then check the reconciled rows and the account choices. They check the
 * typed-account lookup and BankAccountSearch, and the laid-out document with its PDF text. Each
 * test starts from these rows; only the last adds more.
 */
#include "support/annex_fixture.h"

#include "annexes/annex_i.h"
#include "annexes/bank_account_search.h"

namespace
{

class AnnexITest : public AnnexFixture
{
protected:
    // The fixture's own SetUp runs first, so the rows below go into its database.
    void SetUp() override
    {
        AnnexFixture::SetUp();
        db.exec("INSERT INTO BANCOS (BANCO, NOME) VALUES ('001', ?)", {QString("BANCO DO BRASIL S.A.")});
        db.exec("INSERT INTO BANCOS (BANCO, NOME) VALUES ('104', ?)", {QString("CAIXA ECONÔMICA FEDERAL")});
        const QString account = "INSERT INTO DESCON (EMPRESA, CONTA, BANCO, BALCO, VINGRUPO, "
                                "VINCODIGO, SALDO) VALUES (?, ?, ?, ?, ?, ?, 0)";
        // Account 0001 never appears in AnnexI's account lists below, though BankAccountSearch of
        // entity 01 still returns it.
        db.exec(account, {1, "0001", "000", "31110000", "01", "001"});
        db.exec(account, {1, "1234-5", "001", "31120000", "02", "001"});
        // The same number under entity 2, so 1234-5 must still be listed once when all entities
        // are consolidated.
        db.exec(account, {2, "1234-5", "001", "31120000", "02", "003"});
        // No group or code, which keeps 777-0 out of the group-filtered search below.
        db.exec(account, {1, "777-0", "104", "31120000", QVariant(), QVariant()});
        // A bank without its name row.
        db.exec(account, {3, "555-1", "237", "31120000", "03", "001"});
        const QString move = "INSERT INTO ORDCAI (DTLAN, CONTA, NOME, CREDI, DEBIT) VALUES (?, ?, 'M', ?, ?)";
        // These three moves give 1234-5 its March balance: 500,00 − 100,00 + 10,00 = 410,00, the
        // SALDO expected on its opening row.
        db.exec(move, {QDate(2012, 2, 10), "1234-5", "500.00", "0"});
        db.exec(move, {QDate(2012, 3, 5), "1234-5", "0", "100.00"});
        db.exec(move, {QDate(2012, 3, 31), "1234-5", "10.00", "0"});
        db.exec(move, {QDate(2012, 2, 15), "777-0", "200.00", "0"});
        db.exec(move, {QDate(2012, 3, 20), "777-0", "80.00", "30.00"});
        const QString pending = "INSERT INTO FIX_PENDENCIA (CONTA, GRUPO, NOME, DTLAN, CHEQN, CREDI, "
                                "DEBIT, DTBAIXA) VALUES (?, 1, 'P', ?, ?, ?, ?, ?)";
        // Pending at the end of March: one deposit of 60,00 and two cheques totalling 40,00, so
        // the closing balance is 410 − 60 + 40 = 390,00.
        db.exec(pending, {"1234-5", QDate(2012, 3, 30), "DEP1", "60.00", "0", QVariant()});
        db.exec(pending, {"1234-5", QDate(2012, 3, 29), "CH77", "0", "25.00", QVariant()});
        db.exec(pending, {"1234-5", QDate(2012, 3, 28), "CH76", "0", "15.00", QVariant()});
        // Cleared by the bank within the month: not pending at its end.
        db.exec(pending, {"1234-5", QDate(2012, 3, 2), "CH70", "0", "99.00", QDate(2012, 3, 15)});
    }

    // An empty conta takes every account the request allows; a number limits the annex to that
    // account.
    AnnexContent make(const AnnexRequest &request, const QString &conta = {})
    {
        return AnnexI(AnnexI::Options{conta}).make(db.connection(), request);
    }

    // Reads CONTA from the first row of each group, so the list follows the order of the report's
    // groups.
    static QStringList accounts(const ReportData &data)
    {
        QStringList list;
        for (const ReportRange &g : data.groups("CONTA"))
            list << data.value(g.first, "CONTA").toString();
        return list;
    }
};

} // namespace

TEST_F(AnnexITest, ReconcilesEveryBankAccountOnceWithItsBlocks)
{
    // Month 3 with the fixture's default request covers every entity.
    const ReportData data = make(request(3)).data;
    EXPECT_EQ(accounts(data), (QStringList{"1234-5", "555-1", "777-0"}));
    ASSERT_EQ(data.rowCount(), 9);
    // 1234-5: opening, one deposit, two cheques by date, closing.
    const QList<int> kinds = {1, 2, 3, 3, 6};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(data.value(row, "GRUPO").toInt(), kinds.at(row)) << row;
    EXPECT_EQ(data.value(0, "NOME").toString(), QString("BANCO DO BRASIL S.A."));
    EXPECT_EQ(money(data, 0, "SALDO"), "410.00");
    EXPECT_EQ(data.value(2, "CHEQUE").toString(), QString("CH76"));
    EXPECT_EQ(money(data, 4, "SALDO"), "390.00");
    // The bank without a name row still reconciles.
    EXPECT_EQ(data.value(5, "BANCO").toString(), QString("237"));
    EXPECT_FALSE(data.value(5, "NOME").isValid());
}

TEST_F(AnnexITest, Choices)
{
    struct Case {
        const char *name;
        AnnexRequest request;
        QString conta;
        QStringList accounts;
    };
    // Arguments of request are read here as month, entity, group and code; the last case finds
    // nothing because 777-0 belongs to entity 1.
    const Case cases[] = {
        {"entity 2", request(3, "02"), {}, {"1234-5"}},
        {"entity 3", request(3, "03"), {}, {"555-1"}},
        {"group 02", request(3, "00", "02"), {}, {"1234-5"}},
        {"code 003", request(3, "00", "", "003"), {}, {"1234-5"}},
        {"one account", request(3), "777-0", {"777-0"}},
        {"account of another entity", request(3, "03"), "777-0", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(accounts(make(c.request, c.conta).data), c.accounts) << c.name;
}

TEST_F(AnnexITest, TypedAccountIsMatchedByEntityAndNumber)
{
    EXPECT_TRUE(AnnexI::accountExists(db.connection(), request(3), "777-0"));
    EXPECT_TRUE(AnnexI::accountExists(db.connection(), request(3, "02"), "1234-5"));
    // 1234-5 exists only under entities 1 and 2.
    EXPECT_FALSE(AnnexI::accountExists(db.connection(), request(3, "03"), "1234-5"));
    EXPECT_FALSE(AnnexI::accountExists(db.connection(), request(3), "999"));
}

TEST_F(AnnexITest, BlockTotalsAreNotDrawnOverEachOther)
{
    const AnnexI annex;
    // Entity 02 has only 1234-5, so everything fits on one page.
    const AnnexRequest r = request(3, "02");
    const ReportDocument doc = annex.document(make(r), r, client());
    ASSERT_EQ(doc.pageCount(), 1);
    QStringList footers;
    QStringList details;
    for (const ReportDrawItem &item : doc.layout().pages().at(0).items) {
        if (item.kind != ReportDrawItem::Kind::Text)
            continue;
        if (item.band == ReportDrawItem::Band::GroupFooter)
            footers << item.text;
        if (item.band == ReportDrawItem::Band::Detail)
            details << item.text;
    }
    // Deposits: the credit total alone; cheques: the debit total; then the closing balance.
    EXPECT_EQ(footers, (QStringList{"TOTAL", "60,00", "TOTAL", "40,00", "SALDO FINAL: 390,00"}));
    EXPECT_TRUE(details.contains(AnnexI::kDeposits));
    EXPECT_TRUE(details.contains(AnnexI::kCheques));
}

TEST_F(AnnexITest, PdfHasOneAccountPerPageWithBalancesAndSignatures)
{
    const AnnexI annex;
    const AnnexRequest r = request(3);
    const ReportDocument doc = annex.document(make(r), r, client());
    // One page per account: 1234-5, 555-1 and 777-0.
    EXPECT_EQ(doc.pageCount(), 3);
    QTemporaryDir dir;
    const QString text = pdfText(doc, dir.filePath("anexo1.pdf"));
    for (const char *expected :
         {"PREFEITURA MUNICIPAL DE TESTE", "ANEXO I", "CONCILIAÇÃO BANCÁRIA",
          "Referência : MARÇO DE 2012", "Nº DA CONTA / BANCO: 1234-5 / BANCO DO BRASIL S.A.",
          "SALDO INICIAL: 410,00", "SALDO FINAL: 390,00", "TOTAL", "Página 3 de 3",
          "JOSÉ PREFEITO", "MARIA CONTADORA", "CRC-PI 1234"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
}

TEST_F(AnnexITest, BankAccountSearchOfAnEntityTakesItsAccountsOnly)
{
    const auto numbers = [&](const AnnexQuery &query) {
        const ReportData rows = query.fetch(db.connection());
        QStringList list;
        for (int row = 0; row < rows.rowCount(); ++row)
            list << rows.value(row, "CONTA").toString();
        list.sort();
        return list;
    };
    BankAccountSearch search;
    search.codEmp = "02";
    EXPECT_EQ(numbers(search.query()), QStringList{"1234-5"});
    EXPECT_EQ(numbers(BankAccountSearch::all("03")), QStringList{"555-1"});
    search.codEmp = "01";
    // With entity 01 and group 0, the search leaves out 777-0, whose VINGRUPO is null.
    search.vingrupo = "0";
    EXPECT_EQ(numbers(search.query()), (QStringList{"0001", "1234-5"}));
    // Entity 00 takes all five DESCON rows, the duplicated 1234-5 included.
    EXPECT_EQ(numbers(BankAccountSearch::all("00")).size(), 5);
}

TEST_F(AnnexITest, ABlockLongerThanAPageRepeatsTheAccountHeadingAndTitlesOnItsNextPage)
{
    const QString pending = "INSERT INTO FIX_PENDENCIA (CONTA, GRUPO, NOME, DTLAN, CHEQN, CREDI, "
                            "DEBIT, DTBAIXA) VALUES ('1234-5', 1, 'P', ?, ?, '0', '1.00', NULL)";
    // Ninety cheques of 1,00 named C001 to C090, dated 2 to 28 March and 1 March. With CH77 and
    // CH76 the block has 92 rows totalling 90 + 25 + 15 = 130,00.
    for (int i = 1; i <= 90; ++i)
        db.exec(pending, {QDate(2012, 3, 1 + i % 28), QString("C%1").arg(i, 3, 10, QChar('0'))});
    const AnnexI annex;
    const AnnexRequest r = request(3, "02");
    const ReportDocument doc = annex.document(make(r), r, client());
    QTemporaryDir dir;
    const QStringList pages = pdfText(doc, dir.filePath("anexo1.pdf")).split('\f');
    ASSERT_GE(doc.pageCount(), 2);
    ASSERT_GE(pages.size(), 2);
    // The cheques block (92 rows, total 130,00) starts on page 1 and ends on page 2.
    const QString second = pages.at(1);
    for (const char *expected : {"Nº DA CONTA / BANCO: 1234-5 / BANCO DO BRASIL S.A.", "DESCRIÇÃO",
                                 "DOCUMENTO", "Valor", "TOTAL", "130,00"})
        EXPECT_TRUE(second.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                  << second.toStdString();
    // The heading is repeated once on the new page, not drawn twice.
    EXPECT_EQ(second.count("Nº DA CONTA / BANCO"), 1);
    EXPECT_EQ(second.count("DESCRIÇÃO"), 1);
}
