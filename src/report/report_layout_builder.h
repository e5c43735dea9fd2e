#pragma once

#include "report/report_layout.h"

// Flows the bands of one report down its pages: the work behind ReportLayout::build.
class ReportLayoutBuilder
{
public:
    ReportLayoutBuilder(const ReportDefinition &definition, const ReportData &data,
                        const QHash<QString, QString> &texts, const QHash<QString, QImage> &images);
    ReportLayout run();

private:
    using Band = ReportDrawItem::Band;

    struct Measured
    {
        double height = 0;
        QVector<double> growth; // per item: extra height of a wrapping text
        QVector<double> shift;  // per item: moved down under a text that grew
        QVector<QString> texts;
        QVector<QVariant> values;
    };

    ReportContext context(int row, ReportRange range) const;
    bool visible(const ReportBand &band, const ReportContext &ctx) const;
    double height(const ReportBand &band, const ReportContext &ctx) const;
    Measured measure(const ReportBand &band, const ReportContext &ctx) const;
    QVariant valueOf(const ReportItem &item, const ReportContext &ctx) const;
    // The text of an item before the report's code replaces it.
    QString textOf(const ReportItem &item, const QVariant &value) const;

    // Whether a text may be cut (or wrapped anywhere) to its box rather than printed whole.
    static bool mayCut(const ReportItem &item, const QVariant &value);
    // The font a wrapping text is broken in: its own, or smaller where a word of a text that
    // prints whole (not cut) is wider than the width.
    static ReportFont wrapFont(const QString &text, const ReportFont &font, double widthMm, bool cut);
    static void fitText(ReportDrawItem &out, const QRectF &rect, bool cut);
    void startPage(bool withColumnHeader = true);
    // Prints again, outer first, the headers of the open groups that repeat them.
    void repeatOpenHeaders();
    // Puts the band's items on the page (the last one by default); returns its height.
    double emitBand(const ReportBand &band, const ReportContext &ctx, Band kind, double top,
                    int pageIndex = -1);
    double emitMeasured(const ReportBand &band, const Measured &m, const ReportContext &ctx,
                        Band kind, double top, int pageIndex = -1);
    void place(const ReportBand &band, const ReportContext &ctx, Band kind);
    // Continues in the page's next column, or on a new page after the last one.
    void nextColumn();
    bool flowsInColumns(Band kind) const;
    void layoutRows(int level, ReportRange range);
    // Starts a new page before the report's last row when the summary would otherwise begin
    // a page alone and the row, its group footers and the summary fit on one.
    void keepLastRowWithSummary(int row);
    double groupHeight(int level, ReportRange range) const;
    // The height of a group's first printed line: its headings and its first row.
    double firstLineHeight(int level, ReportRange range) const;
    void finish();

    const ReportDefinition &m_def;
    const ReportData &m_data;
    const QHash<QString, QString> &m_texts;
    const QHash<QString, QImage> &m_images;
    ReportLayout m_layout;
    QRectF m_body;
    double m_y = 0;
    double m_bottom = 0;
    bool m_atTop = true;
    int m_currentRow = 0;
    int m_column = 0;
    double m_columnTop = 0;   // where the columns of the current page begin
    double m_lowestY = 0;     // the lowest point any column of the page reached
    int m_shadeCounter = 0;
    QVector<QPair<int, int>> m_pageNumbers; // page index, item index
    QVector<QPair<int, ReportRange>> m_openGroups; // level, rows: groups whose header printed
};
