#include "report/report_rtf_writer.h"

#include "core/safe_file.h"

#include <QBuffer>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwipsPerMm = 1440.0 / 25.4;
constexpr double kEmuPerMm = 36000;
// Texts whose baselines are this close share a printed line.
constexpr double kBaselineToleranceMm = 0.4;
// Every printed line is a paragraph of this exact height, its text standing on a baseline
// the word processor puts at the height's share of the font's ascent (Liberation Sans:
// 0.905 of 1.117 em), and the paragraph's space before it brings the baseline to where the
// page prints it. The paragraphs of a page thus add up to the page's own height whatever a
// text's size, and a line the word processor would break in two costs a point, not a line.
constexpr int kLineTwips = 20;
constexpr int kBaselineTwips = 16;

int twips(double mm)
{
    return qRound(mm * kTwipsPerMm);
}

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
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
            out += "\\u" + number(qint16(u)) + '?';
        }
    }
    return out;
}

// One printed line of a text: where it stands on the page as the painter puts it.
struct Piece
{
    double baselineMm = 0;
    double startMm = 0; // the left end of its characters
    double tabMm = 0;   // the tab stop it is set at: its left, centre or right edge
    Qt::Alignment alignment;
    QString text;
    ReportFont font;
};

// The baseline of a line of text the painter sets in a rectangle, as ReportPainter does:
// the line's ascent and descent centred (or at the top or bottom) in it.
double baselineIn(const QRectF &rect, Qt::Alignment alignment, const ReportFont &font)
{
    const double ascent = ReportLayout::ascentMm(font);
    const double height = ascent + ReportLayout::descentMm(font);
    double top = rect.top();
    if (alignment & Qt::AlignBottom)
        top += rect.height() - height;
    else if (alignment & Qt::AlignVCenter)
        top += (rect.height() - height) / 2;
    return top + ascent;
}

void addPiece(QVector<Piece> &pieces, const QRectF &area, Qt::Alignment alignment,
              double baselineMm, const QString &text, const ReportFont &font)
{
    if (text.isEmpty())
        return;
    const double width = ReportLayout::textWidthMm(text, font);
    Piece piece{baselineMm, area.left(), area.left(), alignment, text, font};
    if (alignment & Qt::AlignRight) {
        piece.tabMm = area.right();
        piece.startMm = area.right() - width;
    } else if (alignment & Qt::AlignHCenter) {
        piece.tabMm = area.center().x();
        piece.startMm = area.center().x() - width / 2;
    }
    pieces << piece;
}

// The printed lines of a page's texts, each line of a wrapped or broken text a piece of its
// own, as the painter lays them.
QVector<Piece> piecesOf(const ReportPage &page)
{
    QVector<Piece> pieces;
    for (const ReportDrawItem &item : page.items) {
        if (item.kind != ReportDrawItem::Kind::Text)
            continue;
        const QRectF area = ReportLayout::textArea(item.rectMm);
        if (!item.wrap && item.lines.size() <= 1) {
            addPiece(pieces, area, item.alignment, baselineIn(area, item.alignment, item.font),
                     item.lines.isEmpty() ? item.text : item.lines.first(), item.font);
            continue;
        }
        const double spacing = item.lineSpacingMm;
        const double block = spacing * item.lines.size();
        const double top = item.alignment & Qt::AlignVCenter
                               ? item.rectMm.top() + std::max(0.0, (item.rectMm.height() - block) / 2)
                               : item.rectMm.top();
        for (qsizetype i = 0; i < item.lines.size(); ++i) {
            const QRectF line(area.left(), top + i * spacing, area.width(), spacing);
            addPiece(pieces, line, item.alignment, baselineIn(line, Qt::AlignVCenter, item.font),
                     item.lines.at(i), item.font);
        }
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece &a, const Piece &b) { return a.baselineMm < b.baselineMm; });
    return pieces;
}

QByteArray shapeProperty(const char *name, const QByteArray &value)
{
    return QByteArray("{\\sp{\\sn ") + name + "}{\\sv " + value + "}}";
}

