/*
 * Draws each Picture with QPainter on a 32-unit grid, which paint scales to the pixel size asked
 * for. draw picks one case per Picture and shares its shapes through small helpers (page, arrow,
 * letter, magnifier) and a few fixed colours. programIcon paints a separate picture, the program's
 * own, at seven sizes into one QIcon.
 */
#include "widgets/picture_painter.h"

#include <QPainter>
#include <QPainterPath>

namespace picture_painter {

namespace {

// The shared colours of the button pictures, also used by the program icon.
const QColor kGreen(46, 139, 87);
const QColor kRed(200, 40, 40);
const QColor kBlue(30, 90, 170);
const QColor kOrange(230, 140, 30);
const QColor kGrey(90, 90, 90);
const QColor kPaper(250, 250, 245);

// All pictures are drawn on a 32-unit grid and scaled to the requested size.
void pen(QPainter &p, const QColor &colour, qreal width = 3)
{
    // Round caps and joins give strokes rounded ends and corners; the default width is 3 grid
    // units.
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void page(QPainter &p, const QRectF &r)
{
    // A sheet of paper: a grey 1.5-unit outline filled with the paper colour.
    pen(p, kGrey, 1.5);
    p.setBrush(kPaper);
    p.drawRect(r);
}

// right sets the direction, bar adds a stop bar at the far end, and twice draws two triangles.
// Every triangle points at height 16, with its base running from 6 to 26.
void arrow(QPainter &p, bool right, bool bar, bool twice)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    auto triangle = [&](qreal tip, qreal base) {
        p.drawPolygon(QPolygonF{QPointF(tip, 16), QPointF(base, 6), QPointF(base, 26)});
    };
    if (right) {
        // Trace for a single right arrow: tip at 24, base at 10. With bar, the bar covers x 24 to
        // 28, right at the tip. With twice the triangles span 6 to 18 and 16 to 28.
        triangle(twice ? 18 : 24, twice ? 6 : 10);
        if (twice)
            triangle(28, 16);
        if (bar)
            p.drawRect(QRectF(24, 6, 4, 20));
    } else {
        // The left arrow mirrors this: tip at 8, base at 22, bar from 4 to 8.
        triangle(twice ? 14 : 8, twice ? 26 : 22);
        if (twice)
            triangle(4, 16);
        if (bar)
            p.drawRect(QRectF(4, 6, 4, 20));
    }
}

// A filled circle of diameter 28 with one white bold character centred in it. The 20-unit font is
// scaled with the painter, so it is 10 pixels tall at size 16.
void letter(QPainter &p, const QColor &fill, const QString &text)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    QFont font;
    font.setBold(true);
    font.setPixelSize(20);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, text);
}

// A lens of radius r centred at (x, y), with a handle along the down-right diagonal from 0.7r to
// 1.6r. For Search, the handle runs from (18.6, 18.6) to (25.8, 25.8).
void magnifier(QPainter &p, qreal x, qreal y, qreal r)
{
    pen(p, kGrey, 3);
    p.setBrush(QColor(200, 225, 250));
    p.drawEllipse(QPointF(x, y), r, r);
    p.drawLine(QPointF(x + r * 0.7, y + r * 0.7), QPointF(x + r * 1.6, y + r * 1.6));
}

