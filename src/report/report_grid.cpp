/*
 * Builds a row-and-column view of a laid-out report's text items. The constructor stacks all pages
 * into one vertical run and collects the texts in top-to-bottom order. It then merges nearby left
 * edges into columns and groups texts whose tops lie close together into rows; texts that meet in
 * one cell are joined with a space. columnAt and lastColumnBefore map edges onto the merged
 * columns by binary search.
 */
#include "report/report_grid.h"

#include <algorithm>

namespace {

constexpr double kRowToleranceMm = 1.5;

bool repeatsOnEveryPage(ReportDrawItem::Band band)
{
    return band == ReportDrawItem::Band::PageHeader || band == ReportDrawItem::Band::ColumnHeader ||
           band == ReportDrawItem::Band::PageFooter;
}

struct Placed
{
    double y;
    double x;
    const ReportDrawItem *item;
};

} // namespace

ReportGrid::ReportGrid(const ReportLayout &layout)
{
    const QSizeF page = layout.pageSetup().sizeMm();
    m_pageWidthMm = page.width();
    QVector<Placed> placed;
    for (int p = 0; p < layout.pageCount(); ++p) {
        for (const ReportDrawItem &item : layout.pages().at(p).items) {
            if (item.kind != ReportDrawItem::Kind::Text || (p > 0 && repeatsOnEveryPage(item.band)))
                continue;
            // Pages are stacked: with a 297 mm page, a text 10 mm down on the second page sits at
            // y = 307.
            placed << Placed{p * page.height() + item.rectMm.top(), item.rectMm.left(), &item};
        }
    }
    // A stable sort, so texts with equal tops keep their layout order.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed &a, const Placed &b) { return a.y < b.y; });
    for (const Placed &p : placed)
        m_columnsMm << p.x;
    std::sort(m_columnsMm.begin(), m_columnsMm.end());
    QVector<double> merged;
    // Each edge is compared with the last edge kept, so edges 10, 10.6 and 11.2 give columns at 10
    // and 11.2.
    for (double x : m_columnsMm)
        if (merged.isEmpty() || x - merged.last() > kColumnToleranceMm)
            merged << x;
    m_columnsMm = merged;

    double rowTop = -1e9;
    for (const Placed &p : placed) {
        // A new row starts once a top lies more than 1.5 mm below the row's first top, so slightly
        // offset texts still share a line.
        if (p.y - rowTop > kRowToleranceMm) {
            m_rows << QVector<Cell>(m_columnsMm.size());
            rowTop = p.y;
        }
        Cell &cell = m_rows.last()[columnAt(p.x)];
        if (cell.item) {
            cell.text += QLatin1Char(' ') + p.item->text;
        } else {
            cell.item = p.item;
            cell.text = p.item->text;
        }
    }
}

int ReportGrid::columnAt(double leftMm) const
{
    // Upper bound of left + 1 mm, minus one. With columns 10 and 40, a left edge of 39.5 falls in
    // the column at 40, and anything left of 9 falls in column 0.
    const auto it = std::upper_bound(m_columnsMm.begin(), m_columnsMm.end(),
                                     leftMm + kColumnToleranceMm);
    return std::max(0, int(it - m_columnsMm.begin()) - 1);
}

int ReportGrid::lastColumnBefore(double rightMm) const
{
    // With columns 10 and 40, a right edge of 40.5 searches for 39.5 and gives column 0, while a
    // right edge of 42 reaches column 1.
    const auto it = std::lower_bound(m_columnsMm.begin(), m_columnsMm.end(),
                                     rightMm - kColumnToleranceMm);
    return std::max(0, int(it - m_columnsMm.begin()) - 1);
}

double ReportGrid::columnWidthMm(int column) const
{
    const double next = column + 1 < columnCount() ? m_columnsMm.at(column + 1) : m_pageWidthMm;
    // The last column runs to the page's right edge, and no width is less than 2 mm.
    return std::max(2.0, next - m_columnsMm.at(column));
}
