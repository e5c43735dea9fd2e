/*
 * Reads an .xlsx by extracting two archive members with the external unzip command and scanning
 * their XML with regular expressions instead of a parser. read() first builds the shared-string
 * table from sharedStrings.xml, in document order. It then matches every <c> element of sheet1.xml
 * and stores it in cells under its reference. texts() and numbers() filter that hash, so their
 * order is the hash's and not the sheet's.
 */
#pragma once

#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Reads the first sheet of an .xlsx back for tests: every cell by its reference ("A1"),
// text cells as text and number cells as numbers (unzip must be installed).
struct XlsxSheet
{
    struct Cell
    {
        QString text;
        bool isNumber = false;
        double number = 0;
    };
    QHash<QString, Cell> cells;

    QStringList texts() const
    {
        QStringList out;
        for (const Cell &c : cells)
            if (!c.isNumber)
                out << c.text;
        return out;
    }
    QList<double> numbers() const
    {
        QList<double> out;
        for (const Cell &c : cells)
            if (c.isNumber)
                out << c.number;
        return out;
    }

    // If unzip cannot run, the member is missing or the 30 seconds pass, this returns an empty
    // string; the caller then gets no shared strings or no cells.
    static QString unzip(const QString &file, const QString &member)
    {
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static XlsxSheet read(const QString &file)
    {
        // The lazy match takes each <si> on its own. An item made of several formatted runs holds
        // several <t> elements, and these are joined into one text below.
        static const QRegularExpression si(QStringLiteral("<si>(.*?)</si>"),
                                           QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression t(QStringLiteral("<t[^>]*>(.*?)</t>"),
                                          QRegularExpression::DotMatchesEverythingOption);
        // captured(1) is the cell reference, (2) the other attributes and (3) the content; a
        // self-closing cell has no content.
        static const QRegularExpression c(
            QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*?)(?:/>|>(.*?)</c>)"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression v(QStringLiteral("<v>(.*?)</v>"));
        // &amp; is replaced last, so an escaped "&amp;lt;" becomes "&lt;" and not "<".
        const auto unescape = [](QString s) {
            return s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"")
                .replace("&amp;", "&");
        };
        QStringList shared;
        const QString strings = unzip(file, QStringLiteral("xl/sharedStrings.xml"));
        for (auto m = si.globalMatch(strings); m.hasNext();) {
            QString text;
            const QString item = m.next().captured(1);
            for (auto n = t.globalMatch(item); n.hasNext();)
                text += unescape(n.next().captured(1));
            shared << text;
        }
        XlsxSheet sheet;
        const QString xml = unzip(file, QStringLiteral("xl/worksheets/sheet1.xml"));
        for (auto m = c.globalMatch(xml); m.hasNext();) {
            const auto cell = m.next();
            // A cell without a <v> element yields an empty value and is skipped. This covers empty
            // and self-closing cells and inline strings.
            const QString value = v.match(cell.captured(3)).captured(1);
            if (value.isEmpty())
                continue;
            Cell out;
            // t="s" marks a shared string, and the value is its index: 2 gives the third item, and
            // an index out of range gives empty text. Every other cell type is parsed as a number.
            if (cell.captured(2).contains(QStringLiteral("t=\"s\""))) {
                out.text = shared.value(value.toInt());
            } else {
                out.isNumber = true;
                out.number = value.toDouble();
                // The raw text is kept too, so a number cell still has text, even though texts()
                // leaves it out.
                out.text = value;
            }
            sheet.cells.insert(cell.captured(1), out);
        }
        return sheet;
    }
};
