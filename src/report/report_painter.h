#pragma once

#include "report/report_item.h"
#include "report/report_page.h"

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPen>
#include <QRawFont>
#include <QSizeF>
#include <memory>
#include <optional>

class QPainter;

// Draws laid-out pages with QPainter on any device: the PDF writer, a printer, or an
// image for the preview and the picture files. Millimetres become device pixels by the
// device's resolution; fonts follow it through their point sizes.
//
// A painter kept for a whole document sets pens and brushes only when they change and, on
// a vector device, sets texts from the glyphs, advances and pair kerning of their
// characters (each character and pair shaped once); a text the shaper treats otherwise is
// shaped whole, once, and drawn again wherever it recurs.
class ReportPainter
{
public:
    // The painter's device must show the page from its top-left corner (full page) and
    // keep its resolution while this object lives.
    explicit ReportPainter(QPainter &painter);
    void paintPage(const ReportPage &page);

    // One page on its own.
    static void paint(QPainter &painter, const ReportPage &page);
    // The page as a white picture at the resolution given.
    static QImage render(const ReportPage &page, const QSizeF &pageMm, double dpi,
                         QImage::Format format = QImage::Format_RGB32);

private:
    // A single-line text as the device shapes it: its glyphs from the line's top-left
    // corner, the advance of the line and its height (ascent and descent).
    struct ShapedText
    {
        QList<QGlyphRun> runs;
        double advance = 0;
        double height = 0;
    };
    struct TextKey
    {
        ReportFont font;
        QString text;
        bool operator==(const TextKey &o) const = default;
        friend size_t qHash(const TextKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.font.points, key.font.bold, key.font.italic, key.text);
        }
    };

    // A character of a font alone: its glyph and advance, usable when the font gives it
    // one glyph of its own on the line's baseline.
    struct Glyph
    {
        quint32 index = 0;
        double advance = 0;
        bool usable = false;
    };
    // The characters and pairs of a font met so far; a pair's kerning is empty when the
    // shaper does more to the pair than move its second glyph.
    struct FontGlyphs
    {
        bool usable = false;
        QRawFont font;
        double baseline = 0;
        double height = 0;
        QHash<char16_t, Glyph> glyphs;
        QHash<quint32, std::optional<double>> kerning;
    };

    void drawText(const QRectF &rect, Qt::Alignment alignment, const QString &text,
                  const ReportFont &font);
    const ShapedText &shaped(const ReportFont &font, const QString &text);
    bool appendComposed(const QRectF &rect, Qt::Alignment alignment, const QString &text,
                        const ReportFont &font);
    // Where a line of the advance and height given starts in the rectangle.
    static QPointF textOrigin(const QRectF &rect, Qt::Alignment alignment, double advance,
                              double height);
    ShapedText shapeLine(const ReportFont &font, const QString &text) const;
    FontGlyphs &fontGlyphs(const ReportFont &font);
    const Glyph &glyph(const ReportFont &font, FontGlyphs &glyphs, QChar c);
    std::optional<double> kerning(const ReportFont &font, FontGlyphs &glyphs, QChar a, QChar b);
    void usePen(double widthMm);
    void useNoPen();
    void useBrush(const QColor &fill);
    void flushLines();
    void useTextPen();
    void flushGlyphs();
    void drawLine(const QLineF &line);

    QPainter &m_painter;
    double m_scale = 1;
    // On vector devices (PDF, printer) texts are shaped once and lines stroked together;
    // pictures are drawn item by item, exactly as their antialiasing always drew them.
    bool m_vectorDevice = false;
    QHash<TextKey, ShapedText> m_texts;
    // Kept apart so that a font's glyphs stay where they are while others are added.
    QHash<TextKey, std::shared_ptr<FontGlyphs>> m_fontGlyphs;
    ReportFont m_lastGlyphsFont;
    FontGlyphs *m_lastGlyphs = nullptr;
    // The pen and brush last given to the painter (a pen width below zero: no pen).
    double m_penMm = -2;
    QColor m_brush;
    bool m_brushSet = false;
    // Consecutive lines of one pen, stroked together.
    QList<QLineF> m_lines;
    // The glyphs of consecutive texts of one font, drawn together.
    QRawFont m_glyphFont;
    const FontGlyphs *m_glyphOwner = nullptr; // the composing font of the waiting glyphs
    QList<quint32> m_glyphs;
    QList<QPointF> m_glyphPositions;
    QList<quint32> m_composedIndexes; // scratch of appendComposed
    QList<double> m_composedX;
};
