/*
 * Checks how ReportLayout places a demo report on pages: the page count, the page each group
 * starts on, groups kept together, a summary that never splits, texts that never overlap, hidden
 * group bands with their totals, the page for empty data, and the paper setup. Each test builds a
 * layout from report_demo's definition and data through demoLayout. It then inspects the layout
 * with three helpers: items filters one page's draw items by band, pagesOf finds every print of an
 * exact text, and startPages lists where the groups of one level begin. Pages are numbered from 1
 * in the helpers and in all expectations, while layout.pages() is indexed from 0.
 */
#include "report_demo_fixture.h"

#include "platform/report_layout.h"

#include <gtest/gtest.h>

namespace {

using Band = ReportDrawItem::Band;

// Turns the 1-based page into a vector index, so page must lie between 1 and pageCount. The
// pointers point into layout, which must outlive the result.
QVector<const ReportDrawItem *> items(const ReportLayout &layout, int page, Band band)
{
    QVector<const ReportDrawItem *> out;
    for (const ReportDrawItem &item : layout.pages().at(page - 1).items)
        if (item.band == band)
            out << &item;
    return out;
}

// The pages (from 1) on which a text prints.
QVector<int> pagesOf(const ReportLayout &layout, const QString &text)
{
    // A text printed twice on one page appears twice in the result, so a size() check counts
    // prints, not pages.
    QVector<int> pages;
    for (int p = 0; p < layout.pageCount(); ++p)
        for (const ReportDrawItem &item : layout.pages().at(p).items)
            if (item.kind == ReportDrawItem::Kind::Text && item.text == text)
                pages << p + 1;
    return pages;
}

// For data(3, 3), level 0 starts once per account and level 1 four times per account, as the first
// test's expectations show.
QVector<int> startPages(const ReportLayout &layout, int level)
{
    QVector<int> pages;
    for (const ReportLayout::GroupStart &start : layout.groupStarts())
        if (start.level == level)
            pages << start.page;
    return pages;
}

ReportLayout demoLayout(const report_demo::Options &options, const ReportData &data)
{
    // Callers use designated initializers, so only the options they name change and all the others
    // keep their defaults.
    return report_demo::document(report_demo::definition(options), data).layout();
}

const QString kCheques = "Cheques Emitidos e ainda não debitados pelo Banco";

} // namespace

TEST(ReportLayout, PageCountAndThePageEachGroupStartsOn)
{
    // With each account on a new page, three accounts make three pages: the level-0 starts are 1,
    // 2 and 3, and "Página 2 de 3" prints only on page 2.
    const ReportLayout onePerPage = demoLayout({.accountOnNewPage = true}, report_demo::data(3, 3));
    EXPECT_EQ(onePerPage.pageCount(), 3);
    EXPECT_EQ(startPages(onePerPage, 0), (QVector<int>{1, 2, 3}));
    EXPECT_EQ(startPages(onePerPage, 1), (QVector<int>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}));
    EXPECT_EQ(pagesOf(onePerPage, "Página 2 de 3"), QVector<int>{2});
    // Header and column-title texts repeat on every page.
    EXPECT_EQ(pagesOf(onePerPage, "ANEXO I"), (QVector<int>{1, 2, 3})); // header on every page
    EXPECT_EQ(pagesOf(onePerPage, "DESCRIÇÃO"), (QVector<int>{1, 2, 3}));

    // Flowing: the three accounts fill page 1 and the summary no longer fits under them.
    const ReportLayout flowing = demoLayout({}, report_demo::data(3, 3));
    EXPECT_EQ(flowing.pageCount(), 2);
    EXPECT_EQ(startPages(flowing, 0), (QVector<int>{1, 1, 1}));
    EXPECT_EQ(pagesOf(flowing, "TOTAL GERAL"), QVector<int>{2});
}

