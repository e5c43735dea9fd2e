#include "support/annex_fixture.h"
#include "support/qstring_print.h"

#include "annexes/annex_vii.h"

namespace
{

class AnnexVIITest : public AnnexFixture
{
protected:
    void SetUp() override
    {
        AnnexFixture::SetUp();
        fill(db);
    }

    // The accounts and movements of the book (annex VII reads nothing else).
    static void fill(TestDatabase &db)
    {
        const QString account = "INSERT INTO DESCON (EMPRESA, CONTA, BANCO, BALCO, VINGRUPO, "
                                "VINCODIGO) VALUES (?, ?, ?, ?, ?, ?)";
        db.exec(account, {1, "0001", "000", "31110000", "01", "001"});
        db.exec(account, {1, "1234-5", "001", "31120000", "02", "001"});
        // The same number kept by a second entity.
        db.exec(account, {2, "1234-5", "001", "31120000", "02", "003"});
        db.exec(account, {1, "777-0", "104", "31120000", QVariant(), QVariant()});
        const QString move = "INSERT INTO ORDCAI (DTLAN, ORDCRE, NTRANSF, CHEQN, CONTA, NOME, "
                             "CREDI, DEBIT) VALUES (?, ?, 0, ?, ?, ?, ?, ?)";
        const auto at = [](int m, int d) { return QDateTime(QDate(2012, m, d), QTime(0, 0)); };
        db.exec(move, {at(1, 1), 1, "D1", "0001", "ABERTURA", "1000.00", "0"});
        db.exec(move, {at(1, 2), 2, "D2", "0001", "TARIFA", "0", "20.00"});
        db.exec(move, {at(2, 10), 3, "D3", "1234-5", QString("REPASSE FPM"), "500.00", "0"});
        db.exec(move, {at(2, 15), 4, "D4", "777-0", "CONVENIO", "200.00", "0"});
        db.exec(move, {at(3, 5), 2, "C300", "0001", "PAGAMENTO MAIOR", "0", "300.00"});
        db.exec(move, {at(3, 5), 5, "R50", "0001", QString("RECEITA DIÁRIA"), "50.00", "0"});
        db.exec(move, {at(3, 5), 1, "C100", "1234-5", "PAGAMENTO MENOR", "0", "100.00"});
        db.exec(move, {at(3, 10), 6, "Z", "777-0", "SEM VALOR", "0", "0"});
        db.exec(move, {at(3, 20), 7, "T", "777-0", "ESTORNO E TARIFA", "80.00", "30.00"});
        db.exec(move, {at(3, 31), 8, "F", "1234-5", "RENDIMENTO", "10.00", "0"});
        db.exec(move, {at(4, 2), 9, "A", "0001", "ABRIL", "999.00", "0"});
        // A movement on an account number that no bank account holds.
        db.exec(move, {at(3, 6), 10, "O", "ORFA", "SEM CONTA", "5000.00", "0"});
    }

    AnnexContent make(const AnnexRequest &request, bool cashOnly = false)
    {
        return make(db, request, cashOnly);
    }
    static AnnexContent make(TestDatabase &db, const AnnexRequest &request, bool cashOnly = false)
    {
        return AnnexVII(AnnexVII::Options{cashOnly}).make(db.connection(), request);
    }
};

} // namespace

TEST_F(AnnexVIITest, MarchConsolidatedBookWithRunningBalance)
{
    const AnnexContent content = make(request(3));
    const ReportData &data = content.data;
    ASSERT_EQ(data.rowCount(), 5);
    // Within a day the receipts first, then the payments by increasing amount.
    const QStringList documents = {"R50", "C100", "C300", "T", "F"};
    const std::vector<std::string> balances = {"1730.00", "1630.00", "1330.00", "1380.00", "1390.00"};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(data.value(row, "REG").toInt(), row + 1);
        EXPECT_EQ(data.value(row, "CHEQN").toString(), documents.at(row)) << row;
        EXPECT_EQ(money(data, row, "SALDO"), balances.at(row)) << row;
    }
    EXPECT_EQ(money(data, 3, "DEBITO"), "80.00");
    EXPECT_EQ(money(data, 3, "CREDITO"), "30.00");
    EXPECT_EQ(content.texts.value("SALDO_ANTERIOR"), QString("1.680,00"));
    EXPECT_EQ(content.texts.value("SALDO_SEGUINTE"), QString("1.390,00"));
}

