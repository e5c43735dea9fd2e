#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <algorithm>

// Paper, orientation and margins of a report, in millimetres. The court's annexes print
// on Letter or A4 with 6.35 mm on every side.
struct ReportPageSetup
{
    enum class Paper { Letter, A4 };

    Paper paper = Paper::Letter;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{6.35, 6.35, 6.35, 6.35};

    QPageSize pageSize() const
    {
        return QPageSize(paper == Paper::A4 ? QPageSize::A4 : QPageSize::Letter);
    }
    QSizeF sizeMm() const
    {
        const QSizeF size = pageSize().size(QPageSize::Millimeter);
        return orientation == QPageLayout::Landscape ? size.transposed() : size;
    }
    // The printable area: the page less its margins.
    QRectF bodyMm() const { return QRectF(QPointF(0, 0), sizeMm()).marginsRemoved(marginsMm); }
    QPageLayout pageLayout() const
    {
        return QPageLayout(pageSize(), orientation, QMarginsF(), QPageLayout::Millimeter);
    }
    // Where a page goes on a sheet of paperMm (millimetres to millimetres): unchanged on its
    // own paper; on another paper or orientation its body is scaled down just enough to fit
    // inside the same margins of that sheet and centred there, never enlarged, never cut.
    QTransform placementOn(const QSizeF &paperMm) const
    {
        const QRectF body = bodyMm();
        const QRectF room = QRectF(QPointF(0, 0), paperMm).marginsRemoved(marginsMm);
        if (body.isEmpty() || room.isEmpty())
            return QTransform();
        const double scale =
            std::min({1.0, room.width() / body.width(), room.height() / body.height()});
        const QPointF shift = room.center() - body.center() * scale;
        return QTransform(scale, 0, 0, scale, shift.x(), shift.y());
    }
};
