/*
 * Maps the report devices to file extensions and save-dialog filters, and routes each export to
 * its writer. write() picks a route by device: HTML goes to its own writer, and pictures are
 * rendered page by page and handed to report_page_file::writePages. Single-file devices are made
 * under a hidden folder inside report_page_file::replaceExport and then adopted at the user's
 * path. The PDF is painted into memory, and the spreadsheet is staged in a temporary folder and
 * read back; both then go through safe_file::replace. Every route reads the document's one cached
 * layout.
 */
#include "report/report_export.h"

#include "core/safe_file.h"
#include "core/safe_file_set.h"
#include "core/system_reason.h"
#include "report/report_page_file.h"

#include "report/report_html_writer.h"
#include "report/report_painter.h"
#include "report/report_rtf_writer.h"
#include "report/report_text_writer.h"
#include "report/report_xlsx_writer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <numeric>

namespace {

// Graphic files are written at screen resolution, as the report engine's picture devices did.
constexpr int kImageDpi = 96;
// PDF pixels per inch: paintPdf turns millimetre offsets into pixels with it, so 1 mm is 1200 /
// 25.4, about 47.2 pixels.
constexpr int kPdfDpi = 1200;

} // namespace

QList<ReportExport::Device> ReportExport::devices()
{
    // deviceForFile scans this list in order and returns the first device whose extension matches.
    return {Device::Pdf, Device::Xlsx, Device::Html, Device::Rtf, Device::Text, Device::Png,
            Device::Jpeg};
}

QString ReportExport::extension(Device device)
{
    switch (device) {
    case Device::Pdf: return QStringLiteral("pdf");
    case Device::Xlsx: return QStringLiteral("xlsx");
    case Device::Html: return QStringLiteral("html");
    case Device::Rtf: return QStringLiteral("rtf");
    case Device::Text: return QStringLiteral("txt");
    case Device::Png: return QStringLiteral("png");
    case Device::Jpeg: return QStringLiteral("jpg");
    }
    return QString();
}

QString ReportExport::filter(Device device)
{
    static const QHash<Device, QString> names{
        {Device::Pdf, QStringLiteral("PDF")},
        {Device::Xlsx, QStringLiteral("Planilha Excel")},
        {Device::Html, QStringLiteral("HTML")},
        {Device::Rtf, QStringLiteral("RTF")},
        {Device::Text, QStringLiteral("Texto")},
        {Device::Png, QStringLiteral("Imagem PNG")},
        {Device::Jpeg, QStringLiteral("Imagem JPEG")}};
    // Device::Xlsx, for example, gives "Planilha Excel (*.xlsx)".
    return QStringLiteral("%1 (*.%2)").arg(names.value(device), extension(device));
}

ReportExport::Device ReportExport::deviceForFile(const QString &path, Device fallback)
{
    // Compared in lower case: "Relatorio.JPEG" gives "jpeg", which becomes "jpg" and selects Jpeg.
    // A path with an unknown suffix, or with none, gets the fallback.
    QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpeg"))
        suffix = QStringLiteral("jpg");
    else if (suffix == QLatin1String("htm"))
        suffix = QStringLiteral("html");
    for (Device d : devices())
        if (extension(d) == suffix)
            return d;
    return fallback;
}

bool ReportExport::onePerPage(Device device)
{
    return device == Device::Html || device == Device::Png || device == Device::Jpeg;
}

bool ReportExport::write(const ReportDocument &report, Device device, const QString &path,
                         QString *error, QStringList *written, QStringList *notes,
                         const std::function<bool()> &stillWanted, bool *inUse)
{
    // Cleared up front, so a caller that reuses a list never sees the notes of an earlier export.
    if (notes)
        notes->clear();
    QString reason;
    QStringList files;
    switch (device) {
    case Device::Html:
        files = ReportHtmlWriter::write(report.layout(), report.definition().documentName, path,
                                        &reason, notes, stillWanted, inUse);
        break;
    case Device::Png:
    case Device::Jpeg:
        files = writeImages(report, path, device == Device::Png ? "PNG" : "JPEG", &reason, notes,
                            stillWanted, inUse);
        break;
    case Device::Pdf:
    case Device::Xlsx:
    case Device::Rtf:
    case Device::Text:
        files = writeFile(report, device, path, &reason, notes, stillWanted, inUse);
        break;
    }
    // Success is judged only by a non-empty file list. A writer that fails or is turned away
    // returns none, and reason then holds why, or stays empty when stillWanted said no.
    const bool ok = !files.isEmpty();
    if (error)
        *error = ok ? QString() : reason;
    if (written)
        *written = files;
    return ok;
}

