/*
 * Checks a report for overprinted text. overprinted writes the report as a PDF, and read runs
 * pdftotext -bbox and takes every word box out of its output, page by page. overlaps then compares
 * the boxes within each page, and describe turns the pairs found into a message.
 */
#include "support/pdf_word_boxes.h"

#include "report/report_export.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace pdf_word_boxes
{

QList<Word> read(const QString &pdfPath)
{
    QProcess process;
    // The output goes to stdout ("-"). A missing program, a run longer than 120 seconds or a
    // nonzero exit gives an empty list.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression pageStart(QStringLiteral("<page "));
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> words;
    // Splitting on each page tag leaves what comes before the first page in element 0, so the
    // index of each later piece is its page number from 1.
    const QStringList pages = html.split(pageStart);
    for (qsizetype p = 1; p < pages.size(); ++p) {
        for (auto it = word.globalMatch(pages.at(p)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            Word w;
            w.page = int(p);
            w.box = QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                           QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
            // The text is kept as pdftotext writes it; entities are not decoded.
            w.text = m.captured(5);
            words << w;
        }
    }
    return words;
}

QList<Overlap> overlaps(const QList<Word> &words, double minShare)
{
    QList<Overlap> found;
    qsizetype start = 0;
    // Words arrive grouped by page, as read gives them. Each pass takes the run of one page's
    // words and then moves start past it.
    while (start < words.size()) {
        qsizetype end = start;
        while (end < words.size() && words.at(end).page == words.at(start).page)
            ++end;
        QList<const Word *> page;
        for (qsizetype i = start; i < end; ++i)
            page << &words.at(i);
        std::sort(page.begin(), page.end(),
                  [](const Word *a, const Word *b) { return a->box.top() < b->box.top(); });
        for (qsizetype i = 0; i < page.size(); ++i) {
            const QRectF &a = page.at(i)->box;
            // With the boxes sorted by top, a box that starts at or below a's bottom cannot meet
            // a, and neither can any box after it, so the inner loop stops there.
            for (qsizetype j = i + 1; j < page.size() && page.at(j)->box.top() < a.bottom(); ++j) {
                const QRectF &b = page.at(j)->box;
                const QRectF shared = a.intersected(b);
                if (shared.isEmpty())
                    continue;
                // Share example: a 10×10 box and a 4×5 box that share 2×5 give 10 / 20 = 0.5. That
                // is above the default 0.02, so the pair is reported.
                const double smaller = std::min(a.width() * a.height(), b.width() * b.height());
                if (smaller <= 0 || shared.width() * shared.height() / smaller > minShare)
                    found << Overlap{*page.at(i), *page.at(j)};
            }
        }
        start = end;
    }
    return found;
}

QString describe(const QList<Overlap> &found, int max)
{
    QStringList lines;
    for (qsizetype i = 0; i < std::min<qsizetype>(max, found.size()); ++i)
        lines << QStringLiteral("page %1: '%2' over '%3'")
                     .arg(found.at(i).first.page)
                     .arg(found.at(i).first.text, found.at(i).second.text);
    // The count line is always added, even when more pairs were found than max lets through.
    lines << QStringLiteral("%1 overlapping word pairs").arg(found.size());
    return lines.join(QLatin1Char('\n'));
}

QString overprinted(const ReportDocument &report, const QString &pdfPath, int minWords)
{
    QString error;
    if (!ReportExport::write(report, ReportExport::Device::Pdf, pdfPath, &error))
        return QStringLiteral("write failed: ") + error;
    const QList<Word> words = read(pdfPath);
    // Too few words means pdftotext read little or nothing of the file, so an empty overlap list
    // would prove nothing.
    if (words.size() < minWords)
        return QStringLiteral("only %1 words read from %2").arg(words.size()).arg(pdfPath);
    const QList<Overlap> found = overlaps(words);
    return found.isEmpty() ? QString() : describe(found);
}

} // namespace pdf_word_boxes
