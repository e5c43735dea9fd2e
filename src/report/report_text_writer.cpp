#include "report/report_text_writer.h"

#include "core/safe_file.h"
#include "report/report_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The widest character a page's millimetres become; narrower where the page needs it.
constexpr double kMmPerCharacter = 2.0;
constexpr double kNarrowestMmPerCharacter = 1.0;
// How much narrower a character is made at a time while a line does not hold its page.
constexpr double kNarrowerByMm = 0.01;
// The fewest characters a text is wrapped within beside the others of its row; with fewer
// left it stands on a line of its own under them.
constexpr int kNarrowestWrap = 10;

// A text of a row, where the page has it.
struct Text
{
    QRectF boxMm;
    QStringList lines; // its whole value, one line under the other
    QStringList shown; // the lines the page prints of it
    bool fixed = false; // prints whole, where its alignment puts it
    Qt::Alignment alignment;
};

// Where a text of a row stands, in characters from the left margin.
struct Placed
{
    int left = 0; // its box
    int right = 0;
    int centre = 0;
    int start = 0; // its characters
    QStringList lines;
    bool fixed = false;
    bool below = false; // on lines of its own under the row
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

// The rows of the grid as texts where the page prints them.
QVector<QVector<Text>> textsOf(const ReportGrid &grid)
{
    QVector<QVector<Text>> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QVector<Text> row;
        for (int c = 0; c < grid.columnCount(); ++c) {
            const ReportGrid::Cell &cell = grid.cell(r, c);
            if (!cell.item)
                continue;
            Text text;
            text.boxMm = cell.item->rectMm;
            text.lines = cell.text.split(QLatin1Char('\n'));
            // A cut or wrapped text prints the lines the layout made of it; texts of one
            // place joined into a cell print whole.
            text.shown = cell.text == cell.item->text && !cell.item->lines.isEmpty()
                             ? cell.item->lines
                             : text.lines;
            text.fixed = !cell.item->cut;
            text.alignment = cell.item->alignment;
            row << text;
        }
        rows << row;
    }
    return rows;
}

// A row laid out in characters of a width: texts that print whole stand where their
// alignment puts them (one blank at least between two of them); a name or title takes what
// its box and the free space after it leave, whole where it fits, at least what the page
// prints of it where that fits, and otherwise wrapped within that space, never cut shorter
// than on the page. keepsPage tells whether the row is as the page: every amount (a text
// printed whole at the right of its box) ends where its box does and every name or title
// shows what the page shows of it on as many lines.
QVector<Placed> place(const QVector<Text> &texts, double mm, double leftMm, bool *keepsPage)
{
    const auto at = [&](double x) { return int(std::lround((x - leftMm) / mm)); };
    *keepsPage = true;
    QVector<Placed> row;
    row.reserve(texts.size());
    for (const Text &text : texts) {
        Placed placed;
        placed.left = std::max(0, at(text.boxMm.left()));
        placed.right = std::max(placed.left + 1, at(text.boxMm.right()));
        placed.centre = at(text.boxMm.center().x());
        placed.fixed = text.fixed;
        placed.alignment = text.alignment;
        placed.lines = text.lines;
        row << placed;
    }
    int end = -2; // the last character of the texts placed so far
    for (Placed &p : row) {
        if (!p.fixed)
            continue;
        const int wanted = startIn(p, longest(p.lines));
        p.start = std::max({0, wanted, end + 2});
        if (p.start != wanted && (p.alignment & (Qt::AlignRight | Qt::AlignHCenter)))
            *keepsPage = false;
        end = p.start + longest(p.lines) - 1;
    }
    end = -2;
    for (qsizetype i = 0; i < row.size(); ++i) {
        Placed &p = row[i];
        if (!p.fixed) {
            const Text &text = texts.at(i);
            // Up to the next text, or to the end of its box where the next one starts
            // inside it; the last text of a line runs on as far as it needs.
            int last = std::numeric_limits<int>::max() / 2;
            if (i + 1 < row.size()) {
                const Placed &next = row.at(i + 1);
                last = next.fixed ? next.start - 2
                                  : startIn(next, longest(texts.at(i + 1).shown)) - 2;
            }
            last = std::max(last, p.right - 1);
            for (qsizetype j = i + 1; j < row.size(); ++j)
                if (row.at(j).fixed) {
                    last = std::min(last, row.at(j).start - 2);
                    break;
                }
            const int from = std::max(p.left, end + 2);
            const int width = last - from + 1;
            const QString whole = p.lines.join(QLatin1Char(' '));
            const int shown = longest(text.shown);
            if (whole.size() <= width) {
                p.lines = {whole};
                p.start = std::clamp(startIn(p, int(whole.size())), from, last - int(whole.size()) + 1);
            } else if (shown <= width) {
                p.start = from;
                p.lines = text.shown.size() > 1 ? text.shown : QStringList{whole.left(width).trimmed()};
            } else {
                // Too narrow for what the page prints (so in a row that not even the
                // narrowest character holds): wrapped within what is left, or on lines of
                // its own under the row where little is.
                *keepsPage = false;
                const QString page = text.shown.join(QLatin1Char(' '));
                p.start = from;
                if (width < std::min(kNarrowestWrap, int(page.size()))) {
                    p.below = true;
                    p.start = p.left;
                    p.lines = text.shown;
                    continue;
                }
                p.lines = wrapped(page, width);
            }
        }
        for (const QString &line : std::as_const(p.lines))
            end = std::max(end, p.start + int(line.size()) - 1);
    }
    return row;
}

} // namespace

