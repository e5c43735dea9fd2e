/*
 * Tests ReportLayout, which turns a ReportDefinition and its ReportData into pages of
 * ReportDrawItems, each tagged with a band and a kind and placed in millimetres from the sheet's
 * corner. Small helpers read a built layout back: the items of one band on a page, the pages a
 * text prints on, and the page each group of a level starts on. Most tests lay out the demo report
 * with chosen options and row counts. Others build a small definition by hand to isolate one rule:
 * kept-together groups, unsplit summaries, column flow, repeated headers, side-by-side lists,
 * growing memos, and cutting, wrapping or shrinking text to fit its box.
 */
#include "support/report_demo_fixture.h"

#include "report/report_layout.h"

#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using Band = ReportDrawItem::Band;

// Pages are numbered from 1, as in the expectations, and the items keep the layout's order.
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
    // A text printed twice on one page is listed twice, so size() counts occurrences. Only Text
    // items match, never boxes.
    QVector<int> pages;
    for (int p = 0; p < layout.pageCount(); ++p)
        for (const ReportDrawItem &item : layout.pages().at(p).items)
            if (item.kind == ReportDrawItem::Kind::Text && item.text == text)
                pages << p + 1;
    return pages;
}

// Gives one entry per group start of that level, in groupStarts order. For three accounts with
// four groups each, level 1 yields twelve entries.
QVector<int> startPages(const ReportLayout &layout, int level)
{
    QVector<int> pages;
    for (const ReportLayout::GroupStart &start : layout.groupStarts())
        if (start.level == level)
            pages << start.page;
    return pages;
}

// Builds the demo definition from the options, pairs it with the data in a document and lays that
// out.
ReportLayout demoLayout(const report_demo::Options &options, const ReportData &data)
{
    return report_demo::document(report_demo::definition(options), data).layout();
}

// Title of the cheques group in the demo report, used to find the page that group prints on.
const QString kCheques = "Cheques Emitidos e ainda não debitados pelo Banco";

} // namespace

TEST(ReportLayout, PageCountAndThePageEachGroupStartsOn)
{
    // With each account forced onto a new page, the level-0 starts are 1, 2, 3 and every level-1
    // group follows its account's page.
    const ReportLayout onePerPage = demoLayout({.accountOnNewPage = true}, report_demo::data(3, 3));
    EXPECT_EQ(onePerPage.pageCount(), 3);
    EXPECT_EQ(startPages(onePerPage, 0), (QVector<int>{1, 2, 3}));
    EXPECT_EQ(startPages(onePerPage, 1), (QVector<int>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}));
    // The page number carries the total count, so "Página 2 de 3" needs the final number of pages.
    EXPECT_EQ(pagesOf(onePerPage, "Página 2 de 3"), QVector<int>{2});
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
    // The third level-1 group, the cheques, starts on page 2 rather than under the deposits on
    // page 1.
    EXPECT_EQ(startPages(kept, 1), (QVector<int>{1, 1, 2, 2}));
    EXPECT_EQ(pagesOf(kept, kCheques), QVector<int>{2});
    int chequeRowsOnPage2 = 0;
    // Counting row texts on page 2 confirms the cheque rows went with their heading instead of
    // staying behind on page 1.
    for (const ReportDrawItem *item : items(kept, 2, Band::Detail))
        chequeRowsOnPage2 += item->text.startsWith("Lançamento");
    EXPECT_EQ(chequeRowsOnPage2, 20);

    const ReportLayout split = demoLayout({.keepKindsTogether = false}, report_demo::data(1, 20));
    // With keepKindsTogether off, the cheques start on page 1 and split, and only the last level-1
    // group starts on page 2.
    EXPECT_EQ(startPages(split, 1), (QVector<int>{1, 1, 1, 2}));
    EXPECT_EQ(pagesOf(split, kCheques), QVector<int>{1});
}

TEST(ReportLayout, TheSummaryAndSignaturesNeverSplit)
{
    // From a short report to ones whose summary falls at every height of a page's foot.
    for (int rows = 1; rows <= 24; ++rows) {
        const ReportLayout layout = demoLayout({}, report_demo::data(1, rows));
        // The manager's name prints once and on the last page. Every other summary and signature
        // text must share exactly that page.
        const QVector<int> gestor = pagesOf(layout, "JOSÉ DA SILVA");
        ASSERT_EQ(gestor.size(), 1) << rows;
        EXPECT_EQ(gestor.first(), layout.pageCount()) << rows;
        for (const char *text : {"TOTAL GERAL", "PREFEITO MUNICIPAL", "MARIA SOUZA", "CRC-PI 1234"})
            EXPECT_EQ(pagesOf(layout, text), gestor) << rows << text;
        // 279.4 − 6.35 − 3 = 270.05 mm is the lowest any summary item may reach. The 0.01 absorbs
        // rounding.
        for (const ReportDrawItem *item : items(layout, layout.pageCount(), Band::Summary))
            EXPECT_LE(item->rectMm.bottom(), 279.4 - 6.35 - 3 + 0.01) << rows;
    }
}