TEST(ReportLayout, AKeptTogetherGroupMovesWholeToTheNextPage)
{
    // Twenty deposits fill more than half a page: the cheques do not fit under them.
    const ReportLayout kept = demoLayout({}, report_demo::data(1, 20));
    // The third kind group starts on page 2 instead of under the deposits. Page 2 then carries 20
    // detail rows starting with "Lançamento".
    EXPECT_EQ(startPages(kept, 1), (QVector<int>{1, 1, 2, 2}));
    EXPECT_EQ(pagesOf(kept, kCheques), QVector<int>{2});
    int chequeRowsOnPage2 = 0;
    for (const ReportDrawItem *item : items(kept, 2, Band::Detail))
        chequeRowsOnPage2 += item->text.startsWith("Lançamento");
    EXPECT_EQ(chequeRowsOnPage2, 20);

    const ReportLayout split = demoLayout({.keepKindsTogether = false}, report_demo::data(1, 20));
    // With keepKindsTogether off, the third group starts on page 1 and breaks across the page
    // instead of moving.
    EXPECT_EQ(startPages(split, 1), (QVector<int>{1, 1, 1, 2}));
    EXPECT_EQ(pagesOf(split, kCheques), QVector<int>{1});
}

TEST(ReportLayout, TheSummaryAndSignaturesNeverSplit)
{
    // From a short report to ones whose summary falls at every height of a page's foot.
    for (int rows = 1; rows <= 24; ++rows) {
        const ReportLayout layout = demoLayout({}, report_demo::data(1, rows));
        const QVector<int> gestor = pagesOf(layout, "JOSÉ DA SILVA");
        ASSERT_EQ(gestor.size(), 1) << rows;
        // The gestor's name prints once, on the last page, and each of the other summary texts
        // must print on exactly that one page as well.
        EXPECT_EQ(gestor.first(), layout.pageCount()) << rows;
        for (const char *text : {"TOTAL GERAL", "PREFEITO MUNICIPAL", "MARIA SOUZA", "CRC-PI 1234"})
            EXPECT_EQ(pagesOf(layout, text), gestor) << rows << text;
        // Every summary item must end 3 mm above the 279.4 - 6.35 foot that the overlap test
        // applies to all texts. The 0.01 allows for floating-point error.
        for (const ReportDrawItem *item : items(layout, layout.pageCount(), Band::Summary))
            EXPECT_LE(item->rectMm.bottom(), 279.4 - 6.35 - 3 + 0.01) << rows;
    }
}

TEST(ReportLayout, TextsInOneColumnNeverOverlap)
{
    // Long enough to wrap in its column.
    const QString memo = "Transferência entre contas da prefeitura para pagamento da folha de "
                         "pessoal do mês de março, conforme ofício da secretaria de finanças, "
                         "com retenções de impostos e consignações em folha.";
    const ReportLayout layout = demoLayout({}, report_demo::data(3, 9, memo));
    ASSERT_GE(layout.pageCount(), 2);
    int memos = 0;
    for (int p = 0; p < layout.pageCount(); ++p) {
        QVector<const ReportDrawItem *> texts;
        for (const ReportDrawItem &item : layout.pages().at(p).items)
            if (item.kind == ReportDrawItem::Kind::Text)
                texts << &item;
        for (const ReportDrawItem *item : texts) {
            memos += item->text == memo;
            if (item->text == memo) {
                // A height over 9 mm shows the memo wrapped onto more lines rather than being cut.
                EXPECT_GT(item->rectMm.height(), 9.0); // it wrapped and grew
            }
            EXPECT_LE(item->rectMm.bottom(), 279.4 - 6.35 + 0.01);
        }
        for (qsizetype i = 0; i < texts.size(); ++i)
            for (qsizetype j = i + 1; j < texts.size(); ++j) {
                // Shrinking both rectangles by 0.01 mm on each side lets texts that only meet edge
                // to edge, after rounding, pass. Only a real overlap fails.
                const QRectF a = texts.at(i)->rectMm.adjusted(0.01, 0.01, -0.01, -0.01);
                const QRectF b = texts.at(j)->rectMm.adjusted(0.01, 0.01, -0.01, -0.01);
                EXPECT_FALSE(a.intersects(b)) << "page " << p + 1 << ": "
                                              << texts.at(i)->text.toStdString() << " / "
                                              << texts.at(j)->text.toStdString();
            }
    }
    // The memo must print six times in all, so wrapped rows are neither lost nor printed twice
    // across page breaks.
    EXPECT_EQ(memos, 6);
}

