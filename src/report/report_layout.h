#pragma once

#include "report/report_data.h"
#include "report/report_definition.h"
#include "report/report_page.h"

#include <QFont>
#include <QHash>

// The pages of a report, computed once from its definition and data before anything is
// painted, so "page N of M" is known and every device draws the same pages. Bands flow
// down each page; groups start pages or move whole to the next page as their definition
// asks; the summary is never split.
class ReportLayout
{
public:
    // Where a group began: its level (0 the outermost), first row and page (from 1).
    struct GroupStart
    {
        int level = 0;
        int firstRow = 0;
        int page = 1;
    };

    // texts fill the named labels; images the named pictures (the client's "logo").
    static ReportLayout build(const ReportDefinition &definition, const ReportData &data,
                              const QHash<QString, QString> &texts = {},
                              const QHash<QString, QImage> &images = {});

    const QVector<ReportPage> &pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }
    const QVector<GroupStart> &groupStarts() const { return m_groupStarts; }
    const ReportPageSetup &pageSetup() const { return m_pageSetup; }

    // Liberation Sans at the item's size, as every device draws it.
    static QFont font(const ReportFont &font);
    // The lines of a text wrapped within the width, broken once here so that every
    // device shows the same lines, and the height they need.
    static QStringList wrapLines(const QString &text, const ReportFont &font, double widthMm);
    // The width of a single line of text, as the PDF writer sets it.
    static double textWidthMm(const QString &text, const ReportFont &font);
    // The longest start of a single-line text that fits the width (the whole text when it
    // fits), without the spaces it would end on.
    static QString fitLine(const QString &text, const ReportFont &font, double widthMm);
    // The font, at its own size or smaller, in which every line given fits the width and,
    // when a height is given, all of them together fit it. Sizes step down by quarter points,
    // so the shrunk texts of a report share a few sizes.
    static ReportFont fittingFont(const QStringList &lines, const ReportFont &font, double widthMm,
                                  double heightMm = 0);
    // Where the texts of a box print: the box less a gap at its left and right, so that
    // the texts of boxes side by side never touch.
    static QRectF textArea(const QRectF &boxMm);
    static constexpr double kTextGapMm = 0.3;
    // The resolution texts are measured at.
    static constexpr int kMeasureDpi = 1200;
    static double lineSpacingMm(const ReportFont &font);
    // The height of the font above and below its baseline.
    static double ascentMm(const ReportFont &font);
    static double descentMm(const ReportFont &font);
    static double textHeightMm(const QString &text, const ReportFont &font, double widthMm);

private:
    friend class ReportLayoutBuilder;
    QVector<ReportPage> m_pages;
    QVector<GroupStart> m_groupStarts;
    ReportPageSetup m_pageSetup;
};