QString ReportTextWriter::toText(const ReportLayout &layout)
{
    const ReportGrid grid(layout);
    const QVector<QVector<Text>> rows = textsOf(grid);
    const double left = layout.pageSetup().marginsMm.left();
    // The page's millimetres become characters so that every text printed whole at the right
    // of its box (amounts, totals) fits it with a blank before it, as it does on the page,
    // then narrower until every row holds what its page prints. A row that not even the
    // narrowest character lets hold it narrows none: its name wraps instead.
    double mm = kMmPerCharacter;
    for (const QVector<Text> &row : rows)
        for (const Text &text : row)
            if (text.fixed && (text.alignment & Qt::AlignRight))
                mm = std::min(mm, text.boxMm.width() / (longest(text.lines) + 1));
    mm = std::max(mm, kNarrowestMmPerCharacter);
    const auto keepsPageAt = [&](const QVector<Text> &row, double width) {
        bool keepsPage = false;
        place(row, width, left, &keepsPage);
        return keepsPage;
    };
    for (bool narrowed = true; narrowed;) {
        narrowed = false;
        for (const QVector<Text> &row : rows) {
            if (keepsPageAt(row, mm) || !keepsPageAt(row, kNarrowestMmPerCharacter))
                continue;
            const double before = mm;
            while (mm > kNarrowestMmPerCharacter && !keepsPageAt(row, mm))
                mm = std::max(kNarrowestMmPerCharacter, mm - kNarrowerByMm);
            narrowed = narrowed || mm < before;
        }
    }

    QString out;
    for (const QVector<Text> &texts : rows) {
        bool keepsPage = false;
        const QVector<Placed> row = place(texts, mm, left, &keepsPage);
        qsizetype lines = 0;
        for (const Placed &p : row)
            if (!p.below)
                lines = std::max(lines, p.lines.size());
        for (qsizetype l = 0; l < lines; ++l) {
            QString line;
            for (const Placed &p : row) {
                if (p.below || l >= p.lines.size())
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
        for (const Placed &p : row)
            if (p.below)
                for (const QString &line : p.lines)
                    out += QString(p.start, QLatin1Char(' ')) + line + QLatin1Char('\n');
    }
    return out;
}

bool ReportTextWriter::write(const ReportLayout &layout, const QString &path, QString *error)
{
    return safe_file::replace(path, toText(layout).toUtf8(), error);
}
