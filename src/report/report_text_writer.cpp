#include "report/report_text_writer.h"

#include "core/safe_file.h"
#include "report/report_grid.h"

#include <algorithm>
#include <cmath>

namespace {

// The widest character a page's millimetres become; narrower when an amount needs it.
constexpr double kMmPerCharacter = 2.0;
constexpr double kNarrowestMmPerCharacter = 1.0;

// Where a text of a row stands, in characters from the left margin.
struct Placed
{
    int left = 0;  // its box
    int right = 0;
    int centre = 0;
    int start = 0; // its characters
    QStringList lines;
    bool fixed = false; // prints whole, where its alignment puts it
    bool wraps = false;
    Qt::Alignment alignment;
};

// The lines of a text broken at blanks within a width (a word wider than it broken anywhere).
QStringList wrapped(const QString &text, int width)
{
    QStringList lines;
    QString line;
    for (QString word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        while (word.size() > width) {
            if (!line.isEmpty())
                lines << line;
            line.clear();
            lines << word.left(width);
            word = word.mid(width);
        }
        if (line.isEmpty())
            line = word;
        else if (line.size() + 1 + word.size() <= width)
            line += QLatin1Char(' ') + word;
        else {
            lines << line;
            line = word;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

int longest(const QStringList &lines)
{
    qsizetype length = 0;
    for (const QString &line : lines)
        length = std::max(length, line.size());
    return int(length);
}

int startIn(const Placed &p, int length)
{
    if (p.alignment & Qt::AlignRight)
        return p.right - length;
    if (p.alignment & Qt::AlignHCenter)
        return p.centre - length / 2;
    return p.left;
}

// The millimetres a character stands for: the page's columns scaled so that every text
// printed whole at the right of its box (amounts, totals) fits it with a blank before it,
// as it does on the page.
double mmPerCharacter(const ReportGrid &grid)
{
    double mm = kMmPerCharacter;
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c) {
            const ReportGrid::Cell &cell = grid.cell(r, c);
            if (cell.item && !cell.item->cut && (cell.item->alignment & Qt::AlignRight))
                mm = std::min(mm, cell.item->rectMm.width() / (longest(cell.text.split(QLatin1Char('\n'))) + 1));
        }
    return std::max(mm, kNarrowestMmPerCharacter);
}

} // namespace

QString ReportTextWriter::toText(const ReportLayout &layout)
{
    const ReportGrid grid(layout);
    const double left = layout.pageSetup().marginsMm.left();
    const double mm = mmPerCharacter(grid);
    const auto at = [&](double x) { return int(std::lround((x - left) / mm)); };
    QString out;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QVector<Placed> row;
        for (int c = 0; c < grid.columnCount(); ++c) {
            const ReportGrid::Cell &cell = grid.cell(r, c);
            if (!cell.item)
                continue;
            Placed placed;
            placed.left = std::max(0, at(cell.item->rectMm.left()));
            placed.right = std::max(placed.left + 1, at(cell.item->rectMm.right()));
            placed.fixed = !cell.item->cut;
            placed.wraps = cell.item->wrap;
            placed.alignment = cell.item->alignment;
            // A text of several lines keeps them, one under the other.
            placed.lines = cell.text.split(QLatin1Char('\n'));
            placed.centre = at(cell.item->rectMm.center().x());
            placed.start = std::max(0, startIn(placed, longest(placed.lines)));
            row << placed;
        }
        // Texts that print whole stand where their alignment puts them (one blank at least
        // between two of them); a name or title takes what its box leaves between them,
        // cut or wrapped within it as on the page, so no amount moves from under its heading.
        int end = -2; // the last character of the texts placed so far
        for (Placed &p : row) {
            if (!p.fixed)
                continue;
            p.start = std::max(p.start, end + 2);
            end = p.start + longest(p.lines) - 1;
        }
        end = -2;
        for (qsizetype i = 0; i < row.size(); ++i) {
            Placed &p = row[i];
            if (!p.fixed) {
                int last = p.right - 1;
                for (qsizetype j = i + 1; j < row.size(); ++j)
                    if (row.at(j).fixed) {
                        last = std::min(last, row.at(j).start - 2);
                        break;
                    }
                const int from = std::max(p.left, end + 2);
                const int width = last - from + 1;
                const QString text = p.lines.join(QLatin1Char(' '));
                if (width <= 0) {
                    p.lines.clear();
                    continue;
                }
                if (text.size() <= width) {
                    p.start = std::clamp(startIn(p, int(text.size())),
                                         from, last - int(text.size()) + 1);
                } else {
                    p.start = from;
                    p.lines = p.wraps ? wrapped(text, width) : QStringList{text.left(width).trimmed()};
                }
            }
            for (const QString &line : std::as_const(p.lines))
                end = std::max(end, p.start + int(line.size()) - 1);
        }
        qsizetype lines = 0;
        for (const Placed &p : std::as_const(row))
            lines = std::max(lines, p.lines.size());
        for (qsizetype l = 0; l < lines; ++l) {
            QString line;
            for (const Placed &p : std::as_const(row)) {
                if (l >= p.lines.size())
                    continue;
                // The lines of a text that prints whole align within the widest of them.
                const int spare = p.fixed ? longest(p.lines) - int(p.lines.at(l).size()) : 0;
                const int shift = p.alignment & Qt::AlignRight     ? spare
                                  : p.alignment & Qt::AlignHCenter ? spare / 2
                                                                   : 0;
                const int start = std::max(p.start + shift, line.isEmpty() ? 0 : int(line.size()) + 1);
                line = line.leftJustified(start, QLatin1Char(' ')) + p.lines.at(l);
            }
            out += line + QLatin1Char('\n');
        }
    }
    return out;
}

bool ReportTextWriter::write(const ReportLayout &layout, const QString &path, QString *error)
{
    return safe_file::replace(path, toText(layout).toUtf8(), error);
}
