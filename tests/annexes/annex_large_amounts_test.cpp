#include "support/money_scale.h"
#include "support/pdf_word_boxes.h"
#include "support/qstring_print.h"
#include "support/test_database.h"

#include "annexes/annex_client.h"
#include "annexes/annex_report.h"
#include "annexes/state_annexes.h"
#include "demo/demo_data_generator.h"
#include "report/report_format.h"
#include "report/report_layout.h"
#include "report/report_text_writer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The demo year of a municipality some three thousand times larger (a state capital's
// budget and more): amounts of 13 digits, stock quantities from a million with three
// decimals and cheque numbers of 20 characters. Every figure prints whole on paper as the
// text export has it; every amount up to ±9.999.999.999,99 (quantity up to 9.999.999,999,
// or -999.999,999; cheque number of 20 characters) at its column's own size.
namespace
{

constexpr qint64 kFactor = 3000;

class LargeMoneyYear : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_db = new TestDatabase;
        DbConnection &db = s_db->connection();
        DemoDataGenerator(db, DemoDataGenerator::Size::Small).generate();
        money_scale::multiply(db, kFactor);
        s_db->exec("UPDATE ICADREQ SET QUAN1 = QUAN1 * 100000 + 0.125, QUAN2 = QUAN2 * 100000 + 0.375");
        s_db->exec("UPDATE RATEIO_PAGAMENTO SET CHEQN = '2012120100' || "
                   "LPAD(CAST(COALESCE(ORDPG, 0) AS VARCHAR(10)), 10, '0')");
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }

    static TestDatabase *s_db;
    QTemporaryDir m_dir;
};

TestDatabase *LargeMoneyYear::s_db = nullptr;

struct Case
{
    const char *annex;
    int month;
    const char *widest; // the kind of figure the case prints at its widest (a pattern)
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << "annex " << c.annex << ", month " << c.month;
}

// Amounts of 13 digits (tens of billions), of 12 (billions), of 11; quantities of millions
// with three decimals; cheque numbers of 20 digits.
const char *const kTensOfBillions = R"(^-?\d\d(\.\d{3}){3},\d\d$)";
const char *const kBillions = R"(^-?\d(\.\d{3}){3},\d\d$)";
const char *const kHundredsOfMillions = R"(^-?\d{3}(\.\d{3}){2},\d\d$)";
const char *const kMillionsToThreePlaces = R"(^\d\.\d{3}\.\d{3},\d{3}$)";
const char *const kChequeNumber = R"(^\d{20}$)";

class AnnexLargeAmountsTest : public LargeMoneyYear, public ::testing::WithParamInterface<Case>
{
};

// The figures of a text: amounts and quantities (1.234,5 to -12.345.678.901,234) and numbers
// of ten digits or more.
QStringList figures(const QString &text)
{
    static const QRegularExpression figure(
        QStringLiteral(R"((?<![\d.,])(-?\d{1,3}(?:\.\d{3})*,\d{1,4}|\d{10,})(?![\d.,]))"));
    QStringList found;
    for (auto it = figure.globalMatch(text); it.hasNext();)
        found << it.next().captured(1);
    found.sort();
    return found;
}

// A municipal annex by its number, or a state annex's filled list by its layout's name, of
// a month of 2012 (consolidated).
ReportDocument document(DbConnection &db, const QString &annexName, int month)
{
    for (const state_annexes::Layout &layout : state_annexes::layouts())
        if (layout.name == annexName)
            return state_annexes::document(db, layout, state_annexes::Period::forMonth(2012, month), month);
    std::unique_ptr<AnnexReport> annex = annex_catalog::make(annexName);
    AnnexRequest request;
    request.fiscalYear = 2012;
    request.month = month;
    request.codEmp = "00";
    request.resolution = AnnexRequest::resolutionTitle(2012);
    return annex->document(annex->make(db, request), request, AnnexClient::read(db));
}

qsizetype digits(const QString &figure)
{
    return std::count_if(figure.cbegin(), figure.cend(), [](QChar c) { return c.isDigit(); });
}

