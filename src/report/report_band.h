#pragma once

#include "report/report_item.h"

#include <QVector>

// A horizontal strip of a page that prints its items once per occasion: per page, per
// group, per row or once at the end. Its height grows when a wrapping item needs more.
struct ReportBand
{
    double heightMm = 0;
    QVector<ReportItem> items;
    // Hides the band for some rows or groups (a group of a kind that prints nothing).
    std::function<bool(const ReportContext &)> visibleWhen;
    // Detail only: every other row gets a box of this colour behind it.
    QColor alternateShade;

    bool isEmpty() const { return heightMm <= 0 && items.isEmpty(); }
    ReportBand &add(const ReportItem &item) { items << item; return *this; }
};