QStringList ReportExport::writeFile(const ReportDocument &report, Device device,
                                    const QString &path, QString *error, QStringList *notes,
                                    const std::function<bool()> &stillWanted, bool *inUse)
{
    // Cleared first, so the early return for an unreplaceable path reports no lock conflict.
    if (inUse)
        *inUse = false;
    try {
        // Checked before replaceExport is called: a path that can't be replaced fails with the
        // thrown message, and nothing is made.
        SafeFileSet::checkReplaceable(path);
    } catch (const SafeFileError &e) {
        *error = e.message();
        return {};
    }
    return report_page_file::replaceExport(
        path, false,
        [&](SafeFileSet &set, QString *reason) -> QStringList {
            // The file is built inside the set's hidden folder under the target's own file name,
            // so the writers' messages quote that hidden path.
            const QString made = QDir(set.folder(path)).filePath(QFileInfo(path).fileName());
            QString why;
            if (!writeOne(report, device, made, &why)) {
                // The file named as the user knows it, not by its hidden folder.
                why.replace(QDir::toNativeSeparators(made), QDir::toNativeSeparators(path));
                *reason = why.replace(made, path);
                return {};
            }
            // The finished file is handed to the set as the one for path. The list returned is
            // what write() reports as written.
            set.adopt(path, made);
            return {path};
        },
        error, stillWanted, notes, inUse);
}

bool ReportExport::writeOne(const ReportDocument &report, Device device, const QString &path,
                            QString *error)
{
    const ReportLayout &layout = report.layout();
    switch (device) {
    case Device::Pdf:
        return writePdf(report, path, error);
    case Device::Xlsx:
        return writeXlsx(layout, report.definition().documentName, path, error);
    case Device::Rtf:
        return ReportRtfWriter::write(layout, path, error);
    case Device::Text:
        return ReportTextWriter::write(layout, path, error);
    case Device::Html:
    case Device::Png:
    case Device::Jpeg:
        // These devices write several files and are handled by write() itself; reaching here
        // yields false.
        break;
    }
    return false;
}

bool ReportExport::writePdf(const ReportDocument &report, const QString &path, QString *error)
{
    const ReportLayout &layout = report.layout();
    // Painted into memory and then put in place whole: an earlier file at the path is
    // replaced only by a complete PDF.
    QByteArray pdf;
    QList<int> pages(layout.pageCount());
    // Page numbers run from 1, as paintPdf expects: a three-page layout gives {1, 2, 3}.
    std::iota(pages.begin(), pages.end(), 1);
    if (!paintPdf(report, layout.pageSetup().pageLayout(), kPdfDpi, pages, &pdf)) {
        *error = QStringLiteral("Não foi possível gerar o PDF %1").arg(path);
        return false;
    }
    // Only a complete PDF reaches the path; a failure to replace it is reported by
    // safe_file::replace through error.
    return safe_file::replace(path, pdf, error);
}

