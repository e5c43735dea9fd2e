#include "report/report_painter.h"

#include "report/report_layout.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>

namespace {

QRectF toPixels(const QRectF &mm, double scale)
{
    return QRectF(mm.left() * scale, mm.top() * scale, mm.width() * scale, mm.height() * scale);
}

// Texts that QPainter's rectangle drawing rewrites before laying them out (line breaks,
// tabs, mnemonics, control characters) are left to it; the others are shaped here.
bool plainLine(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c == QLatin1Char('&') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    return true;
}

} // namespace

ReportPainter::ReportPainter(QPainter &painter)
    : m_painter(painter), m_scale(painter.device()->logicalDpiX() / 25.4),
      m_vectorDevice(painter.paintEngine() &&
                     painter.paintEngine()->type() != QPaintEngine::Raster)
{
}

void ReportPainter::usePen(double widthMm)
{
    if (m_penMm == widthMm)
        return;
    QPen p(Qt::black);
    p.setWidthF(std::max(widthMm * m_scale, 1.0));
    p.setCapStyle(Qt::FlatCap);
    m_painter.setPen(p);
    m_penMm = widthMm;
}

void ReportPainter::useNoPen()
{
    if (m_penMm == -1)
        return;
    m_painter.setPen(Qt::NoPen);
    m_penMm = -1;
}

void ReportPainter::useBrush(const QColor &fill)
{
    if (m_brushSet && m_brush == fill)
        return;
    m_painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    m_brush = fill;
    m_brushSet = true;
}

void ReportPainter::flushLines()
{
    if (m_lines.isEmpty())
        return;
    m_painter.drawLines(m_lines.constData(), int(m_lines.size()));
    m_lines.clear();
}

void ReportPainter::drawLine(const QLineF &line)
{
    if (m_vectorDevice)
        m_lines.append(line);
    else
        m_painter.drawLine(line);
}

// Shaped as QPainter::drawText(QRectF, flags, text) shapes a single line: no wrapping,
// trailing spaces kept, the line at the top with its ascent and descent as its height.
const ReportPainter::ShapedText &ReportPainter::shaped(const ReportFont &font,
                                                        const QString &text)
{
    TextKey key{font, text};
    auto found = m_texts.constFind(key);
    if (found != m_texts.constEnd())
        return *found;
    QTextLayout layout(text, ReportLayout::font(font), m_painter.device());
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    ShapedText shape;
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        shape.width = line.naturalTextWidth();
        shape.advance = line.horizontalAdvance();
        shape.height = line.ascent() + line.descent();
    }
    layout.endLayout();
    shape.runs = layout.glyphRuns();
    return *m_texts.insert(std::move(key), std::move(shape));
}

void ReportPainter::drawText(const QRectF &rect, Qt::Alignment alignment, const QString &text,
                             const ReportFont &font)
{
    if (text.isEmpty())
        return;
    if (m_penMm < 0)
        usePen(0); // texts take the colour of the pen, black; no pen would hide them
    if (!m_vectorDevice || !plainLine(text)) {
        m_painter.setFont(ReportLayout::font(font));
        m_painter.drawText(rect, int(alignment) | Qt::TextDontClip, text);
        return;
    }
    const ShapedText &shape = shaped(font, text);
    double y = rect.top();
    if (alignment & Qt::AlignBottom)
        y += rect.height() - shape.height;
    else if (alignment & Qt::AlignVCenter)
        y += (rect.height() - shape.height) / 2;
    double x = rect.left();
    if (alignment & Qt::AlignRight)
        x += rect.width() - shape.advance;
    else if (alignment & Qt::AlignHCenter)
        x += (rect.width() - shape.advance) / 2;
    for (const QGlyphRun &run : shape.runs)
        m_painter.drawGlyphRun(QPointF(x, y), run);
}

void ReportPainter::paintPage(const ReportPage &page)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    m_penMm = -2;
    m_brushSet = false;
    for (const ReportDrawItem &item : page.items) {
        const QRectF rect = toPixels(item.rectMm, m_scale);
        if (item.kind != ReportDrawItem::Kind::Line ||
            (m_penMm != item.penMm && !m_lines.isEmpty()))
            flushLines();
        switch (item.kind) {
        case ReportDrawItem::Kind::Line:
            usePen(item.penMm);
            useBrush(QColor());
            drawLine(QLineF(rect.topLeft(), rect.bottomRight()));
            break;
        case ReportDrawItem::Kind::Box:
            if (item.penMm > 0)
                usePen(item.penMm);
            else
                useNoPen();
            useBrush(item.fill);
            m_painter.drawRect(rect);
            break;
        case ReportDrawItem::Kind::Image:
            m_painter.drawImage(rect, item.image);
            break;
        case ReportDrawItem::Kind::Text: {
            // Texts are never clipped: a device whose fonts run a little wider must not
            // lose a digit. Wrapped texts keep the lines the layout chose.
            if (item.lines.isEmpty()) {
                drawText(rect, item.alignment, item.text, item.font);
                break;
            }
            const double spacing = item.lineSpacingMm * m_scale;
            const double block = spacing * item.lines.size();
            const double top = item.alignment & Qt::AlignVCenter
                                   ? rect.top() + std::max(0.0, (rect.height() - block) / 2)
                                   : rect.top();
            const Qt::Alignment lineAlignment =
                (item.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
            for (qsizetype i = 0; i < item.lines.size(); ++i)
                drawText(QRectF(rect.left(), top + i * spacing, rect.width(), spacing),
                         lineAlignment, item.lines.at(i), item.font);
            break;
        }
        }
    }
    flushLines();
    m_painter.restore();
}

void ReportPainter::paint(QPainter &painter, const ReportPage &page)
{
    ReportPainter(painter).paintPage(page);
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
