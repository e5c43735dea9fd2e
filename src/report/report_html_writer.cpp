#include "report/report_html_writer.h"

#include "report/report_page_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QUrl>

namespace {

QString mm(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral("mm");
}

QString position(const QRectF &r)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
        .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
}

QString element(const ReportDrawItem &item)
{
    const QRectF r = item.rectMm.normalized();
    switch (item.kind) {
    case ReportDrawItem::Kind::Line: {
        // A line is drawn as the edge of a box as wide or as tall as the line.
        const bool vertical = r.width() < r.height();
        const QString edge = vertical ? QStringLiteral("border-left") : QStringLiteral("border-top");
        return QStringLiteral("<div style=\"position:absolute;%1%2:%3 solid #000\"></div>\n")
            .arg(position(vertical ? QRectF(r.left(), r.top(), 0, r.height())
                                   : QRectF(r.left(), r.top(), r.width(), 0)),
                 edge, mm(std::max(item.penMm, 0.1)));
    }
    case ReportDrawItem::Kind::Box: {
        QString style = position(r) + QStringLiteral("box-sizing:border-box;");
        if (item.penMm > 0)
            style += QStringLiteral("border:%1 solid #000;").arg(mm(item.penMm));
        if (item.fill.isValid())
            style += QStringLiteral("background:%1;").arg(item.fill.name());
        return QStringLiteral("<div style=\"position:absolute;%1\"></div>\n").arg(style);
    }
    case ReportDrawItem::Kind::Image: {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        item.image.save(&buffer, "PNG");
        return QStringLiteral("<img style=\"position:absolute;%1\" src=\"data:image/png;base64,%2\">\n")
            .arg(position(r), QString::fromLatin1(png.toBase64()));
    }
    case ReportDrawItem::Kind::Text:
        break;
    }
    const QString align = item.alignment & Qt::AlignRight     ? QStringLiteral("right")
                          : item.alignment & Qt::AlignHCenter ? QStringLiteral("center")
                                                              : QStringLiteral("left");
    QString style = position(r) + QStringLiteral("font-size:%1pt;text-align:%2;")
                                      .arg(item.font.points)
                                      .arg(align);
    if (item.font.bold)
        style += QStringLiteral("font-weight:bold;");
    // A text the layout cut or wrapped stays inside its box; one it printed whole is never
    // hidden in part where a browser's font runs wider. A single line stands in the middle
    // of its box, as on paper.
    if (!item.lines.isEmpty())
        style += QStringLiteral("overflow:hidden;");
    style += item.wrap ? QStringLiteral("white-space:pre-wrap;")
                       : QStringLiteral("white-space:nowrap;line-height:%1;").arg(mm(r.height()));
    return QStringLiteral("<div style=\"position:absolute;%1\">%2</div>\n")
        .arg(style, item.text.toHtmlEscaped());
}

// A link to another page of the set: its file name as a relative URL, every character but
// letters, digits and "-._~" percent-encoded, so a "#", "?", "%" or ":" in the name the user
// gave (or an accent) leads to the page rather than to a fragment, a query or a scheme.
QString pageReference(const QString &file)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(file).fileName()));
}

} // namespace

QStringList ReportHtmlWriter::write(const ReportLayout &layout, const QString &title,
                                    const QString &path, QString *error, QStringList *notes,
                                    const std::function<bool()> &stillWanted, bool *inUse)
{
    const int count = layout.pageCount();
    const QStringList files = report_page_file::pageFileNames(path, count);
    const QSizeF size = layout.pageSetup().sizeMm();
    // The pages are put in place as one set (see report_page_file::writePages).
    const auto page = [&](int p, QString *) {
        QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                                      "<title>%1</title></head>\n"
                                      "<body style=\"font-family:'Liberation Sans',Arial,sans-serif;"
                                      "margin:0\">\n<div>")
                           .arg(title.toHtmlEscaped());
        const auto link = [&](int target, const QString &caption) {
            return target < 0 || target >= count
                       ? caption
                       : QStringLiteral("<a href=\"%1\">%2</a>")
                             .arg(pageReference(files.at(target)), caption);
        };
        html += link(p - 1, QStringLiteral("&lt;&lt;")) + QStringLiteral(" ") +
                link(p + 1, QStringLiteral("&gt;&gt;"));
        html += QStringLiteral("</div>\n<div style=\"position:relative;width:%1;height:%2;"
                               "border:1px solid #ccc\">\n")
                    .arg(mm(size.width()), mm(size.height()));
        for (const ReportDrawItem &item : layout.pages().at(p).items)
            html += element(item);
        html += QStringLiteral("</div>\n</body></html>\n");
        return html.toUtf8();
    };
    return report_page_file::writePages(path, count, page, error, notes, stillWanted, inUse);
}