// A drawing object placed on the page (not in the text's flow) behind the text: a line, a
// box or a picture where the page has it.
QByteArray shapeOf(const ReportDrawItem &item, int id)
{
    const QRectF r = item.rectMm.normalized();
    QByteArray shape = "{\\shp{\\*\\shpinst\\shpleft" + number(twips(r.left())) + "\\shptop" +
                       number(twips(r.top())) + "\\shpright" + number(twips(r.right())) +
                       "\\shpbottom" + number(twips(r.bottom())) +
                       "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore"
                       "\\shpwr3\\shpwrk0\\shpfblwtxt1\\shpz" + number(id) + "\\shplid" +
                       number(1025 + id) + shapeProperty("fBehindDocument", "1");
    const QByteArray lineWidth = number(qRound(item.penMm * kEmuPerMm));
    switch (item.kind) {
    case ReportDrawItem::Kind::Line: {
        shape += shapeProperty("shapeType", "20");
        const QPointF from = item.rectMm.topLeft(), to = item.rectMm.bottomRight();
        // A line rising to the right runs between the box's other corners.
        if ((to.x() - from.x()) * (to.y() - from.y()) < 0)
            shape += shapeProperty("fFlipV", "1");
        shape += shapeProperty("lineWidth", lineWidth);
        break;
    }
    case ReportDrawItem::Kind::Box:
        shape += shapeProperty("shapeType", "1");
        if (item.fill.isValid() && item.fill.alpha() > 0) {
            // Some word processors put every drawing over the text whatever it asks: the
            // fill is the darkest colour that, seen through, shows the page's shade on white
            // paper, so the text under it keeps its black.
            const QColor &c = item.fill;
            const int darkest = std::min({c.red(), c.green(), c.blue()});
            const double opacity = std::max(1, 255 - darkest) / 255.0;
            const auto through = [&](int channel) {
                return std::clamp(qRound(255 - (255 - channel) / opacity), 0, 255);
            };
            shape += shapeProperty("fFilled", "1");
            shape += shapeProperty("fillColor", number(through(c.red()) + (through(c.green()) << 8) +
                                                       (through(c.blue()) << 16)));
            shape += shapeProperty("fillOpacity", number(qRound(opacity * 65536)));
        } else {
            shape += shapeProperty("fFilled", "0");
        }
        if (item.penMm > 0)
            shape += shapeProperty("lineWidth", lineWidth);
        else
            shape += shapeProperty("fLine", "0");
        break;
    case ReportDrawItem::Kind::Image: {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        item.image.save(&buffer, "PNG");
        shape += shapeProperty("shapeType", "75");
        shape += shapeProperty("fLine", "0");
        shape += shapeProperty("pib", "{\\pict\\pngblip\\picw" + number(item.image.width()) +
                                          "\\pich" + number(item.image.height()) + "\\picwgoal" +
                                          number(twips(r.width())) + "\\pichgoal" +
                                          number(twips(r.height())) + "\n" + png.toHex() + "}");
        break;
    }
    case ReportDrawItem::Kind::Text:
        break;
    }
    return shape + "}}";
}

// One printed line: a paragraph whose tab stops put each text where the page prints it,
// in its size, bold or italic.
QByteArray lineOf(QVector<Piece> line, double leftMm)
{
    std::sort(line.begin(), line.end(),
              [](const Piece &a, const Piece &b) { return a.startMm < b.startMm; });
    QByteArray stops, content;
    int lastStop = 0;
    for (const Piece &piece : std::as_const(line)) {
        // Stops follow one another: a text that would stand before the one it follows
        // (never so on a page whose texts do not touch) comes right after it.
        const int stop = std::max(lastStop + 1, twips(piece.tabMm - leftMm));
        lastStop = stop;
        if (piece.alignment & Qt::AlignRight)
            stops += "\\tqr";
        else if (piece.alignment & Qt::AlignHCenter)
            stops += "\\tqc";
        stops += "\\tx" + number(stop);
        // Half points, rounded down: a text in a size between two never runs wider.
        const int halfPoints = std::max(2, int(std::floor(piece.font.points * 2 + 1e-6)));
        content += "\\tab{\\fs" + number(halfPoints) + (piece.font.bold ? "\\b" : "") +
                   (piece.font.italic ? "\\i" : "") + ' ' + escaped(piece.text) + '}';
    }
    return stops + ' ' + content;
}

} // namespace