TEST_F(AnnexVIITest, ChoicesOfEntityLinkAndKind)
{
    struct Case {
        const char *name;
        AnnexRequest request;
        bool cashOnly;
        int rows;
        const char *opening, *closing;
    };
    const Case cases[] = {
        // The number kept by two entities counts its movements once in each.
        {"entity 2", request(3, "02"), false, 2, "500,00", "410,00"},
        {"group 02", request(3, "00", "02"), false, 2, "500,00", "410,00"},
        {"group and code", request(3, "00", "02", "003"), false, 2, "500,00", "410,00"},
        {"code alone", request(3, "00", "", "001"), false, 4, "1.480,00", "1.140,00"},
        {"group 01", request(3, "00", "01"), false, 2, "980,00", "730,00"},
        {"cash only", request(3), true, 2, "980,00", "730,00"},
        // January starts on the 2nd: the 1st belongs to the balance before.
        {"january", request(1), false, 1, "1.000,00", "980,00"},
        {"nothing", request(5, "03"), false, 0, "0,00", "0,00"},
    };
    for (const Case &c : cases) {
        const AnnexContent content = make(c.request, c.cashOnly);
        EXPECT_EQ(content.data.rowCount(), c.rows) << c.name;
        EXPECT_EQ(content.texts.value("SALDO_ANTERIOR"), QString(c.opening)) << c.name;
        EXPECT_EQ(content.texts.value("SALDO_SEGUINTE"), QString(c.closing)) << c.name;
        if (c.rows > 0) {
            EXPECT_EQ(report_format::money(report_decimal::fromVariant(
                          content.data.value(c.rows - 1, "SALDO"))),
                      QString(c.closing))
                << c.name;
        }
    }
}

