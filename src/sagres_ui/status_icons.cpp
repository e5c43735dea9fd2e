/*
 * Paints each condition's 16-pixel icon as a filled circle in the condition's colour, with a
 * darker outline and a white mark on top: a cross for errors, a tick for written, clock hands
 * while writing and a bar for no information.
 */
#include "sagres_ui/status_icons.h"

#include <QPainter>
#include <QPixmap>

QIcon statusIcon(FileCondition condition)
{
    // Red for errors, green for success, amber while writing, grey for no information.
    QColor colour;
    switch (condition) {
    case FileCondition::Errors:
        colour = QColor(0xD0, 0x30, 0x30);
        break;
    case FileCondition::Written:
        colour = QColor(0x30, 0xA0, 0x40);
        break;
    case FileCondition::Writing:
        colour = QColor(0xE0, 0xA0, 0x20);
        break;
    case FileCondition::NoInformation:
        colour = QColor(0x90, 0x90, 0x90);
        break;
    }
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is the fill darkened to 140 percent, so each circle has its own edge.
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    // A 13-pixel circle at 1.5 leaves 1.5 pixels of margin inside the 16-pixel square and puts the
    // antialiased edge on pixel centres.
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(Qt::white, 2));
    switch (condition) {
    case FileCondition::Errors:
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        break;
    case FileCondition::Written:
        p.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 10.5), QPointF(11.5, 5.5)}));
        break;
    case FileCondition::Writing:
        p.drawLine(QPointF(8, 4.5), QPointF(8, 8));
        p.drawLine(QPointF(8, 8), QPointF(10.5, 10));
        break;
    case FileCondition::NoInformation:
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
        break;
    }
    // The painter is ended before the pixmap is copied into the icon, since it must not be active
    // on a pixmap that is in use.
    p.end();
    return QIcon(pixmap);
}
