#include "report/report_layout.h"


#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

namespace {

// Text is measured at the resolution the PDF writer uses, so layout and output agree.
constexpr int kMeasureDpi = 1200;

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

} // namespace

QFont ReportLayout::font(const ReportFont &font)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(font.points);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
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
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, ReportLayout::font(font), &measuringDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(widthPx);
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
    return std::max<qsizetype>(1, wrapLines(text, font, widthMm).size()) * lineSpacingMm(font);
}