void draw(QPainter &p, Picture picture)
{
    switch (picture) {
    case Picture::Add:
        pen(p, kGreen, 6);
        p.drawLine(QPointF(16, 5), QPointF(16, 27));
        p.drawLine(QPointF(5, 16), QPointF(27, 16));
        break;
    case Picture::Edit:
        pen(p, kOrange, 5);
        p.drawLine(QPointF(8, 24), QPointF(25, 7));
        pen(p, kGrey, 2);
        p.drawLine(QPointF(4, 28), QPointF(9, 26));
        break;
    case Picture::Delete:
        pen(p, kRed, 6);
        p.drawLine(QPointF(6, 16), QPointF(26, 16));
        break;
    case Picture::Ok:
        pen(p, kGreen, 5);
        p.drawPolyline(QPolygonF{QPointF(5, 17), QPointF(13, 25), QPointF(27, 7)});
        break;
    case Picture::Cancel:
        pen(p, kRed, 5);
        p.drawLine(QPointF(7, 7), QPointF(25, 25));
        p.drawLine(QPointF(25, 7), QPointF(7, 25));
        break;
    case Picture::First:
        arrow(p, false, true, false);
        break;
    case Picture::Prior:
        arrow(p, false, false, false);
        break;
    case Picture::Next:
        arrow(p, true, false, false);
        break;
    case Picture::Last:
        arrow(p, true, true, false);
        break;
    case Picture::Help:
        letter(p, kBlue, QStringLiteral("?"));
        break;
    case Picture::Information:
        letter(p, kBlue, QStringLiteral("i"));
        break;
    case Picture::Money:
        letter(p, kGreen, QStringLiteral("$"));
        break;
    case Picture::Print:
        page(p, QRectF(9, 3, 14, 10));
        pen(p, kGrey, 1.5);
        p.setBrush(QColor(180, 180, 180));
        p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
        page(p, QRectF(9, 20, 14, 9));
        break;
    case Picture::Preview:
        page(p, QRectF(4, 2, 18, 24));
        magnifier(p, 19, 18, 6);
        break;
    case Picture::Search:
        magnifier(p, 13, 13, 8);
        break;
    case Picture::Folder:
        pen(p, QColor(170, 120, 20), 1.5);
        p.setBrush(QColor(240, 200, 80));
        p.drawPolygon(QPolygonF{QPointF(3, 8), QPointF(12, 8), QPointF(15, 11), QPointF(29, 11),
                                QPointF(29, 26), QPointF(3, 26)});
        break;
    case Picture::Save:
        pen(p, kBlue.darker(), 1.5);
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.drawRect(QRectF(8, 18, 16, 10));
        break;
    case Picture::Exit:
        pen(p, kGrey, 2);
        p.setBrush(QColor(160, 110, 60));
        p.drawRect(QRectF(4, 3, 14, 26));
        pen(p, kRed, 4);
        p.drawLine(QPointF(14, 16), QPointF(28, 16));
        p.drawPolyline(QPolygonF{QPointF(23, 11), QPointF(28, 16), QPointF(23, 21)});
        break;
    case Picture::Document:
        page(p, QRectF(6, 3, 20, 26));
        pen(p, kGrey, 1.5);
        // Three text lines, at y 9, 14 and 19.
        for (int y = 9; y <= 23; y += 5)
            p.drawLine(QPointF(10, y), QPointF(22, y));
        break;
    case Picture::Refresh: {
        pen(p, kGreen, 4);
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree. The arc starts at the top (90°) and sweeps
        // 270° anticlockwise to the right side (0°), leaving the top-right quarter open. The arrow
        // head at the top of the circle points into that gap.
        p.drawArc(QRectF(6, 6, 20, 20), 90 * 16, 270 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF{QPointF(16, 1), QPointF(23, 6), QPointF(16, 11)});
        break;
    }
    case Picture::Calendar:
        page(p, QRectF(4, 6, 24, 22));
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawRect(QRectF(4, 6, 24, 6));
        p.setBrush(kGrey);
        // Two rows of four day squares, 5.5 units apart: x = 7, 12.5, 18 and 23.5.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 4; ++col)
                p.drawRect(QRectF(7 + col * 5.5, 15 + row * 6, 3, 3));
        break;
    case Picture::Person:
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(10, 3, 12, 12));
        // The upper half of an ellipse centred at y 29 forms the shoulders from y 16 to 29, so
        // nothing is drawn past the square's edge.
        p.drawChord(QRectF(4, 16, 24, 26), 0, 180 * 16);
        break;
    case Picture::Spreadsheet:
        page(p, QRectF(3, 4, 26, 24));
        pen(p, kGreen, 1.5);
        // Three horizontal rules, at y 10, 16 and 22, plus the two vertical ones below.
        for (int y = 10; y <= 22; y += 6)
            p.drawLine(QPointF(3, y), QPointF(29, y));
        p.drawLine(QPointF(12, 4), QPointF(12, 28));
        p.drawLine(QPointF(20, 4), QPointF(20, 28));
        break;
    case Picture::Settings: {
        pen(p, kGrey, 5);
        // Four 26-unit lines through the centre, at 0°, 45°, 90° and 135°, give eight teeth. save
        // and restore keep each rotation from adding to the next.
        for (int i = 0; i < 4; ++i) {
            p.save();
            p.translate(16, 16);
            p.rotate(45 * i);
            p.drawLine(QPointF(0, -13), QPointF(0, 13));
            p.restore();
        }
        p.setBrush(QColor(200, 200, 200));
        pen(p, kGrey, 3);
        // The hub is drawn after the spokes, so it covers their middle.
        p.drawEllipse(QPointF(16, 16), 8, 8);
        break;
    }
    case Picture::Warning:
        pen(p, kOrange.darker(), 1.5);
        p.setBrush(QColor(250, 210, 60));
        p.drawPolygon(QPolygonF{QPointF(16, 2), QPointF(30, 28), QPointF(2, 28)});
        pen(p, Qt::black, 3);
        // The exclamation mark is a stroke from 11 to 19 and a round 3-unit dot at 24.
        p.drawLine(QPointF(16, 11), QPointF(16, 19));
        p.drawPoint(QPointF(16, 24));
        break;
    case Picture::Export:
        page(p, QRectF(3, 3, 18, 24));
        pen(p, kGreen, 4);
        p.drawLine(QPointF(13, 18), QPointF(28, 18));
        p.drawPolyline(QPolygonF{QPointF(23, 13), QPointF(28, 18), QPointF(23, 23)});
        break;
    case Picture::Copy:
        page(p, QRectF(3, 3, 17, 21));
        page(p, QRectF(12, 9, 17, 21));
        break;
    case Picture::Chart:
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRect(QRectF(5, 16, 6, 12));
        p.setBrush(kGreen);
        p.drawRect(QRectF(13, 8, 6, 20));
        p.setBrush(kOrange);
        p.drawRect(QRectF(21, 12, 6, 16));
        break;
    case Picture::Hourglass:
        pen(p, kGrey, 2);
        p.setBrush(QColor(240, 220, 160));
        p.drawPolygon(QPolygonF{QPointF(7, 3), QPointF(25, 3), QPointF(16, 16), QPointF(25, 29),
                                QPointF(7, 29), QPointF(16, 16)});
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        p.drawPolygon(QPolygonF{QPointF(10, 28), QPointF(22, 28), QPointF(16, 21)});
        break;
    }
}

} // namespace

