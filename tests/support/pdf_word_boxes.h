#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class ReportDocument;

// The words of a PDF where pdftotext -bbox finds them, and the words of a page that print
// over one another: what a reader sees as overprinted text.
namespace pdf_word_boxes
{

struct Word
{
    int page = 0; // from 1
    QRectF box;   // points from the page's top-left corner
    QString text;
};

struct Overlap
{
    Word first;
    Word second;
};

// Every word of the file, page by page; empty when pdftotext cannot read it.
QList<Word> read(const QString &pdfPath);
// The pairs of words of one page whose boxes share more than minShare of the smaller box.
QList<Overlap> overlaps(const QList<Word> &words, double minShare = 0.02);
// "page 2: 'IMPOSTO' over 'Receita'" lines, at most max of them, and the count.
QString describe(const QList<Overlap> &found, int max = 10);

// Writes the report as a PDF at the path and tells the words that print over others
// (empty when none do), or why the file could not be checked (fewer words than minWords).
QString overprinted(const ReportDocument &report, const QString &pdfPath, int minWords = 20);

} // namespace pdf_word_boxes