TEST_P(AnnexLargeAmountsTest, EveryFigurePrintsWholeAndAtItsSizeUpToTenBillion)
{
    const Case &c = GetParam();
    qputenv("TCEPI_HOME", m_dir.path().toUtf8());
    const ReportDocument doc = document(s_db->connection(), QString::fromLatin1(c.annex), c.month);

    // The PDF shows every figure of the text export, and no word over another.
    const QString pdf = m_dir.filePath("anexo.pdf");
    EXPECT_EQ(pdf_word_boxes::overprinted(doc, pdf), "");
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    const QStringList printed = figures(QString::fromUtf8(pdftotext.readAllStandardOutput()));
    const QStringList exported = figures(ReportTextWriter::toText(doc.layout()));
    ASSERT_FALSE(exported.isEmpty());
    EXPECT_EQ(printed, exported);
    const QRegularExpression widest(QString::fromLatin1(c.widest));
    EXPECT_TRUE(std::any_of(exported.cbegin(), exported.cend(),
                            [&](const QString &f) { return widest.match(f).hasMatch(); }))
        << exported.join(' ').toStdString();

    // At their column's size: amounts up to ±9.999.999.999,99, other figures of up to ten
    // digits (quantities up to 9.999.999,999, or -999.999,999) and numbers of 20 digits.
    static const QRegularExpression amount(QStringLiteral(R"(^-?\d{1,3}(\.\d{3})*,\d\d$)"));
    static const QRegularExpression quantity(QStringLiteral(R"(^-?\d{1,3}(\.\d{3})*(,\d{1,4})?$)"));
    static const QRegularExpression number(QStringLiteral(R"(^\d{20}$)"));
    int shrunk = 0;
    for (int p = 0; p < doc.layout().pageCount(); ++p)
        for (const ReportDrawItem &item : doc.layout().pages().at(p).items) {
            const QString &t = item.text;
            const bool normal = (amount.match(t).hasMatch() && digits(t) <= 12) ||
                                (quantity.match(t).hasMatch() && digits(t) <= (t.startsWith('-') ? 9 : 10)) ||
                                number.match(t).hasMatch();
            if (normal && item.shrunk && ++shrunk <= 5)
                ADD_FAILURE() << "page " << p + 1 << ": " << t.toStdString() << " printed at "
                              << item.font.points << " points";
        }
    EXPECT_EQ(shrunk, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Annexes, AnnexLargeAmountsTest,
    ::testing::Values(Case{"I", 12, kBillions}, Case{"II", 3, kMillionsToThreePlaces},
                      Case{"III", 12, kTensOfBillions}, Case{"IV", 12, kTensOfBillions},
                      Case{"V", 12, kTensOfBillions}, Case{"VIII", 12, kHundredsOfMillions},
                      Case{"IX", 12, kChequeNumber}, Case{"XII", 12, kBillions},
                      Case{"RepAnexoIB", 12, kBillions}, Case{"RepEmpenhos", 12, kHundredsOfMillions}),
    [](const auto &info) {
        const std::string name = info.param.annex;
        return name.starts_with("Rep") ? name : "Anexo" + name;
    });

} // namespace

namespace
{

// Every amount field, sum and total label of the municipal annexes' and the state annexes'
// lists holds ±9.999.999.999,99 at its own size, and every quantity 9.999.999,999 and
// -999.999,999.
TEST(AnnexColumns, EveryAmountColumnHoldsTenBillionAtItsSize)
{
    const QList<Decimal> amounts{Decimal(999999999999, 2), Decimal(-999999999999, 2)};
    const QList<Decimal> quantities{Decimal(9999999999, 3), Decimal(-999999999, 3)};
    QList<QPair<QString, ReportDefinition>> definitions;
    for (const char *number : {"I", "II", "III", "IV", "V", "VIII", "IX", "XII"})
        definitions.append({number, annex_catalog::make(QString::fromLatin1(number))->definition()});
    for (const state_annexes::Layout &layout : state_annexes::layouts())
        if (layout.filling != state_annexes::Filling::None)
            definitions.append({layout.name, state_annexes::document(layout, {}).definition()});
    for (const auto &[name, d] : std::as_const(definitions)) {
        SCOPED_TRACE(name.toStdString());
        QList<const ReportBand *> bands{&d.pageHeader, &d.title, &d.columnHeader, &d.detail,
                                        &d.summary, &d.pageFooter};
        for (const ReportGroup &group : d.groups)
            bands << &group.header << &group.footer;
        int columns = 0;
        for (const ReportBand *band : bands)
            for (const ReportItem &item : band->items) {
                // Annex IV's and V's totals are labels the annex fills.
                static const QRegularExpression totalLabel("^(pprecmes|ppdesmes|ppLabel1[45]|TOT_.+)$");
                const bool amount = item.format.contains("0.00") ||
                                    (item.kind == ReportItem::Kind::Label && totalLabel.match(item.name).hasMatch());
                const bool quantity = item.format.contains("0.###");
                if (!amount && !quantity)
                    continue;
                ++columns;
                for (const Decimal &value : amount ? amounts : quantities) {
                    const QString text = report_format::formatValue(
                        QVariant::fromValue(value), item.format.isEmpty() ? report_format::kMoney : item.format);
                    EXPECT_LE(ReportLayout::textWidthMm(text, item.font),
                              ReportLayout::textArea(item.rect).width())
                        << (item.field + item.name).toStdString() << " " << text.toStdString();
                }
            }
        EXPECT_GT(columns, 0);
    }
}

} // namespace
