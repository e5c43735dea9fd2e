#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>

#include "report/report_data.h"


// Where a band is being printed: the row it stands on (the first row of a group for its
// header, the last for its footer) and the rows it sums (its group, or every row).
struct ReportContext
{
    const ReportData *data = nullptr;
    int row = -1;
    ReportRange range;
    QVariant value(const QString &field) const { return data ? data->value(row, field) : QVariant(); }
};

// A font of a report item: Liberation Sans at a size in points.
struct ReportFont
{
    double points = 8;
    bool bold = false;
    bool italic = false;
    bool operator==(const ReportFont &o) const = default;
};

// One element of a band, placed in millimetres from the band's top-left corner: a fixed
// text, a named label the report fills at run time, a field of the current row, an
// aggregate of the band's rows, the page number, a line, a box or an image.
struct ReportItem
{
    enum class Kind { Text, Label, Field, Aggregate, PageNumber, Line, Box, Image };
    enum class Aggregate { Sum, Count, First, Last };
    // What a text wider than its box gives up. By default it prints whole in a smaller size
    // (shrunk to its box; a wrapping text so that no word of it is broken): amounts,
    // quantities, dates, codes, document numbers, CPF/CNPJ, page numbers and captions. A
    // name, title or history may be cut instead to the characters its box holds (wrapped
    // anywhere when it wraps). A text printed through a number or date picture, or showing
    // a number or date value as it is, is never cut.
    enum class Overflow { Shrink, Cut };

    Kind kind = Kind::Text;
    QRectF rect;
    QString text;  // fixed text; for PageNumber the pattern with %1 (page) and %2 (count)
    QString name;  // Label: the name of a report text; Image: "logo" for the client's logo
    QString field; // Field and Aggregate
    Aggregate aggregate = Aggregate::Sum;
    QString format; // number or date picture (see report_format.h)
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool blankWhenZero = false;
    bool stretch = false;       // the text wraps and the band grows to hold it
    bool stretchToBand = false; // a line or box as tall as the band once it grew
    Overflow overflow = Overflow::Shrink;
    double penMm = 0.2;         // lines and box borders; 0 leaves a box unframed
    QColor fill;                // shaded boxes
    QImage image;
    // Per-row or per-group choices of the report's code: hide the item, replace its text,
    // or keep only some rows in an aggregate.
    std::function<bool(const ReportContext &)> visibleWhen;
    std::function<QString(const ReportContext &, const QString &text)> textFor;
    ReportData::RowFilter where;

    static ReportItem makeText(const QRectF &rect, const QString &text);
    static ReportItem makeLabel(const QRectF &rect, const QString &name, const QString &text = {});
    static ReportItem makeField(const QRectF &rect, const QString &field, const QString &format = {});
    static ReportItem makeSum(const QRectF &rect, const QString &field, const QString &format);
    static ReportItem makeAggregate(const QRectF &rect, Aggregate aggregate, const QString &field,
                                    const QString &format = {});
    static ReportItem makePageNumber(const QRectF &rect,
                                     const QString &pattern = QStringLiteral("Página %1 de %2"));
    static ReportItem makeLine(const QPointF &from, const QPointF &to);
    static ReportItem makeBox(const QRectF &rect, const QColor &fill = QColor());
    static ReportItem makeImage(const QRectF &rect, const QString &name,
                                const QImage &image = QImage());

    // Chained settings, so a layout reads as a list of its items.
    ReportItem &size(double points) { font.points = points; return *this; }
    ReportItem &bold() { font.bold = true; return *this; }
    ReportItem &align(Qt::Alignment a) { alignment = a | (alignment & Qt::AlignVertical_Mask); return *this; }
    ReportItem &right() { return align(Qt::AlignRight); }
    ReportItem &centre() { return align(Qt::AlignHCenter); }
    ReportItem &blankZero() { blankWhenZero = true; return *this; }
    ReportItem &wrap() { stretch = true; return *this; }
    ReportItem &toBandBottom() { stretchToBand = true; return *this; }
    // A name, title or history: cut to its box rather than shrunk.
    ReportItem &cuttable() { overflow = Overflow::Cut; return *this; }
    ReportItem &unframed() { penMm = 0; return *this; }
    ReportItem &when(std::function<bool(const ReportContext &)> test) { visibleWhen = std::move(test); return *this; }
    ReportItem &filter(ReportData::RowFilter rows) { where = std::move(rows); return *this; }
    ReportItem &replace(std::function<QString(const ReportContext &, const QString &)> f) { textFor = std::move(f); return *this; }

    bool isText() const { return kind != Kind::Line && kind != Kind::Box && kind != Kind::Image; }
};