TEST(ReportLayout, TextsInOneColumnNeverOverlap)
{
    const QString memo = "Transferência entre contas da prefeitura para pagamento da folha de "
                         "pessoal do mês de março, conforme ofício da secretaria de finanças, "
                         "com retenções de impostos e consignações em folha.";
    // Three accounts with nine rows each, every row carrying the long memo, to force wrapping
    // across at least two pages.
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
                EXPECT_GT(item->rectMm.height(), 9.0); // it wrapped and grew
            }
            // No text passes the bottom margin at 279.4 − 6.35 = 273.05 mm.
            EXPECT_LE(item->rectMm.bottom(), 279.4 - 6.35 + 0.01);
        }
        for (qsizetype i = 0; i < texts.size(); ++i)
            for (qsizetype j = i + 1; j < texts.size(); ++j) {
                // Shrinking both rectangles by 0.01 mm on every side lets texts that only touch
                // along an edge pass, while any real overlap still fails.
                const QRectF a = texts.at(i)->rectMm.adjusted(0.01, 0.01, -0.01, -0.01);
                const QRectF b = texts.at(j)->rectMm.adjusted(0.01, 0.01, -0.01, -0.01);
                EXPECT_FALSE(a.intersects(b)) << "page " << p + 1 << ": "
                                              << texts.at(i)->text.toStdString() << " / "
                                              << texts.at(j)->text.toStdString();
            }
    }
    EXPECT_EQ(memos, 6);
}

TEST(ReportLayout, GroupBandsHiddenPerGroupAndValuesOfTheGroup)
{
    // Two accounts with two rows per kind. The whole report fits on page 1, so every amount is
    // looked for there.
    const ReportLayout layout = demoLayout({}, report_demo::data(2, 2));
    // Kinds 1 and 6 print nothing of their own; they give the opening and closing balances.
    EXPECT_EQ(pagesOf(layout, "TOTAL").size(), 4);
    EXPECT_EQ(pagesOf(layout, "1.000,00"), QVector<int>{1});
    EXPECT_EQ(pagesOf(layout, "1.000,99"), QVector<int>{1});
    EXPECT_EQ(pagesOf(layout, "2.000,99"), QVector<int>{1});
    EXPECT_EQ(pagesOf(layout, "Depósitos Contabilizados e não Creditados em Banco").size(), 2);
    // Each kind's total is the sum of its own rows: 1.234,56 + 2.469,12.
    EXPECT_EQ(pagesOf(layout, "3.703,68").size(), 4);
    // 4 × 3.703,68 = 14.814,72, printed once.
    EXPECT_EQ(pagesOf(layout, "14.814,72"), QVector<int>{1}); // the grand total
    // Rows are recognised by their "Lançamento" text and shading by Box items in the detail band.
    int detailRows = 0, shades = 0;
    for (const ReportDrawItem *item : items(layout, 1, Band::Detail)) {
        detailRows += item->text.startsWith("Lançamento");
        shades += item->kind == ReportDrawItem::Kind::Box;
    }
    EXPECT_EQ(detailRows, 8);
    EXPECT_EQ(shades, 4); // every other printed row
}

TEST(ReportLayout, NoDataGivesTheHeaderAndAMessageOnABlankPage)
{
    const ReportDefinition definition = report_demo::definition();
    // data(0, 0) has no rows at all, so no group, detail or summary band has anything to print.
    const ReportLayout layout = report_demo::document(definition, report_demo::data(0, 0)).layout();
    ASSERT_EQ(layout.pageCount(), 1);
    EXPECT_EQ(pagesOf(layout, "PREFEITURA MUNICIPAL DE EXEMPLO"), QVector<int>{1});
    // The message comes from the definition itself, so the test does not hard-code its wording.
    EXPECT_EQ(pagesOf(layout, definition.noDataText), QVector<int>{1});
    EXPECT_EQ(pagesOf(layout, "Página 1 de 1"), QVector<int>{1});
    // Neither the summary nor the column titles print without data.
    EXPECT_TRUE(pagesOf(layout, "TOTAL GERAL").isEmpty());
    EXPECT_TRUE(pagesOf(layout, "DESCRIÇÃO").isEmpty());
}

