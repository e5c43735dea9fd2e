#include "report/report_rtf_writer.h"

#include "core/safe_file.h"

#include <algorithm>

namespace {

constexpr double kTwipsPerMm = 1440.0 / 25.4;
constexpr double kLineToleranceMm = 1.0;

int twips(double mm)
{
    return qRound(mm * kTwipsPerMm);
}

QByteArray escaped(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u < 128) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

} // namespace

QByteArray ReportRtfWriter::toRtf(const ReportLayout &layout)
{
    const ReportPageSetup &setup = layout.pageSetup();
    const QSizeF size = setup.sizeMm();
    const QRectF body = setup.bodyMm();
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}}\n";
    rtf += QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%6%7\n")
               .arg(twips(size.width())).arg(twips(size.height()))
               .arg(twips(setup.marginsMm.left())).arg(twips(setup.marginsMm.right()))
               .arg(twips(setup.marginsMm.top())).arg(twips(setup.marginsMm.bottom()))
               .arg(setup.orientation == QPageLayout::Landscape ? QStringLiteral("\\landscape") : QString())
               .toLatin1();
    for (int p = 0; p < layout.pageCount(); ++p) {
        QVector<const ReportDrawItem *> texts;
        for (const ReportDrawItem &item : layout.pages().at(p).items)
            if (item.kind == ReportDrawItem::Kind::Text)
                texts << &item;
        std::stable_sort(texts.begin(), texts.end(), [](auto a, auto b) {
            return a->rectMm.top() < b->rectMm.top();
        });
        double previousBottom = body.top();
        for (qsizetype i = 0; i < texts.size();) {
            qsizetype end = i + 1;
            while (end < texts.size() &&
                   texts.at(end)->rectMm.top() - texts.at(i)->rectMm.top() <= kLineToleranceMm)
                ++end;
            QVector<const ReportDrawItem *> line(texts.begin() + i, texts.begin() + end);
            std::sort(line.begin(), line.end(),
                      [](auto a, auto b) { return a->rectMm.left() < b->rectMm.left(); });
            double top = line.first()->rectMm.top(), bottom = top;
            for (auto item : line)
                bottom = std::max(bottom, item->rectMm.bottom());
            const bool wraps = std::any_of(line.begin(), line.end(), [](auto t) { return t->wrap; });
            rtf += "\\pard\\plain\\f0\\sb" + QByteArray::number(twips(std::max(0.0, top - previousBottom)));
            if (!wraps)
                rtf += "\\sl-" + QByteArray::number(twips(bottom - top));
            QByteArray content, continuation;
            for (qsizetype k = 0; k < line.size(); ++k) {
                const ReportDrawItem *item = line.at(k);
                const QRectF r = item->rectMm.translated(-body.left(), 0);
                if (item->alignment & Qt::AlignRight)
                    rtf += "\\tqr\\tx" + QByteArray::number(twips(r.right()));
                else if (item->alignment & Qt::AlignHCenter)
                    rtf += "\\tqc\\tx" + QByteArray::number(twips(r.center().x()));
                else
                    rtf += "\\tx" + QByteArray::number(std::max(1, twips(r.left())));
                const QByteArray style = "{\\fs" + QByteArray::number(qRound(item->font.points * 2)) +
                                         (item->font.bold ? "\\b " : " ");
                // A wrapped text keeps the layout's lines: the first beside the other
                // columns, the rest under it at the same tab stop.
                content += "\\tab" + style +
                           escaped(item->lines.isEmpty() ? item->text : item->lines.first()) + "}";
                for (qsizetype l = 1; l < item->lines.size(); ++l)
                    continuation += "\\line" + QByteArray("\\tab").repeated(k + 1) + style +
                                    escaped(item->lines.at(l)) + "}";
            }
            rtf += ' ' + content + continuation + "\\par\n";
            previousBottom = bottom;
            i = end;
        }
        if (p + 1 < layout.pageCount())
            rtf += "\\page\n";
    }
    rtf += "}\n";
    return rtf;
}

bool ReportRtfWriter::write(const ReportLayout &layout, const QString &path, QString *error)
{
    return safe_file::replace(path, toRtf(layout), error);
}
