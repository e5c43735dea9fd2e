/*
 * Checks that annexes VI and VII, built from the catalogue by name, lay out ten-digit amounts
 * without wrapping or overflowing their cells. It also checks that the PDF and the text export of
 * one document carry the same amounts the same number of times. SetUp stores a budget line, a
 * reduction and commitments for annex VI, and a bank account with its movements for annex VII.
 * isAmount recognises a printed amount, and amounts counts them in an extracted text so that the
 * two outputs can be compared.
 */
#include "support/annex_fixture.h"
#include "support/qstring_print.h"

#include "annexes/annex_vi.h"
#include "annexes/annex_vii.h"

#include <QMap>
#include <QRegularExpression>

// Annexes VI and VII with amounts of ten digits before the decimals, positive and negative:
// every amount prints whole at the size of its column, and the PDF shows the amounts the
// text export holds.
namespace
{

class WideAmountTest : public AnnexFixture
{
protected:
    void SetUp() override
    {
        AnnexFixture::SetUp();
        // Annex VI: one budget line, so that its unit's totals are its own amounts.
        db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES "
                "('02', '001', '01', '0200101', 'FUNDO MUNICIPAL DE SAÚDE')");
        db.exec("INSERT INTO DESDIS (FICHA, CODLO, PODER, ORGAO, FUNCAO, SUBFUNCAO, PROGRAMA, "
                "PROJATIV, CFPRO, CATEC, DOTAC, EMPRESA, EXTRA) VALUES (1, '0200101', '02', "
                "'001', '10', '301', '0001', '2001', '10.301.0001.2001', '3.3.90.30.99', "
                "9999999999.99, 1, 'N')");
        db.exec("INSERT INTO DESALD (FICHA, IE, VALOR, DTLAN) VALUES (1, 1, -1000000000.00, "
                "'2012-03-20')");
        const QString commitment = "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, SUBEM, "
                                   "DTPAG, VAPAG) VALUES (?, ?, 1, ?, ?, 0, ?, ?)";
        const QDateTime march(QDate(2012, 3, 2), QTime(0, 0));
        const QVariant none;
        db.exec(commitment, {1, 1, march, "8999999999.99", QDate(2012, 3, 10), "8999999999.99"});
        db.exec(commitment, {2, 2, march, "-1000000000.00", none, none});
        // Annex VII: a balance of -1 bn before March, ten digits in and out in March.
        db.exec("INSERT INTO DESCON (EMPRESA, CONTA, BANCO, BALCO) VALUES (1, '0001', '000', "
                "'31110000')");
        const QString move = "INSERT INTO ORDCAI (DTLAN, ORDCRE, NTRANSF, CHEQN, CONTA, NOME, CREDI, "
                             "DEBIT) VALUES (?, ?, 0, ?, '0001', ?, ?, ?)";
        const auto at = [](int m, int d) { return QDateTime(QDate(2012, m, d), QTime(0, 0)); };
        db.exec(move, {at(2, 10), 1, "D1", "PAGAMENTO", "0", "1000000000.00"});
        db.exec(move, {at(3, 5), 2, "D2", "REPASSE", "9999999999.99", "0"});
        db.exec(move, {at(3, 10), 3, "D3", "PAGAMENTO", "0", "9999999999.99"});
    }
};

// An amount as the annexes print it: "1.234,56", "-1.000.000.000,00".
bool isAmount(const QString &word)
{
    static const QRegularExpression money(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d{2}$"));
    return money.match(word).hasMatch();
}

// The amounts of a text, counted.
QMap<QString, int> amounts(const QString &text)
{
    // Counting each amount means two texts compare equal only if they hold every amount the same
    // number of times.
    QMap<QString, int> found;
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (isAmount(word))
            ++found[word];
    return found;
}

TEST_F(WideAmountTest, TenDigitAmountsPrintWholeAtTheirColumnsSize)
{
    const struct {
        const char *annex;
        double points;
        std::vector<const char *> shown;
    } cases[] = {
        {"VI", 6.5, {"9.999.999.999,99", "-1.000.000.000,00", "8.999.999.999,99", "1.000.000.000,00"}},
        {"VII", 8, {"9.999.999.999,99", "-1.000.000.000,00", "8.999.999.999,99"}},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.annex);
        const std::unique_ptr<AnnexReport> annex = annex_catalog::make(c.annex);
        const AnnexRequest march = request(3);
        const ReportDocument doc = annex->document(annex->make(db.connection(), march), march, client());
        int printed = 0;
        for (const ReportPage &page : doc.layout().pages())
            for (const ReportDrawItem &item : page.items) {
                // Only text items that read as amounts are checked, so captions and dates are
                // skipped.
                if (item.kind != ReportDrawItem::Kind::Text || !isAmount(item.text))
                    continue;
                ++printed;
                SCOPED_TRACE(item.text.toStdString());
                // An amount must stay on one line: either unwrapped, or wrapped into a single line
                // equal to its text.
                EXPECT_TRUE(item.lines.isEmpty() || item.lines == QStringList{item.text});
                EXPECT_EQ(item.font.points, c.points);
                // The measured width of the text at its font must fit inside the cell's text area,
                // so no digit is cut off.
                EXPECT_LE(ReportLayout::textWidthMm(item.text, item.font),
                          ReportLayout::textArea(item.rectMm).width());
            }
        EXPECT_GE(printed, 8);

        const QString pdf = pdfText(doc, dir.filePath(QStringLiteral("%1.pdf").arg(c.annex)));
        const QString textPath = dir.filePath(QStringLiteral("%1.txt").arg(c.annex));
        QString error;
        ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Text, textPath, &error))
            << error.toStdString();
        QFile text(textPath);
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        const QMap<QString, int> exported = amounts(QString::fromUtf8(text.readAll()));
        // Comparing the counted maps fails if the PDF drops, adds or repeats any amount relative
        // to the text export.
        EXPECT_EQ(amounts(pdf), exported);
        for (const char *amount : c.shown)
            EXPECT_TRUE(exported.contains(amount) && pdf.contains(amount)) << amount;
    }
}

} // namespace
