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
ReportPainter::ShapedText ReportPainter::shapeLine(const ReportFont &font, const QString &text) const
{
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
        shape.advance = line.horizontalAdvance();
        shape.height = line.ascent() + line.descent();
    }
    layout.endLayout();
    shape.runs = layout.glyphRuns();
    return shape;
}

// A text is set from its characters' glyphs, advances and pair kerning when the font
// shapes each character to one glyph of its own and each pair of them by moving the second
// glyph alone: what the shaper does then. Characters and pairs are shaped once, when first
// met; a text with a character or pair the shaper treats otherwise (a ligature, a glyph of
// another font, a shift up or down) is shaped whole.
ReportPainter::FontGlyphs &ReportPainter::fontGlyphs(const ReportFont &font)
{
    if (m_lastGlyphs && m_lastGlyphsFont == font)
        return *m_lastGlyphs;
    TextKey key{font, QString()};
    auto found = m_fontGlyphs.find(key);
    if (found != m_fontGlyphs.end()) {
        m_lastGlyphsFont = font;
        m_lastGlyphs = found->get();
        return **found;
    }
    auto made = std::make_shared<FontGlyphs>();
    FontGlyphs &glyphs = *made;
    const ShapedText zero = shapeLine(font, QStringLiteral("0"));
    if (zero.runs.size() == 1 && zero.runs.first().glyphIndexes().size() == 1) {
        glyphs.font = zero.runs.first().rawFont();
        glyphs.baseline = zero.runs.first().positions().first().y();
        glyphs.height = zero.height;
        glyphs.usable = true;
    }
    m_lastGlyphsFont = font;
    m_lastGlyphs = made.get();
    m_fontGlyphs.insert(std::move(key), std::move(made));
    return glyphs;
}

const ReportPainter::Glyph &ReportPainter::glyph(const ReportFont &font, FontGlyphs &glyphs,
                                                 QChar c)
{
    auto found = glyphs.glyphs.constFind(c.unicode());
    if (found != glyphs.glyphs.constEnd())
        return *found;
    const ShapedText one = shapeLine(font, QString(c));
    Glyph g;
    if (!c.isSurrogate() && one.runs.size() == 1 &&
        one.runs.first().glyphIndexes().size() == 1 && one.height == glyphs.height &&
        one.runs.first().rawFont() == glyphs.font &&
        one.runs.first().positions().first() == QPointF(0, glyphs.baseline)) {
        g.index = one.runs.first().glyphIndexes().first();
        g.advance = one.advance;
        g.usable = true;
    }
    return *glyphs.glyphs.insert(c.unicode(), g);
}

std::optional<double> ReportPainter::kerning(const ReportFont &font, FontGlyphs &glyphs,
                                             QChar a, QChar b)
{
    const quint32 pair = (quint32(a.unicode()) << 16) | b.unicode();
    auto found = glyphs.kerning.constFind(pair);
    if (found != glyphs.kerning.constEnd())
        return *found;
    std::optional<double> kern;
    const Glyph first = glyph(font, glyphs, a);
    const Glyph second = glyph(font, glyphs, b);
    const ShapedText shape = shapeLine(font, QString(a) + b);
    if (first.usable && second.usable && shape.runs.size() == 1 && shape.height == glyphs.height) {
        const QGlyphRun &run = shape.runs.first();
        const QList<QPointF> positions = run.positions();
        if (run.rawFont() == glyphs.font &&
            run.glyphIndexes() == QList<quint32>{first.index, second.index} &&
            positions.at(0) == QPointF(0, glyphs.baseline) &&
            positions.at(1).y() == glyphs.baseline &&
            shape.advance == positions.at(1).x() + second.advance)
            kern = positions.at(1).x() - first.advance;
    }
    glyphs.kerning.insert(pair, kern);
    return kern;
}

// Sets a text from its characters' glyphs, advances and kerning straight into the glyphs
// waiting to be drawn; false, with nothing added, when the font treats a character or pair
// otherwise. Nothing is kept per text: most texts of a long report (amounts, balances,
// histories) occur once.
bool ReportPainter::appendComposed(const QRectF &rect, Qt::Alignment alignment,
                                   const QString &text, const ReportFont &font)
{
    FontGlyphs &glyphs = fontGlyphs(font);
    if (!glyphs.usable)
        return false;
    m_composedIndexes.clear();
    m_composedX.clear();
    double x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0) {
            const std::optional<double> kern = kerning(font, glyphs, text.at(i - 1), text.at(i));
            if (!kern)
                return false;
            x += *kern;
        }
        const Glyph &g = glyph(font, glyphs, text.at(i));
        if (!g.usable)
            return false;
        m_composedIndexes.append(g.index);
        m_composedX.append(x);
        x += g.advance;
    }
    const QPointF origin = textOrigin(rect, alignment, x, glyphs.height);
    if (!m_glyphs.isEmpty() && m_glyphOwner != &glyphs)
        flushGlyphs();
    if (m_glyphs.isEmpty())
        m_glyphFont = glyphs.font;
    m_glyphOwner = &glyphs;
    m_glyphs.append(m_composedIndexes);
    for (const double gx : std::as_const(m_composedX))
        m_glyphPositions.append(QPointF(origin.x() + gx, origin.y() + glyphs.baseline));
    return true;
}

