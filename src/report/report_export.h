#pragma once

#include "report/report_document.h"

#include <QList>
#include <QStringList>
#include <functional>

class QPageLayout;
class QPrinter;

// The file devices of the reports, and writing a report to any of them without the
// preview (the state annexes save straight into a folder). Devices that write one file
// per page name page 1 by the path given and page N "name_N.ext", and replace an earlier
// set of that name whole: its pages beyond the new count go, and on a failure the earlier
// set stays as it was.
class ReportExport
{
public:
    enum class Device { Pdf, Xlsx, Html, Rtf, Text, Png, Jpeg };

    static QList<Device> devices();
    static QString extension(Device device);
    // The name shown in a save dialog's type list, such as "PDF (*.pdf)".
    static QString filter(Device device);
    static Device deviceForFile(const QString &path, Device fallback = Device::Pdf);
    // Whether the device writes one file per page (HTML, pictures).
    static bool onePerPage(Device device);

    // Writes the report; on failure returns false with the reason in error. Every device
    // puts its file, or its pages, in place as one set under the export's lock
    // (report_page_file::replaceExport): the file is made whole under a hidden name and then
    // takes its name; a second export of the same name while one is made is refused, saying
    // who makes it, with *inUse (when given) set. written receives every file made; notes
    // what the export left alone of what a killed export of that name left, and why. Each
    // device asks stillWanted (if given) just before its files take their places, and puts
    // nothing in place when it says no (false with an empty error).
    static bool write(const ReportDocument &report, Device device, const QString &path,
                      QString *error = nullptr, QStringList *written = nullptr,
                      QStringList *notes = nullptr,
                      const std::function<bool()> &stillWanted = {}, bool *inUse = nullptr);
    // Prints the pages the printer asks for (pagesToPrint) on the paper and orientation it
    // is set to, each page fitted whole to that paper (ReportPageSetup::placementOn). A
    // printer that is to write a file (a print to a file) has the PDF made whole in memory
    // and put in place as write() does, holding every copy asked: on a failure an earlier
    // file of that name stays as it was. A printer of the print system gets the pages as one PDF job that the system
    // must accept (print_spooler). On failure returns false with the reason in error.
    static bool print(const ReportDocument &report, QPrinter &printer, QString *error = nullptr);
    // The pages a printer set up by the print dialog asks for, in the order they print, each
    // once: every page or the pages typed (ranges, lists), then only the odd or even page
    // numbers where asked, last first where asked. Copies are the print system's (a file
    // holds them itself).
    static QList<int> pagesToPrint(const QPrinter &printer, int pageCount);
    // Sets the printer's paper, orientation and document name from the report.
    static void setUpPrinter(const ReportDocument &report, QPrinter &printer);

private:
    // A device of one file (PDF, spreadsheet, RTF, text) made in a hidden folder of its set
    // and put in place by it (write()).
    static QStringList writeFile(const ReportDocument &report, Device device, const QString &path,
                                 QString *error, QStringList *notes,
                                 const std::function<bool()> &stillWanted, bool *inUse);
    // The file of such a device written at path, the reason in *error when it is not.
    static bool writeOne(const ReportDocument &report, Device device, const QString &path,
                         QString *error);
    static bool writePdf(const ReportDocument &report, const QString &path, QString *error);
    // Paints the pages (from 1, in the order given) into a PDF in memory, each fitted to the
    // paper of pageLayout; false when the painter fails.
    static bool paintPdf(const ReportDocument &report, const QPageLayout &pageLayout,
                         int resolution, const QList<int> &pages, QByteArray *pdf);
    static bool writeXlsx(const ReportLayout &layout, const QString &title, const QString &path,
                          QString *error);
    static QStringList writeImages(const ReportDocument &report, const QString &path,
                                   const char *format, QString *error, QStringList *notes,
                                   const std::function<bool()> &stillWanted, bool *inUse);
};