TEST(ReportLayout, PaperAndOrientation)
{
    ReportDefinition definition = report_demo::definition();
    // The demo prints on Letter portrait, 215.9 mm wide.
    EXPECT_NEAR(definition.page.sizeMm().width(), 215.9, 0.1);
    definition.page.paper = ReportPageSetup::Paper::A4;
    definition.page.orientation = QPageLayout::Landscape;
    EXPECT_NEAR(definition.page.sizeMm().width(), 297, 0.1);
    // The body is the landscape height less two 6.35 mm margins: 210 − 12.7 = 197.3 mm.
    EXPECT_NEAR(definition.page.bodyMm().height(), 210 - 2 * 6.35, 0.1);
    // Wider body: the page footer sits at the new foot.
    const ReportLayout layout = report_demo::document(definition, report_demo::data(1, 1)).layout();
    const auto footer = items(layout, 1, Band::PageFooter);
    ASSERT_EQ(footer.size(), 1);
    // The footer's top is measured from the new 210 mm foot: 210 − 6.35 − 2 = 201.65 mm.
    EXPECT_NEAR(footer.first()->rectMm.top(), 210 - 6.35 - 2, 0.01);
}

// A page printed on another paper or orientation keeps its margins on that paper: its body
// is scaled down just enough and centred, on its own paper it stays as it is.
TEST(ReportLayout, APageOnAnotherPaperIsFittedInsideTheSameMargins)
{
    const QSizeF letter(215.9, 279.4), a4(210, 297);
    const struct {
        const char *name;
        ReportPageSetup::Paper paper;
        QPageLayout::Orientation orientation;
        QSizeF sheet;
        // Expected factor: the smaller of the width and height ratios between the sheet's room and
        // the page's room, each 12.7 mm smaller than its paper, capped at 1. Letter on A4 gives
        // min(197.3 / 203.2, 284.3 / 266.7) ≈ 0.971. A larger sheet gives 1, so the page is not
        // enlarged.
        double scale;
    } cases[] = {
        {"Letter on Letter", ReportPageSetup::Paper::Letter, QPageLayout::Portrait, letter, 1},
        {"Letter on A4", ReportPageSetup::Paper::Letter, QPageLayout::Portrait, a4,
         (210 - 12.7) / (215.9 - 12.7)},
        {"Letter on A4 landscape", ReportPageSetup::Paper::Letter, QPageLayout::Portrait,
         a4.transposed(), (210 - 12.7) / (279.4 - 12.7)},
        {"Letter landscape on A4 landscape", ReportPageSetup::Paper::Letter, QPageLayout::Landscape,
         a4.transposed(), (210 - 12.7) / (215.9 - 12.7)},
        {"A4 landscape on Letter", ReportPageSetup::Paper::A4, QPageLayout::Landscape, letter,
         (215.9 - 12.7) / (297 - 12.7)},
        {"Letter on a larger paper", ReportPageSetup::Paper::Letter, QPageLayout::Portrait,
         QSizeF(297, 420), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReportPageSetup page;
        page.paper = c.paper;
        page.orientation = c.orientation;
        const QTransform placed = page.placementOn(c.sheet);
        // Equal m11 and m22 mean the scaling is uniform, so text keeps its proportions.
        EXPECT_NEAR(placed.m11(), c.scale, 1e-9);
        EXPECT_NEAR(placed.m22(), c.scale, 1e-9);
        const QRectF body = placed.mapRect(page.bodyMm());
        // The room is the sheet less the page's own margins. The scaled body must lie inside it
        // and share its centre on both axes.
        const QRectF room = QRectF(QPointF(0, 0), c.sheet).marginsRemoved(page.marginsMm);
        EXPECT_GE(body.left(), room.left() - 1e-9);
        EXPECT_GE(body.top(), room.top() - 1e-9);
        EXPECT_LE(body.right(), room.right() + 1e-9);
        EXPECT_LE(body.bottom(), room.bottom() + 1e-9);
        EXPECT_NEAR(body.center().x(), room.center().x(), 1e-9);
        EXPECT_NEAR(body.center().y(), room.center().y(), 1e-9);
    }
}

TEST(ReportLayout, TwoColumnsPerPageFillTheLeftColumnFirst)
{
    // Budget lines listed by unit, two columns a page.
    ReportDefinition definition;
    // Two columns share the body's width. Groups fill the left column down the page before moving
    // to the right one.
    definition.columns = 2;
    definition.pageHeader.heightMm = 10;
    definition.pageHeader.add(ReportItem::makeText({0, 0, 203.2, 8}, "UNIDADES").centre());
    ReportGroup unit;
    unit.field = "CODLO";
    // keepTogether makes each unit move whole to the next column rather than split between
    // columns.
    unit.keepTogether = true;
    unit.header.heightMm = 6;
    unit.header.add(ReportItem::makeText({0, 0, 50, 5}, "UNIDADE:"))
        .add(ReportItem::makeField({50, 0, 40, 5}, "CODLO"));
    definition.groups = {unit};
    definition.detail.heightMm = 5;
    definition.detail.add(ReportItem::makeField({5, 0, 40, 5}, "FICHA"));
    definition.summary.heightMm = 6;
    definition.summary.add(ReportItem::makeText({0, 0, 203.2, 5}, "FIM"));
    ReportData data({"CODLO", "FICHA"});
    for (int u = 1; u <= 12; ++u)
        for (int f = 1; f <= 8; ++f)
            data.addRow({QString("0%1").arg(u), u * 100 + f});
    const ReportLayout layout = ReportLayout::build(definition, data);
    // A page holds 255 mm: five units of 46 mm a column, ten a page.
    ASSERT_EQ(layout.pageCount(), 2);
    QMap<int, int> lefts; // by tenths of a millimetre
    double lowest = 0;
    for (const ReportDrawItem *item : items(layout, 1, Band::GroupHeader))
        if (item->text == "UNIDADE:")
            ++lefts[qRound(item->rectMm.left() * 10)];
    // The left column's headings sit at 6.35 mm (63.5 rounds to 64). The right column's sit at
    // 6.35 + 203.2 / 2 = 107.95 mm (rounds to 1080). Five headings stand in each column.
    EXPECT_EQ(lefts.keys(), (QList<int>{64, 1080}));
    EXPECT_EQ(lefts.values(), (QList<int>{5, 5}));
    // Tracks the lowest detail row on page 2 in either column, so the summary can be checked to
    // start below both.
    for (const ReportDrawItem *item : items(layout, 2, Band::Detail))
        lowest = std::max(lowest, item->rectMm.bottom());
    const auto end = items(layout, 2, Band::Summary);
    ASSERT_EQ(end.size(), 1);
    EXPECT_NEAR(end.first()->rectMm.left(), 6.35, 0.01); // the summary spans the page
    EXPECT_GE(end.first()->rectMm.top(), lowest - 0.01);
}

TEST(ReportLayout, RepeatedGroupHeadersPrintAgainOnEveryPageTheGroupContinuesOn)
{
    // Two accounts; the first holds a block of 60 rows of 5 mm, longer than a page.
    const auto build = [](bool repeat, int columns) {
        ReportDefinition definition;
        definition.columns = columns;
        definition.pageHeader.heightMm = 10;
        definition.pageHeader.add(ReportItem::makeText({0, 0, 100, 8}, "CABEÇALHO"));
        ReportGroup account;
        account.field = "CONTA";
        account.repeatHeader = repeat;
        account.header.heightMm = 6;
        account.header.add(ReportItem::makeField({0, 0, 60, 5}, "CONTA"));
        ReportGroup block;
        block.field = "GRUPO";
        block.repeatHeader = repeat;
        block.header.heightMm = 5;
        // The callback sees the current row's GRUPO value, so the block holding the single
        // "abertura" row (GRUPO 1) prints no title.
        block.header.visibleWhen = [](const ReportContext &ctx) {
            return ctx.value("GRUPO").toInt() != 1;
        };
        block.header.add(ReportItem::makeText({0, 0, 40, 5}, "DESCRIÇÃO"));
        block.footer.heightMm = 5;
        block.footer.add(ReportItem::makeText({0, 0, 40, 5}, "TOTAL"));
        definition.groups = {account, block};
        definition.detail.heightMm = 5;
        definition.detail.add(ReportItem::makeField({0, 0, 40, 5}, "DOC"));
        ReportData data({"CONTA", "GRUPO", "DOC"});
        data.addRow({"CONTA A", 1, "abertura"});
        for (int i = 1; i <= 60; ++i)
            data.addRow({"CONTA A", 2, QString("doc %1").arg(i)});
        data.addRow({"CONTA B", 3, "doc b"});
        return ReportLayout::build(definition, data);
    };
    struct Case
    {
        bool repeat;
        int columns;
        QVector<int> account, titles;
    };
    // The block of the first account splits after its 45th row.
    for (const Case &c : {Case{false, 1, {1}, {1, 2}}, Case{true, 1, {1, 2}, {1, 2, 2}}}) {
        const ReportLayout layout = build(c.repeat, c.columns);
        ASSERT_EQ(layout.pageCount(), 2) << c.repeat;
        EXPECT_EQ(pagesOf(layout, "CONTA A"), c.account) << c.repeat;
        EXPECT_EQ(pagesOf(layout, "DESCRIÇÃO"), c.titles) << c.repeat;
        EXPECT_EQ(pagesOf(layout, "CONTA B"), QVector<int>{2});
        if (!c.repeat)
            continue;
        // On page 2 the account and the titles come first, under the page header, and the
        // rows follow them; each group started once.
        const auto headers = items(layout, 2, Band::GroupHeader);
        ASSERT_GE(headers.size(), 2);
        EXPECT_EQ(headers.at(0)->text, QString("CONTA A"));
        // On page 2 the 10 mm page header sits at the margin, the account heading at 6.35 + 10 mm,
        // the titles 6 mm lower, and the first row 5 mm below those.
        EXPECT_NEAR(headers.at(0)->rectMm.top(), 6.35 + 10, 0.01);
        EXPECT_EQ(headers.at(1)->text, QString("DESCRIÇÃO"));
        EXPECT_NEAR(headers.at(1)->rectMm.top(), 6.35 + 16, 0.01);
        EXPECT_NEAR(items(layout, 2, Band::Detail).first()->rectMm.top(), 6.35 + 21, 0.01);
        // A repeated heading is not a new start. Only CONTA B adds a level-0 start, on page 2.
        EXPECT_EQ(startPages(layout, 0), (QVector<int>{1, 2}));
    }
    // In columns the headers repeat at the top of the next column.
    const ReportLayout columns = build(true, 2);
    // In two columns the rows fit one page, and the headings repeat at the top of the right column
    // instead.
    ASSERT_EQ(columns.pageCount(), 1);
    EXPECT_EQ(pagesOf(columns, "CONTA A"), (QVector<int>{1, 1}));
    EXPECT_EQ(pagesOf(columns, "DESCRIÇÃO"), (QVector<int>{1, 1, 1}));
}

TEST(ReportLayout, TwoListsSideBySideEachPrintTheirWholeList)
{
    ReportData receipts({"Nome_Conta", "Valor2"});
    ReportData expenses({"Nome_Conta", "Valor2"});
    for (int i = 1; i <= 70; ++i)
        receipts.addRow({QString("Receita %1").arg(i), report_demo::money(i * 100)});
    for (int i = 1; i <= 3; ++i)
        expenses.addRow({QString("Despesa %1").arg(i), report_demo::money(i * 10001)});
    ReportDefinition definition;
    definition.detail.heightMm = 4;
    definition.detail.add(ReportItem::makeField({0, 0, 70, 4}, "R_Nome_Conta").size(7))
        .add(ReportItem::makeField({70, 0, 30, 4}, "R_Valor2", report_format::kMoney).size(7).right())
        .add(ReportItem::makeField({103.2, 0, 70, 4}, "D_Nome_Conta").size(7))
        .add(ReportItem::makeField({173.2, 0, 30, 4}, "D_Valor2", report_format::kMoney).size(7).right());
    definition.summary.heightMm = 5;
    definition.summary.add(ReportItem::makeSum({70, 0, 30, 5}, "R_Valor2", report_format::kMoney))
        .add(ReportItem::makeSum({173.2, 0, 30, 5}, "D_Valor2", report_format::kMoney));
    // sideBySide pairs the two lists row by row and prefixes their columns with R_ and D_. Seventy
    // rows make two pages while the expenses run out on page 1.
    const ReportLayout layout =
        ReportLayout::build(definition, ReportData::sideBySide(receipts, expenses, "R_", "D_"));
    ASSERT_EQ(layout.pageCount(), 2);
    EXPECT_EQ(pagesOf(layout, "Receita 70"), QVector<int>{2});
    EXPECT_EQ(pagesOf(layout, "Despesa 3"), QVector<int>{1});
    EXPECT_EQ(pagesOf(layout, "2.485,00"), QVector<int>{2}); // 1 + ... + 70 cents × 100
    // 10001 + 20002 + 30003 = 60006 cents.
    EXPECT_EQ(pagesOf(layout, "600,06"), QVector<int>{2});
    // The shorter list leaves its side blank: no empty texts are placed.
    int rightTexts = 0;
    for (int p = 1; p <= 2; ++p)
        for (const ReportDrawItem *item : items(layout, p, Band::Detail))
            rightTexts += item->rectMm.left() > 100;
    EXPECT_EQ(rightTexts, 6);
}

TEST(ReportLayout, FieldsHiddenPerRowAndTextsMovedUnderAGrowingMemo)
{
    ReportDefinition definition;
    // Each 12 mm row has the error on top and the solution 6 mm lower, a 1 mm gap under the 5 mm
    // error box. The credit amount prints only when GRUPO is 2.
    definition.detail.heightMm = 12;
    definition.detail.add(ReportItem::makeText({0, 0, 15, 5}, "Erro:"))
        .add(ReportItem::makeField({15, 0, 60, 5}, "ERRO").wrap())
        .add(ReportItem::makeText({0, 6, 15, 5}, "Solução:"))
        .add(ReportItem::makeField({15, 6, 100, 5}, "SOLUCAO"))
        .add(ReportItem::makeField({120, 0, 30, 5}, "CREDIT", report_format::kMoney)
                 .when([](const ReportContext &c) { return c.value("GRUPO").toInt() == 2; }));
    ReportData data({"GRUPO", "ERRO", "SOLUCAO", "CREDIT"});
    // 500 cents prints as "5,00" and 700 cents as "7,00".
    data.addRow({2, "CPF INVALIDO", "Corrija o CPF", report_demo::money(500)});
    data.addRow({3, QString("CÓDIGO DA UNIDADE ORÇAMENTÁRIA INEXISTENTE NO EXERCÍCIO ATUAL ").repeated(3),
                 "Altere o empenho", report_demo::money(700)});
    const ReportLayout layout = ReportLayout::build(definition, data);
    const auto detail = items(layout, 1, Band::Detail);
    QMap<QString, QRectF> rects;
    for (const ReportDrawItem *item : detail)
        rects.insert(item->text, item->rectMm);
    EXPECT_TRUE(rects.contains("5,00"));
    EXPECT_FALSE(rects.contains("7,00")); // hidden on the kind 3 row
    // Row index 1 is the second row, whose error text repeats three times and must wrap.
    const QRectF memo = rects.value(data.value(1, "ERRO").toString());
    EXPECT_GT(memo.height(), 10);
    // "Solução:" of the second row stands 1 mm under the memo, as designed.
    EXPECT_NEAR(rects.value("Altere o empenho").top(), memo.bottom() + 1, 0.01);
    // The first row sits right at the top margin, with no page header above it, so its solution is
    // at 6.35 + 6 mm.
    EXPECT_NEAR(rects.value("Corrija o CPF").top(), 6.35 + 6, 0.01);
}

TEST(ReportLayout, AGroupHeadingNeverEndsAPageAlone)
{
    ReportDefinition definition;
    ReportGroup group;
    group.field = "G";
    group.header.heightMm = 10;
    group.header.add(ReportItem::makeField({0, 0, 50, 10}, "G"));
    definition.groups = {group};
    definition.detail.heightMm = 10;
    definition.detail.add(ReportItem::makeField({0, 0, 50, 10}, "N"));
    ReportData data({"G", "N"});
    // Group A leaves 16.7 mm: room for B's heading but not for its first row too.
    for (int n = 1; n <= 24; ++n)
        data.addRow({"A", n});
    data.addRow({"B", 100});
    const ReportLayout layout = ReportLayout::build(definition, data);
    // B's heading moves to page 2 together with its row instead of ending page 1 alone.
    EXPECT_EQ(pagesOf(layout, "B"), QVector<int>{2});
    EXPECT_EQ(pagesOf(layout, "100"), QVector<int>{2});
    EXPECT_EQ(startPages(layout, 0), (QVector<int>{1, 2}));
}

// Every text stays inside its box less the gap at each side: a single line is cut to the
// characters that fit, a wrapping one broken within the same width, and a box around a
// growing text grows with it, pushing what stands under it.
TEST(ReportLayout, TextsAreCutOrWrappedInsideTheirBoxes)
{
    const QString name = QString("ASSOCIAÇÃO BENEFICENTE DOS PRODUTORES RURAIS ").repeated(3).trimmed();
    ReportDefinition definition;
    definition.detail.heightMm = 14;
    // The detail holds, in this order, a cut name, a right-aligned amount, a box, a wrapping bold
    // name inside it, and a label under the box. The index checks below rely on that order.
    definition.detail.add(ReportItem::makeField({0, 0, 40, 4}, "NOME").cuttable())
        .add(ReportItem::makeField({40, 0, 25, 4}, "VALOR", report_format::kMoney).right())
        .add(ReportItem::makeBox({70, 0, 60, 6}))
        .add(ReportItem::makeField({71, 0.5, 58, 5}, "NOME").bold().wrap().cuttable())
        .add(ReportItem::makeText({71, 7, 58, 5}, "SALDO"));
    ReportData data({"NOME", "VALOR"});
    data.addRow({name, report_demo::money(123456789)});
    const ReportLayout layout = ReportLayout::build(definition, data);
    const auto detail = items(layout, 1, Band::Detail);
    ASSERT_EQ(detail.size(), 5);
    const ReportDrawItem &cut = *detail.at(0);
    EXPECT_EQ(cut.text, name); // the whole value for the spreadsheet and text devices
    ASSERT_EQ(cut.lines.size(), 1);
    EXPECT_TRUE(name.startsWith(cut.lines.first()));
    EXPECT_LT(cut.lines.first().size(), name.size());
    // The cut is the longest prefix that fits the text area: it fits, and one more character would
    // not.
    const double room = ReportLayout::textArea(cut.rectMm).width();
    EXPECT_LE(ReportLayout::textWidthMm(cut.lines.first(), cut.font), room + 0.001);
    EXPECT_GT(ReportLayout::textWidthMm(name.left(cut.lines.first().size() + 1), cut.font), room);
    // Empty lines mean the item is drawn from its text as a single line.
    EXPECT_TRUE(detail.at(1)->lines.isEmpty()); // "1.234.567,89" fits whole

    const ReportDrawItem &wrapped = *detail.at(3);
    ASSERT_GT(wrapped.lines.size(), 2);
    for (const QString &line : wrapped.lines)
        EXPECT_LE(ReportLayout::textWidthMm(line, wrapped.font),
                  ReportLayout::textArea(wrapped.rectMm).width() + 0.001) << line.toStdString();
    // The wrapped text's growth past its designed 5 mm moves down the box that holds it and the
    // label beneath.
    const double growth = wrapped.rectMm.height() - 5;
    EXPECT_GT(growth, 3);
    EXPECT_NEAR(detail.at(2)->rectMm.height(), 6 + growth, 0.01);           // the box
    EXPECT_NEAR(detail.at(4)->rectMm.top(), 6.35 + 7 + growth, 0.01);         // "SALDO"
}

// Amounts, quantities, dates, codes, document numbers, CPF/CNPJ and page numbers are never
// cut: wider than their boxes they print whole in a smaller size, inside the box (so never
// over a neighbour), whatever the item says; only a name, title or history marked so is cut.
TEST(ReportLayout, AValueWiderThanItsBoxPrintsWholeInASmallerSize)
{
    struct Case
    {
        const char *what;
        ReportItem item;
        QVariant value;
        QString shown; // the whole text
        bool whole;
    };
    using I = ReportItem;
    // A box 14 mm wide at x = 10, narrow enough that none of the values below fit at their
    // designed size.
    const QRectF box(10, 0, 14, 4);
    const QList<Case> cases{
        {"amount", I::makeField(box, "V", report_format::kMoney).size(7).right(),
         report_demo::money(1279578247197), "12.795.782.471,97", true},
        {"amount of an item marked as a name", I::makeField(box, "V", report_format::kMoney).size(7).cuttable(),
         report_demo::money(-999999999999), "-9.999.999.999,99", true},
        {"quantity", I::makeField(QRectF(10, 0, 9, 4), "V", report_format::kQuantity).size(7),
         QVariant::fromValue(Decimal(35000375, 3)), "35.000,375", true},
        {"date", I::makeField(QRectF(10, 0, 9, 4), "V", report_format::kDate).size(8).cuttable(),
         QDate(2012, 3, 31), "31/03/2012", true},
        {"number without a picture", I::makeField(QRectF(10, 0, 9, 4), "V").cuttable(),
         QVariant(qint64(201200004567)), "201200004567", true},
        {"document number", I::makeField(box, "V").size(8).centre(),
         QString("20121201000012345678"), "20121201000012345678", true},
        {"CPF", I::makeField(QRectF(10, 0, 12, 4), "V").size(8),
         QString("123.456.789-01"), "123.456.789-01", true},
        {"amount of a label", I::makeLabel(box, "TOTAL").size(7.5).bold().right(),
         QVariant(), "9.999.999.999,99", true},
        {"page number", I::makePageNumber(QRectF(10, 0, 8, 4)).size(7).right(),
         QVariant(), "Página 1 de 1", true},
        {"name", I::makeField(box, "V").size(7).cuttable(),
         QString("SECRETARIA MUNICIPAL DE EDUCAÇÃO"), "SECRETARIA MUNICIPAL DE EDUCAÇÃO", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReportDefinition definition;
        definition.detail.heightMm = 4;
        // Neighbours on both sides.
        definition.detail.add(I::makeText({0, 0, 10, 4}, "A"))
            .add(c.item)
            .add(I::makeText({c.item.rect.right(), 0, 10, 4}, "B"));
        ReportData data({"V"});
        data.addRow({c.value});
        // The map gives the label case its text under the name TOTAL.
        const ReportLayout layout = ReportLayout::build(definition, data, {{"TOTAL", c.shown}});
        const auto detail = items(layout, 1, Band::Detail);
        ASSERT_EQ(detail.size(), 3);
        const ReportDrawItem &out = *detail.at(1);
        EXPECT_EQ(out.text, c.shown);
        // Taking away the 6.35 mm margins gives back the item's designed rectangle, since the
        // single row starts at the body's corner.
        const QRectF placed = out.rectMm.translated(-6.35, -6.35);
        EXPECT_EQ(placed, c.item.rect); // the box itself never widens over its neighbours
        const double room = ReportLayout::textArea(out.rectMm).width();
        const QString drawn = out.lines.isEmpty() ? out.text : out.lines.first();
        EXPECT_LE(ReportLayout::textWidthMm(drawn, out.font), room + 0.001);
        if (c.whole) {
            EXPECT_EQ(drawn, c.shown);
            // The value was too wide at its designed size, so shrinking it was needed.
            EXPECT_GT(ReportLayout::textWidthMm(c.shown, c.item.font), room); // it did not fit
            EXPECT_LT(out.font.points, c.item.font.points);
            EXPECT_TRUE(out.shrunk);
            // No smaller than it must: a quarter point more would not fit.
            ReportFont larger = out.font;
            larger.points += 0.25;
            EXPECT_GT(ReportLayout::textWidthMm(c.shown, larger), room);
        } else {
            EXPECT_LT(drawn.size(), c.shown.size());
            EXPECT_TRUE(c.shown.startsWith(drawn));
            EXPECT_EQ(out.font, c.item.font);
            EXPECT_FALSE(out.shrunk);
        }
    }
}

// A wrapping text that prints whole breaks between its words only: a word wider than the
// box makes the whole text smaller. A name may still break anywhere.
TEST(ReportLayout, AWrappingTextThatPrintsWholeNeverBreaksAWord)
{
    // The 24-digit word is wider than the 30 mm box at 9 pt.
    const QString text = "Nº DA CONTA 000012345678901234567890 BANCO";
    for (const bool name : {false, true}) {
        SCOPED_TRACE(name ? "name" : "whole");
        ReportDefinition definition;
        definition.detail.heightMm = 5;
        ReportItem item = ReportItem::makeField({0, 0, 30, 5}, "V").size(9).wrap();
        if (name)
            item.cuttable();
        definition.detail.add(item);
        ReportData data({"V"});
        data.addRow({text});
        const ReportLayout layout = ReportLayout::build(definition, data);
        const ReportDrawItem &out = *items(layout, 1, Band::Detail).at(0);
        ASSERT_FALSE(out.lines.isEmpty());
        // If the long word survives on one line, the text broke only between words.
        const bool brokenWord = !out.lines.contains("000012345678901234567890");
        EXPECT_EQ(brokenWord, name);
        if (!name) {
            // Joining the lines with single spaces rebuilds the text exactly, so every break fell
            // at a space.
            EXPECT_EQ(out.lines.join(' '), text);
        }
        // Keeping the word whole needs a smaller size. The name keeps 9 pt and breaks the word
        // instead.
        EXPECT_EQ(out.font.points < 9, !name);
        EXPECT_EQ(out.shrunk, !name);
        // The band holds the lines as they are drawn.
        EXPECT_GE(out.rectMm.height() + 0.001, out.lines.size() * out.lineSpacingMm);
    }
}

// Lines are measured from their characters' advances and pair kerning, as the shaper
// sets them at the PDF writer's resolution.
TEST(ReportLayout, TextWidthsAreTheShapedWidths)
{
    // A 1 × 1 image at 1200 dots per inch stands for the PDF writer's resolution when fonts are
    // measured.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(1200 / 0.0254));
    device.setDotsPerMeterY(qRound(1200 / 0.0254));
    for (const ReportFont &font : {ReportFont{7, false, false}, ReportFont{9, true, false}})
        for (const QString &text : {QString("AVENIDA TÁVORA, 1 - CENTRO"), QString("Tý WAVE fi ffl 1.234.567,89"),
                                    QString("Página 12 de 422"), QString("Ação nº 7 — ½")}) {
            // Converts dots to millimetres: 25.4 mm per inch over 1200 dots.
            const double shaped = QFontMetricsF(ReportLayout::font(font), &device).horizontalAdvance(text) *
                                  25.4 / 1200;
            EXPECT_NEAR(ReportLayout::textWidthMm(text, font), shaped, 0.001) << text.toStdString();
        }
}

// A summary that would open a page alone takes the report's last row with it.
TEST(ReportLayout, TheSummaryKeepsTheLastRowWhenAsked)
{
    ReportDefinition definition;
    definition.detail.heightMm = 10;
    definition.detail.add(ReportItem::makeField({0, 0, 50, 10}, "N"));
    definition.summary.heightMm = 20;
    definition.summary.add(ReportItem::makeText({0, 0, 50, 10}, "TOTAL"));
    ReportData data({"N"});
    // The body holds 266.7 mm, enough for 260 mm of rows but not for the 20 mm summary as well.
    for (int n = 1; n <= 26; ++n) // 260 mm of rows: the page holds them, not the summary too
        data.addRow({n});
    const ReportLayout alone = ReportLayout::build(definition, data);
    EXPECT_EQ(pagesOf(alone, "26"), QVector<int>{1});
    EXPECT_EQ(pagesOf(alone, "TOTAL"), QVector<int>{2});

    // With keepSummaryWithRows, row 26 moves to page 2 so the summary does not open that page
    // alone.
    definition.keepSummaryWithRows = true;
    const ReportLayout kept = ReportLayout::build(definition, data);
    EXPECT_EQ(pagesOf(kept, "25"), QVector<int>{1});
    EXPECT_EQ(pagesOf(kept, "26"), QVector<int>{2});
    EXPECT_EQ(pagesOf(kept, "TOTAL"), QVector<int>{2});
}
