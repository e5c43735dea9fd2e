#pragma once

#include "report/report_item.h"

#include <QStringList>
#include <QVector>

// One element placed on a page, in millimetres from the page's top-left corner: what the
// painters draw and the exporters write. Texts keep the value they show, so a spreadsheet
// gets numbers and dates rather than their formatted text; a text the report's code put in
// place of its value keeps none.
struct ReportDrawItem
{
    enum class Kind { Text, Line, Box, Image };
    enum class Band { PageHeader, Title, ColumnHeader, GroupHeader, Detail, GroupFooter,
                      Summary, PageFooter, NoData };

    Kind kind = Kind::Text;
    Band band = Band::Detail;
    QRectF rectMm; // for lines: from topLeft() to bottomRight()
    QString text;
    QVariant value; // numbers (Decimal, int) and dates behind a text; null otherwise
    QString format;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
    // The lines the devices draw when they differ from the text: a wrapping text as the
    // layout broke it, or a text cut to its box (text keeps the whole value).
    QStringList lines;
    double lineSpacingMm = 0;
    // Printed smaller than its item's size (font), so as to print whole.
    bool shrunk = false;
    // A name, title or history the layout may cut (or wrap anywhere) to its box; any other
    // text prints whole.
    bool cut = false;
    double penMm = 0.2;
    QColor fill;
    QImage image;
};

// A laid-out page: its elements in painting order.
struct ReportPage
{
    QVector<ReportDrawItem> items;
};