TEST(ReportLayout, GroupBandsHiddenPerGroupAndValuesOfTheGroup)
{
    const ReportLayout layout = demoLayout({}, report_demo::data(2, 2));
    // Kinds 1 and 6 print nothing of their own; they give the opening and closing balances.
    EXPECT_EQ(pagesOf(layout, "TOTAL").size(), 4);
    EXPECT_EQ(pagesOf(layout, "1.000,00"), QVector<int>{1});
    EXPECT_EQ(pagesOf(layout, "1.000,99"), QVector<int>{1});
    EXPECT_EQ(pagesOf(layout, "2.000,99"), QVector<int>{1});
    EXPECT_EQ(pagesOf(layout, "Depósitos Contabilizados e não Creditados em Banco").size(), 2);
    // Each kind's total is the sum of its own rows: 1.234,56 + 2.469,12.
    EXPECT_EQ(pagesOf(layout, "3.703,68").size(), 4);
    EXPECT_EQ(pagesOf(layout, "14.814,72"), QVector<int>{1}); // the grand total
    int detailRows = 0, shades = 0;
    for (const ReportDrawItem *item : items(layout, 1, Band::Detail)) {
        detailRows += item->text.startsWith("Lançamento");
        shades += item->kind == ReportDrawItem::Kind::Box;
    }
    // 2 accounts × 2 printed groups × 2 rows give 8 detail rows, and shading every other row gives
    // 4 boxes.
    EXPECT_EQ(detailRows, 8);
    EXPECT_EQ(shades, 4); // every other printed row
}

TEST(ReportLayout, NoDataGivesTheHeaderAndAMessageOnABlankPage)
{
    const ReportDefinition definition = report_demo::definition();
    const ReportLayout layout = report_demo::document(definition, report_demo::data(0, 0)).layout();
    ASSERT_EQ(layout.pageCount(), 1);
    EXPECT_EQ(pagesOf(layout, "PREFEITURA MUNICIPAL DE EXEMPLO"), QVector<int>{1});
    EXPECT_EQ(pagesOf(layout, definition.noDataText), QVector<int>{1});
    EXPECT_EQ(pagesOf(layout, "Página 1 de 1"), QVector<int>{1});
    // Without data, neither the summary nor the column titles print.
    EXPECT_TRUE(pagesOf(layout, "TOTAL GERAL").isEmpty());
    EXPECT_TRUE(pagesOf(layout, "DESCRIÇÃO").isEmpty());
}

TEST(ReportLayout, PaperAndOrientation)
{
    ReportDefinition definition = report_demo::definition();
    // The default width is 215.9 mm. Landscape A4 makes the width 297 mm and the body height 210
    // mm minus the two 6.35 mm margins.
    EXPECT_NEAR(definition.page.sizeMm().width(), 215.9, 0.1);
    definition.page.paper = ReportPageSetup::Paper::A4;
    definition.page.orientation = QPageLayout::Landscape;
    EXPECT_NEAR(definition.page.sizeMm().width(), 297, 0.1);
    EXPECT_NEAR(definition.page.bodyMm().height(), 210 - 2 * 6.35, 0.1);
    // Wider body: the page footer sits at the new foot.
    const ReportLayout layout = report_demo::document(definition, report_demo::data(1, 1)).layout();
    const auto footer = items(layout, 1, Band::PageFooter);
    ASSERT_EQ(footer.size(), 1);
    // The single page footer's top sits 2 mm above the bottom margin of the landscape page.
    EXPECT_NEAR(footer.first()->rectMm.top(), 210 - 6.35 - 2, 0.01);
}
