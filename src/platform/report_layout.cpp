/*
 * Builds report layouts through ReportLayoutBuilder and measures wrapped text in millimetres on a
 * one-pixel image set to 1200 dpi. The measurement uses the same font settings as the layout.
 */
#include "platform/report_layout.h"

#include "platform/report_layout_builder.h"

#include <QFontMetricsF>
#include <QImage>

namespace {

// Text is measured at the resolution the PDF writer uses, so layout and output agree.
constexpr int kMeasureDpi = 1200;

const QImage &measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // Qt takes resolution in dots per metre: 1200 / 0.0254 rounds to 47244.
        const int dotsPerMetre = qRound(kMeasureDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

} // namespace

ReportLayout ReportLayout::build(const ReportDefinition &definition, const ReportData &data,
                                 const QHash<QString, QString> &texts,
                                 const QHash<QString, QImage> &images)
{
    return ReportLayoutBuilder(definition, data, texts, images).run();
}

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

double ReportLayout::textHeightMm(const QString &text, const ReportFont &font, double widthMm)
{
    const QFontMetricsF metrics(ReportLayout::font(font), &measuringDevice());
    const double pxPerMm = kMeasureDpi / 25.4;
    // The 1e9-pixel height leaves room for any number of lines, so only the width decides where
    // the text wraps.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, widthMm * pxPerMm, 1e9),
                                               Qt::TextWordWrap | Qt::AlignLeft, text);
    // Empty text still counts as one line high; at 1200 dpi there are about 47.24 pixels per
    // millimetre.
    return std::max(bounds.height(), metrics.height()) / pxPerMm;
}