const ReportPainter::ShapedText &ReportPainter::shaped(const ReportFont &font,
                                                        const QString &text)
{
    TextKey key{font, text};
    auto found = m_texts.constFind(key);
    if (found != m_texts.constEnd())
        return *found;
    return *m_texts.insert(std::move(key), shapeLine(font, text));
}

QPointF ReportPainter::textOrigin(const QRectF &rect, Qt::Alignment alignment, double advance,
                                  double height)
{
    double y = rect.top();
    if (alignment & Qt::AlignBottom)
        y += rect.height() - height;
    else if (alignment & Qt::AlignVCenter)
        y += (rect.height() - height) / 2;
    double x = rect.left();
    if (alignment & Qt::AlignRight)
        x += rect.width() - advance;
    else if (alignment & Qt::AlignHCenter)
        x += (rect.width() - advance) / 2;
    return QPointF(x, y);
}

void ReportPainter::drawText(const QRectF &rect, Qt::Alignment alignment, const QString &text,
                             const ReportFont &font)
{
    if (text.isEmpty())
        return;
    if (!m_vectorDevice || !plainLine(text)) {
        flushGlyphs();
        useTextPen();
        // Fonts take whole pixel sizes at a device's resolution: on a picture at a screen's,
        // a text drawn at its size would run a few per cent wider or narrower than the layout
        // measured it. There it is drawn at the measuring resolution and scaled down.
        const double magnify = m_vectorDevice ? 1 : ReportLayout::kMeasureDpi / (m_scale * 25.4);
        ReportFont sized = font;
        sized.points *= magnify;
        m_painter.save();
        m_painter.translate(rect.topLeft());
        m_painter.scale(1 / magnify, 1 / magnify);
        m_painter.setFont(ReportLayout::font(sized));
        m_painter.drawText(QRectF(QPointF(0, 0), rect.size() * magnify),
                           int(alignment) | Qt::TextDontClip, text);
        m_painter.restore();
        return;
    }
    if (appendComposed(rect, alignment, text, font))
        return;
    // Shaped whole, once per document.
    const ShapedText &shape = shaped(font, text);
    const QPointF origin = textOrigin(rect, alignment, shape.advance, shape.height);
    for (const QGlyphRun &run : shape.runs) {
        if (!m_glyphs.isEmpty() && (m_glyphOwner || run.rawFont() != m_glyphFont))
            flushGlyphs();
        m_glyphFont = run.rawFont();
        m_glyphOwner = nullptr;
        m_glyphs.append(run.glyphIndexes());
        for (const QPointF &position : run.positions())
            m_glyphPositions.append(origin + position);
    }
}

void ReportPainter::useTextPen()
{
    if (m_penMm < 0)
        usePen(0); // texts take the colour of the pen, black; no pen would hide them
}

void ReportPainter::flushGlyphs()
{
    if (m_glyphs.isEmpty())
        return;
    useTextPen();
    QGlyphRun run;
    run.setRawFont(m_glyphFont);
    run.setGlyphIndexes(m_glyphs);
    run.setPositions(m_glyphPositions);
    m_painter.drawGlyphRun(QPointF(), run);
    m_glyphs.clear();
    m_glyphPositions.clear();
    m_glyphOwner = nullptr;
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
        if (item.kind != ReportDrawItem::Kind::Text)
            flushGlyphs();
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
            // Texts print inside their boxes less the gap at each side, as the layout fitted
            // them (cut or wrapped); a single line is drawn unclipped so that a device whose
            // fonts run a hair wider loses no digit.
            const QRectF area = toPixels(ReportLayout::textArea(item.rectMm), m_scale);
            if (!item.wrap && item.lines.size() <= 1) {
                drawText(area, item.alignment,
                         item.lines.isEmpty() ? item.text : item.lines.first(), item.font);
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
                drawText(QRectF(area.left(), top + i * spacing, area.width(), spacing),
                         lineAlignment, item.lines.at(i), item.font);
            break;
        }
        }
    }
    flushGlyphs();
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