QPixmap paint(Picture picture, int size)
{
    // The pixmap is cleared to transparent before drawing, so the corners outside the shapes stay
    // see-through.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A size of 16 gives a factor of 0.5, so the 32-unit grid fills 16 pixels; other sizes scale
    // by fractions.
    p.scale(size / 32.0, size / 32.0);
    draw(p, picture);
    return pixmap;
}

namespace
{

// Draws the program icon: a rounded teal square holding a paper sheet with an orange heading,
// three rules and one vertical line.
QPixmap programPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    // The gradient runs diagonally, from dark teal at the top left to a lighter teal at the bottom
    // right.
    QLinearGradient teal(0, 0, 32, 32);
    teal.setColorAt(0, QColor(0, 77, 77));
    teal.setColorAt(1, QColor(0, 128, 128));
    p.setPen(Qt::NoPen);
    p.setBrush(teal);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    // The sheet, its heading and its lines of figures.
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 5, 16, 22));
    p.setBrush(kOrange);
    p.drawRect(QRectF(8, 5, 16, 4));
    pen(p, QColor(0, 100, 100), 1.5);
    for (qreal y : {13.0, 17.0, 21.0})
        p.drawLine(QPointF(11, y), QPointF(21, y));
    p.drawLine(QPointF(16, 11), QPointF(16, 24));
    return pixmap;
}

} // namespace

QIcon programIcon()
{
    QIcon icon;
    // Seven sizes from 16 to 256 are added; for any other size QIcon scales the closest one.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(programPicture(size));
    return icon;
}

} // namespace picture_painter