TEST_F(AnnexVIITest, PdfHasHeaderReferenceBalancesAndTreasurerSignature)
{
    const AnnexVII annex;
    const AnnexRequest r = request(3);
    ReportDocument doc = annex.document(annex.make(db.connection(), r), r, client());
    QTemporaryDir dir;
    const QString text = pdfText(doc, dir.filePath("anexo7.pdf"));
    for (const char *expected :
         {"PREFEITURA MUNICIPAL DE TESTE", "CNPJ: 06.553.564/0001-38", "ANEXO VII",
          "DEMONSTRATIVO DA CONTA CAIXA", "Anexos - Resolução nº 905/2009",
          "Referência : MARÇO DE 2012", "Entidade: Consolidado", "Saldo Anterior", "1.680,00",
          "Saldo Seguinte", "1.390,00", "RECEITA DIÁRIA", "05/03/2012", "00001", "JOSÉ PREFEITO",
          "PREFEITO MUNICIPAL", "JOÃO TESOUREIRO", "TESOUREIRO", "Página 1 de 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    EXPECT_FALSE(text.contains("MARIA CONTADORA"));
}

// A book of several pages: the first page opens with the balance before the period, every
// later one with the last balance of the page before, so each page adds up on its own.
TEST_F(AnnexVIITest, EachLaterPageOpensWithTheLastBalanceOfThePageBefore)
{
    const QString move = "INSERT INTO ORDCAI (DTLAN, ORDCRE, NTRANSF, CHEQN, CONTA, NOME, CREDI, "
                         "DEBIT) VALUES (?, ?, 0, ?, '0001', 'MOVIMENTO', ?, ?)";
    for (int i = 0; i < 150; ++i) {
        const QDateTime day(QDate(2012, 3, 1 + i / 5), QTime(0, 0));
        const bool receipt = i % 3 != 0;
        const QString value = QString::number(100 + 7 * i) + ".25";
        db.exec(move, {day, 100 + i, QString("M%1").arg(i), receipt ? value : "0", receipt ? "0" : value});
    }
    const AnnexVII annex;
    const AnnexRequest r = request(3);
    const ReportDocument doc = annex.document(annex.make(db.connection(), r), r, client());
    const ReportLayout &layout = doc.layout();
    ASSERT_GE(layout.pageCount(), 3);
    QString lastBalance = "1.680,00"; // before March
    for (int p = 0; p < layout.pageCount(); ++p) {
        SCOPED_TRACE(p + 1);
        const QVector<ReportDrawItem> &items = layout.pages().at(p).items;
        // The page header's opening balance: the text on the line of "Saldo Anterior".
        const auto caption = std::find_if(items.begin(), items.end(), [](const ReportDrawItem &i) {
            return i.text == "Saldo Anterior";
        });
        ASSERT_NE(caption, items.end());
        QString opening;
        const ReportDrawItem *last = nullptr;
        for (const ReportDrawItem &item : items) {
            if (item.band == ReportDrawItem::Band::PageHeader && &item != &*caption &&
                item.kind == ReportDrawItem::Kind::Text && item.rectMm.top() == caption->rectMm.top())
                opening = item.text;
            // The balance of the page's last row: its lowest, rightmost text.
            if (item.band == ReportDrawItem::Band::Detail &&
                (!last || item.rectMm.top() > last->rectMm.top() ||
                 (item.rectMm.top() == last->rectMm.top() && item.rectMm.left() > last->rectMm.left())))
                last = &item;
        }
        EXPECT_EQ(opening, lastBalance);
        ASSERT_TRUE(last);
        lastBalance = last->text;
    }
    EXPECT_EQ(lastBalance, annex.make(db.connection(), r).texts.value("SALDO_SEGUINTE"));
}

// Movements of one day alike in every key the book sorts by (receipts, and payments of one
// amount) print in one order whatever order the database holds them in: two copies whose
// rows were inserted in opposite orders give the same book, row for row and balance for
// balance. Enough of them that the engine's sort does not happen to order them alike.
TEST_F(AnnexVIITest, MovementsAlikeInTheBookKeysPrintInOneOrderWhateverTheStoredOrder)
{
    // 2000 movements on 12 March, order 40, transfer 0, no cheque: every fourth a payment
    // of 15,00, the others receipts of 1,00 to 7,00; only the amounts, the documents and the
    // histories differ. One copy gets them in ascending order, the other in descending order.
    const auto fillDay = [](TestDatabase &target, bool descending) {
        target.exec(
            QString("EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN"
                    " WHILE (I >= 0 AND I < 2000) DO BEGIN"
                    " INSERT INTO ORDCAI (DTLAN, ORDCRE, NTRANSF, CHEQN, CONTA, NOME, CREDI, DEBIT)"
                    " VALUES ('2012-03-12', 40, 0, IIF(MOD(:I, 4) = 3, 'P', 'R') || (:I / 10),"
                    " '0001', 'MOVIMENTO ' || LPAD(:I, 4, '0'),"
                    " IIF(MOD(:I, 4) = 3, 0, MOD(:I, 7) + 1), IIF(MOD(:I, 4) = 3, 15, 0));"
                    " I = I %2 1; END END")
                .arg(descending ? 1999 : 0)
                .arg(descending ? '-' : '+'));
    };
    fillDay(db, false);
    TestDatabase other;
    fill(other);
    fillDay(other, true);

    const auto book = [](const ReportData &data) {
        QStringList lines;
        for (int row = 0; row < data.rowCount(); ++row)
            lines << QStringList{data.value(row, "REG").toString(),
                                 data.value(row, "CHEQN").toString(),
                                 data.value(row, "HISTORICO").toString(),
                                 QString::fromStdString(money(data, row, "DEBITO")),
                                 QString::fromStdString(money(data, row, "CREDITO")),
                                 QString::fromStdString(money(data, row, "SALDO"))}
                         .join(' ');
        return lines;
    };
    const QStringList first = book(make(request(3)).data);
    const QStringList second = book(make(other, request(3)).data);
    ASSERT_EQ(first.size(), 2005);
    for (int row = 0; row < first.size(); ++row)
        ASSERT_EQ(first.at(row).toStdString(), second.at(row).toStdString());
    // Within the day the receipts come first (the smaller amount first), then the payments.
    EXPECT_TRUE(first.at(3).startsWith("4 R0 MOVIMENTO 0000 1.00 ")) << first.at(3).toStdString();
    EXPECT_TRUE(first.at(1503).startsWith("1504 P0 MOVIMENTO 0003 0.00 15.00"))
        << first.at(1503).toStdString();
}
