/*
 * Measures text at a fixed 1200 dpi, so that the widths, wrapped lines and shrunk sizes chosen
 * during layout are the ones every device later draws. fontMeasure keeps one FontMeasure per font
 * and thread. It caches character advances and pair kerning, so a line made only of characters
 * below U+0300 is measured by adding them up rather than by shaping it. Other text falls back to
 * QFontMetricsF. fitLine, fittingFont, wrapLines and textHeightMm build on these widths and on
 * QTextLayout wrapping, and the layout builder calls them while it places bands.
 */
#include "report/report_layout.h"


#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

#include <array>
#include <cmath>
#include <memory>

namespace {

// Text is measured at the resolution the PDF writer uses, so layout and output agree.
constexpr int kMeasureDpi = ReportLayout::kMeasureDpi;

// A single 1×1 image carries the measuring resolution. Fonts measured against it report pixels at
// 1200 dpi, and dividing by kPxPerMm turns those pixels into millimetres. The image is built once,
// on first use; 1200 / 0.0254 rounds to 47244 dots per metre.
const QImage &measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMetre = qRound(kMeasureDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

// 1200 / 25.4, about 47.24 pixels per millimetre.
constexpr double kPxPerMm = kMeasureDpi / 25.4;

// The metrics of a font at the measuring resolution, with the advance of each character
// and the kerning of each pair met so far: a line of Latin characters is measured from them
// as the shaper sets it, without shaping the line.
struct FontMeasure
{
    explicit FontMeasure(const QFont &font) : metrics(font, &measuringDevice()) {}
    QFontMetricsF metrics;
    // Characters 0–255 are held in a flat array, where a stored 0 means not yet measured. That is
    // why a measured zero advance is stored as 1e-9.
    std::array<double, 256> latin1{}; // 0: not measured yet
    QHash<char16_t, double> advances;
    QHash<quint32, double> kerning;

    double advance(QChar c)
    {
        if (c.unicode() < latin1.size()) {
            double &a = latin1[c.unicode()];
            if (a == 0)
                a = std::max(metrics.horizontalAdvance(c), 1e-9);
            return a;
        }
        // Other characters go through a hash keyed by code unit, which needs no zero marker.
        auto found = advances.constFind(c.unicode());
        if (found != advances.constEnd())
            return *found;
        return *advances.insert(c.unicode(), metrics.horizontalAdvance(c));
    }
    double kern(QChar a, QChar b)
    {
        // The key packs the first character into the high 16 bits and the second into the low 16,
        // so "AV" and "VA" stay apart. The kerning is the shaped width of the pair less the two
        // separate advances: advances of 60 and 55 shaped together as 110 give −5.
        const quint32 pair = (quint32(a.unicode()) << 16) | b.unicode();
        auto found = kerning.constFind(pair);
        if (found != kerning.constEnd())
            return *found;
        const QChar both[2] = {a, b};
        return *kerning.insert(pair, metrics.horizontalAdvance(QString(both, 2)) - advance(a) - advance(b));
    }
    // Characters below the combining marks are set one glyph each, moved only by kerning.
    static bool composable(QStringView text)
    {
        for (const QChar c : text)
            if (c.unicode() >= 0x300)
                return false;
        return true;
    }
    // The width of a single line of the text.
    double width(QStringView text)
    {
        // Text with any character from U+0300 up is measured by shaping the whole string instead
        // of adding up advances.
        if (!composable(text))
            return metrics.horizontalAdvance(text.toString());
        // For example, "To" measures advance(T) + kern(T, o) + advance(o).
        double x = 0;
        for (qsizetype i = 0; i < text.size(); ++i)
            x += (i > 0 ? kern(text[i - 1], text[i]) : 0) + advance(text[i]);
        return x;
    }
};

struct FontKey
{
    ReportFont font;
    bool operator==(const FontKey &o) const = default;
    friend size_t qHash(const FontKey &key, size_t seed = 0)
    {
        return qHashMulti(seed, key.font.points, key.font.bold, key.font.italic);
    }
};

FontMeasure &fontMeasure(const ReportFont &font)
{
    // Each thread fills its own table. Entries live as long as the thread.
    thread_local QHash<FontKey, std::shared_ptr<FontMeasure>> measures;
    // operator[] inserts a null pointer the first time a font is seen, and the next lines fill it.
    // The FontMeasure sits behind a pointer, so the reference returned keeps its address when
    // later inserts rehash the table.
    std::shared_ptr<FontMeasure> &measure = measures[FontKey{font}];
    if (!measure)
        measure = std::make_shared<FontMeasure>(ReportLayout::font(font));
    return *measure;
}

} // namespace

QRectF ReportLayout::textArea(const QRectF &boxMm)
{
    // The gap is 0.3 mm on each side, but never more than a quarter of the width: a 0.8 mm box
    // loses 0.2 mm on each side and keeps half its width.
    const double gap = std::min(kTextGapMm, boxMm.width() / 4);
    return boxMm.adjusted(gap, 0, -gap, 0);
}

double ReportLayout::textWidthMm(const QString &text, const ReportFont &font)
{
    return fontMeasure(font).width(text) / kPxPerMm;
}

QString ReportLayout::fitLine(const QString &text, const ReportFont &font, double widthMm)
{
    FontMeasure &measure = fontMeasure(font);
    const double limit = widthMm * kPxPerMm;
    if (measure.width(text) <= limit)
        return text;
    qsizetype n = 0;
    // Characters are added one at a time, each with its kerning against the one before, until the
    // next would pass the limit; n then counts the characters that fit.
    if (FontMeasure::composable(text)) {
        double x = 0;
        while (n < text.size()) {
            const double next = x + (n > 0 ? measure.kern(text[n - 1], text[n]) : 0) + measure.advance(text[n]);
            if (next > limit)
                break;
            x = next;
            ++n;
        }
    } else {
        // The characters whose advances fit, then one fewer while the shaped start is wider.
        double x = 0;
        // Plain advances are added here without kerning, as a first guess that the shaped check
        // below corrects.
        while (n < text.size() && x + measure.advance(text.at(n)) <= limit)
            x += measure.advance(text.at(n++));
        // The text is never split between the halves of a surrogate pair: when the next unit is a
        // low half, the high half before it goes too.
        if (n < text.size() && text.at(n).isLowSurrogate() && n > 0)
            --n;
        // Shaped width can exceed the sum of advances, so the start shrinks until its shaped width
        // fits.
        while (n > 0 && measure.metrics.horizontalAdvance(text.left(n)) > limit)
            --n;
        if (n > 0 && text.at(n - 1).isHighSurrogate())
            --n;
    }
    QString start = text.left(n);
    // Trailing spaces are dropped, so "Ana Maria" cut after "Ana " returns "Ana". When nothing
    // fits, the result is empty.
    while (!start.isEmpty() && start.back().isSpace())
        start.chop(1);
    return start;
}

ReportFont ReportLayout::fittingFont(const QStringList &lines, const ReportFont &font,
                                    double widthMm, double heightMm)
{
    const auto widest = [&](const ReportFont &f) {
        double w = 0;
        for (const QString &line : lines)
            w = std::max(w, textWidthMm(line, f));
        return w;
    };
    const auto fits = [&](const ReportFont &f) {
        // 1e-6 is added to the height so that a stack of lines exactly as tall as the box still
        // fits.
        return widest(f) <= widthMm &&
               (heightMm <= 0 || lines.size() * lineSpacingMm(f) <= heightMm + 1e-6);
    };
    if (fits(font))
        return font;
    constexpr double kStep = 0.25;
    constexpr double kSmallest = 1;
    ReportFont fitted = font;
    // Widths and line spacing grow with the size: start at the proportional size, step down
    // until every line fits, then up while the next size still does.
    double points = font.points * std::min(1.0, widthMm / std::max(widest(font), 1e-9));
    if (heightMm > 0)
        points = std::min(points, font.points * heightMm / (lines.size() * lineSpacingMm(font)));
    // The size is floored to the quarter point below and never goes under 1 pt. The loop then
    // steps down by 0.25 pt until the lines fit; if they still do not fit at 1 pt, 1 pt is
    // returned anyway.
    fitted.points = std::max(kSmallest, std::floor(points / kStep) * kStep);
    while (fitted.points > kSmallest && !fits(fitted))
        fitted.points = std::max(kSmallest, fitted.points - kStep);
    // Measured widths round at the measuring resolution: the next size up may fit as well.
    ReportFont larger = fitted;
    larger.points += kStep;
    // Stepping up stops below the original size, which fits() has already rejected.
    while (larger.points < font.points && fits(larger)) {
        fitted = larger;
        larger.points += kStep;
    }
    return fitted;
}

QFont ReportLayout::font(const ReportFont &font)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(font.points);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    // No hinting and outline glyphs let the metrics follow the point size, instead of snapping
    // them to device pixels.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

double ReportLayout::ascentMm(const ReportFont &font)
{
    // Pixels at 1200 dpi, multiplied by 25.4 / 1200, give millimetres.
    return QFontMetricsF(ReportLayout::font(font), &measuringDevice()).ascent() * 25.4 / kMeasureDpi;
}

double ReportLayout::descentMm(const ReportFont &font)
{
    return QFontMetricsF(ReportLayout::font(font), &measuringDevice()).descent() * 25.4 / kMeasureDpi;
}

double ReportLayout::lineSpacingMm(const ReportFont &font)
{
    const QFontMetricsF metrics(ReportLayout::font(font), &measuringDevice());
    return metrics.lineSpacing() * 25.4 / kMeasureDpi;
}

QStringList ReportLayout::wrapLines(const QString &text, const ReportFont &font, double widthMm)
{
    QStringList lines;
    const double widthPx = widthMm * kMeasureDpi / 25.4;
    // Each "\n" starts a paragraph that is laid out on its own. Lines break at word boundaries,
    // and inside a word only when that word alone is wider than the width.
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, ReportLayout::font(font), &measuringDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(widthPx);
            // Each line is trimmed, so the space a break falls on is not printed.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines << QString();
    }
    return lines;
}

double ReportLayout::textHeightMm(const QString &text, const ReportFont &font, double widthMm)
{
    // The height is at least one line, so an empty text still takes one line spacing.
    return std::max<qsizetype>(1, wrapLines(text, font, widthMm).size()) * lineSpacingMm(font);
}