bool ReportExport::paintPdf(const ReportDocument &report, const QPageLayout &pageLayout,
                            int resolution, const QList<int> &pages, QByteArray *pdf)
{
    QBuffer buffer(pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(resolution);
    writer.setPageLayout(pageLayout);
    writer.setTitle(report.definition().shownTitle());
    writer.setCreator(QStringLiteral("TCE-PI"));
    QPainter painter;
    // If the painter can't begin on the writer, nothing is painted and the export fails.
    if (!painter.begin(&writer))
        return false;
    // Millimetres on the report's page to millimetres on the sheet, in the writer's pixels.
    const QTransform mm = report.layout().pageSetup().placementOn(
        pageLayout.fullRect(QPageLayout::Millimeter).size());
    const double pixelsPerMm = resolution / 25.4;
    // Only scale and offset are carried over. The offsets are converted from millimetres into
    // writer pixels: at 1200 dpi a 10 mm offset becomes about 472.4 pixels.
    painter.setWorldTransform(QTransform(mm.m11(), 0, 0, mm.m22(), mm.dx() * pixelsPerMm,
                                         mm.dy() * pixelsPerMm));
    ReportPainter painted(painter);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // newPage is called only between pages, so the PDF holds exactly pages.size() pages, with
        // no blank page first.
        if (i > 0)
            writer.newPage();
        // The page numbers given start at 1, while the layout's pages are indexed from 0.
        painted.paintPage(report.layout().pages().at(pages.at(i) - 1));
    }
    // end() finishes the PDF into the buffer, and its result stands for the whole paint.
    return painter.end();
}

bool ReportExport::writeXlsx(const ReportLayout &layout, const QString &title,
                             const QString &path, QString *error)
{
    // The workbook is written into a folder of its own, created anew beside the path (a
    // name no one can foresee, open to this user alone), so no link planted beside the path
    // is ever followed; the complete workbook then replaces an earlier one whole.
    const QFileInfo target(path);
    // QTemporaryDir fills the XXXXXX, so "/out/a.xlsx" is staged in a folder such as
    // "/out/.a.xlsx.Ab12Cd". The folder and its contents are removed when staging goes out of
    // scope.
    QTemporaryDir staging(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                          QStringLiteral(".XXXXXX"));
    if (!staging.isValid()) {
        *error = QStringLiteral("Não foi possível gravar o arquivo %1\nMotivo: %2")
                     .arg(path, systemReasonOfText(staging.errorString()));
        return false;
    }
    const QString book = staging.filePath(QStringLiteral("planilha.xlsx"));
    QString reason;
    if (!ReportXlsxWriter::write(layout, title, book, &reason)) {
        *error = QStringLiteral("Não foi possível gravar o arquivo %1\nMotivo: %2").arg(path, reason);
        return false;
    }
    // Read back whole, so the bytes can replace the target in one step before the staged copy is
    // deleted with its folder.
    QFile written(book);
    const bool read = written.open(QIODevice::ReadOnly);
    const QByteArray bytes = read ? written.readAll() : QByteArray();
    // A read that opens but then fails part-way also counts as a failure.
    if (!read || written.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Não foi possível ler %1: %2")
                     .arg(book, systemReasonOfText(written.errorString()));
        return false;
    }
    return safe_file::replace(path, bytes, error);
}

QStringList ReportExport::writeImages(const ReportDocument &report, const QString &path,
                                      const char *format, QString *error,
                                      QStringList *notes, const std::function<bool()> &stillWanted,
                                      bool *inUse)
{
    const ReportLayout &layout = report.layout();
    // Each picture encoded in memory, the pages then put in place as one set: an earlier
    // set of that name is replaced whole (its pages beyond the new count deleted) or not at
    // all, and a refused write names the file and the reason.
    const auto picture = [&](int p, QString *reason) {
        const QImage image =
            ReportPainter::render(layout.pages().at(p), layout.pageSetup().sizeMm(), kImageDpi);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // An encoder that produces no bytes counts as a failure too.
        if (!image.save(&buffer, format) || bytes.isEmpty()) {
            *reason = QStringLiteral("Não foi possível gerar a imagem %1")
                          .arg(report_page_file::pageFileName(path, p + 1));
            return QByteArray();
        }
        return bytes;
    };
    // writePages gets the page count and this encoder. The list it returns is the files written,
    // empty on a failure or a refusal.
    return report_page_file::writePages(path, layout.pageCount(), picture, error, notes,
                                        stillWanted, inUse);
}
