/*
 * Builds report items by kind. Each factory starts from makeText or from another factory, then
 * sets the kind and the fields that kind reads. Field builds on Text, Aggregate on Field, and Sum
 * on Aggregate, so each one inherits the rectangle and the default font, alignment and pen of a
 * default-constructed item.
 */
#include "report/report_item.h"

ReportItem ReportItem::makeText(const QRectF &rect, const QString &text)
{
    ReportItem item;
    item.kind = Kind::Text;
    item.rect = rect;
    item.text = text;
    return item;
}

ReportItem ReportItem::makeLabel(const QRectF &rect, const QString &name, const QString &text)
{
    ReportItem item = makeText(rect, text);
    item.kind = Kind::Label;
    item.name = name;
    return item;
}

ReportItem ReportItem::makeField(const QRectF &rect, const QString &field, const QString &format)
{
    // A field starts with an empty fixed text; its shown text comes from the row's value when the
    // layout runs.
    ReportItem item = makeText(rect, QString());
    item.kind = Kind::Field;
    item.field = field;
    item.format = format;
    return item;
}

ReportItem ReportItem::makeAggregate(const QRectF &rect, Aggregate aggregate,
                                     const QString &field, const QString &format)
{
    ReportItem item = makeField(rect, field, format);
    item.kind = Kind::Aggregate;
    item.aggregate = aggregate;
    return item;
}

ReportItem ReportItem::makeSum(const QRectF &rect, const QString &field, const QString &format)
{
    // right() keeps the vertical half of the default alignment, so a sum stands right and
    // vertically centred.
    return makeAggregate(rect, Aggregate::Sum, field, format).right();
}

ReportItem ReportItem::makePageNumber(const QRectF &rect, const QString &pattern)
{
    ReportItem item = makeText(rect, pattern);
    item.kind = Kind::PageNumber;
    return item;
}

ReportItem ReportItem::makeLine(const QPointF &from, const QPointF &to)
{
    ReportItem item;
    item.kind = Kind::Line;
    // QRectF(from, to) keeps from as the top-left corner, so a line drawn leftward or upward has a
    // negative width or height; the HTML writer normalizes rectangles before placing them.
    item.rect = QRectF(from, to);
    return item;
}

ReportItem ReportItem::makeBox(const QRectF &rect, const QColor &fill)
{
    ReportItem item;
    item.kind = Kind::Box;
    item.rect = rect;
    item.fill = fill;
    return item;
}

ReportItem ReportItem::makeImage(const QRectF &rect, const QString &name, const QImage &image)
{
    ReportItem item;
    item.kind = Kind::Image;
    item.rect = rect;
    item.name = name;
    item.image = image;
    return item;
}
