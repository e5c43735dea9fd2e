#include "report/report_painter.h"

#include "report/report_layout.h"

#include <QPaintDevice>
#include <QPainter>

namespace {

QRectF toPixels(const QRectF &mm, double scale)
{
    return QRectF(mm.left() * scale, mm.top() * scale, mm.width() * scale, mm.height() * scale);
}

QPen pen(double widthMm, double scale)
{
    QPen p(Qt::black);
    p.setWidthF(std::max(widthMm * scale, 1.0));
    p.setCapStyle(Qt::FlatCap);
    return p;
}

} // namespace

void ReportPainter::paint(QPainter &painter, const ReportPage &page)
{
    const double scale = painter.device()->logicalDpiX() / 25.4;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const ReportDrawItem &item : page.items) {
        const QRectF rect = toPixels(item.rectMm, scale);
        switch (item.kind) {
        case ReportDrawItem::Kind::Line:
            painter.setPen(pen(item.penMm, scale));
            painter.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        case ReportDrawItem::Kind::Box:
            painter.setPen(item.penMm > 0 ? pen(item.penMm, scale) : QPen(Qt::NoPen));
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(rect);
            painter.setBrush(Qt::NoBrush);
            break;
        case ReportDrawItem::Kind::Image:
            painter.drawImage(rect, item.image);
            break;
        case ReportDrawItem::Kind::Text:
            painter.setPen(Qt::black);
            painter.setFont(ReportLayout::font(item.font));
            // Texts are never clipped: a device whose fonts run a little wider must not
            // lose a digit. Wrapped texts keep the lines the layout chose.
            if (item.lines.isEmpty()) {
                painter.drawText(rect, int(item.alignment) | Qt::TextDontClip, item.text);
                break;
            }
            const double spacing = item.lineSpacingMm * scale;
            const double block = spacing * item.lines.size();
            const double top = item.alignment & Qt::AlignVCenter
                                   ? rect.top() + std::max(0.0, (rect.height() - block) / 2)
                                   : rect.top();
            for (qsizetype i = 0; i < item.lines.size(); ++i) {
                const QRectF line(rect.left(), top + i * spacing,
                                  rect.width(), spacing);
                painter.drawText(line, int(item.alignment & Qt::AlignHorizontal_Mask) |
                                           Qt::AlignVCenter | Qt::TextDontClip,
                                 item.lines.at(i));
            }
            break;
        }
    }
    painter.restore();
}

QImage ReportPainter::render(const ReportPage &page, const QSizeF &pageMm, double dpi,
                             QImage::Format format)
{
    const double scale = dpi / 25.4;
    QImage image(qRound(pageMm.width() * scale), qRound(pageMm.height() * scale), format);
    const int dotsPerMetre = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, page);
    return image;
}