QByteArray ReportRtfWriter::toRtf(const ReportLayout &layout)
{
    const ReportPageSetup &setup = layout.pageSetup();
    const QSizeF size = setup.sizeMm();
    const QRectF body = setup.bodyMm();
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}}\n";
    rtf += "\\paperw" + number(twips(size.width())) + "\\paperh" + number(twips(size.height())) +
           "\\margl" + number(twips(setup.marginsMm.left())) + "\\margr" +
           number(twips(setup.marginsMm.right())) + "\\margt" + number(twips(setup.marginsMm.top())) +
           "\\margb" + number(twips(setup.marginsMm.bottom())) +
           (setup.orientation == QPageLayout::Landscape ? "\\landscape" : "") + '\n';
    int shapes = 0;
    for (int p = 0; p < layout.pageCount(); ++p) {
        const ReportPage &page = layout.pages().at(p);
        // Where the paragraphs so far end, in twips from the top of the page's body: a page
        // after the first begins below the end of the page break's paragraph.
        int end = p > 0 ? kLineTwips : 0;
        // A page before another keeps a line at its foot for the page break's paragraph.
        const int bodyBottom = twips(body.height()) - (p + 1 < layout.pageCount() ? kLineTwips : 0);
        // The page's lines, boxes and pictures stand in its first paragraph, placed on the page.
        QByteArray drawings;
        for (const ReportDrawItem &item : page.items)
            if (item.kind != ReportDrawItem::Kind::Text &&
                (item.kind != ReportDrawItem::Kind::Image || !item.image.isNull()))
                drawings += shapeOf(item, ++shapes) + '\n';
        const QVector<Piece> pieces = piecesOf(page);
        for (qsizetype i = 0; i < pieces.size();) {
            qsizetype next = i + 1;
            while (next < pieces.size() &&
                   pieces.at(next).baselineMm - pieces.at(i).baselineMm <= kBaselineToleranceMm)
                ++next;
            const int baseline = twips(pieces.at(i).baselineMm - body.top());
            const int before = std::clamp(baseline - kBaselineTwips - end, 0,
                                          std::max(0, bodyBottom - kLineTwips - end));
            rtf += "\\pard\\plain\\f0\\sb" + number(before) + "\\sa0\\sl-" + number(kLineTwips) +
                   "\\slmult0";
            end += before + kLineTwips;
            rtf += lineOf(QVector<Piece>(pieces.begin() + i, pieces.begin() + next), body.left());
            if (!drawings.isEmpty()) {
                rtf += drawings;
                drawings.clear();
            }
            rtf += "\\par\n";
            i = next;
        }
        // A page without text still has a paragraph: its drawings' anchor, and the page.
        if (pieces.isEmpty())
            rtf += "\\pard\\plain\\f0\\sb0\\sa0\\sl-" + number(kLineTwips) + "\\slmult0 " + drawings +
                   "\\par\n";
        // The page ends with a page break, which every word processor honours (AbiWord
        // ignores a paragraph's "page break before"), in a paragraph of its own without space
        // before it: one that ended a line of the page would be split at the break, and the
        // part on the next page take that line's space before it again. A word processor
        // puts the paragraph's end (or the whole paragraph) at the top of the next page.
        if (p + 1 < layout.pageCount())
            rtf += "\\pard\\plain\\f0\\sb0\\sa0\\sl-" + number(kLineTwips) + "\\slmult0\\page\\par\n";
    }
    rtf += "}\n";
    return rtf;
}

bool ReportRtfWriter::write(const ReportLayout &layout, const QString &path, QString *error)
{
    return safe_file::replace(path, toRtf(layout), error);
}
