// The printer side of the report devices, apart from the file devices so that a program
// that only writes files (the headless annex program) does not load the print support.
#include "core/safe_file_set.h"
#include "report/print_spooler.h"
#include "report/report_export.h"
#include "report/report_page_file.h"

#include <QPageRanges>
#include <QPrintEngine>
#include <QPrinter>

namespace
{

// Where Qt's printer keeps the print system's options the print dialog chose (colour,
// trays, banners, pages per sheet, and its page ranges and page set): a list of names and
// values under this key of its engine.
const auto kSystemOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QList<std::pair<QString, QString>> systemOptions(const QPrinter &printer)
{
    const QStringList flat = printer.printEngine()->property(kSystemOptions).toStringList();
    QList<std::pair<QString, QString>> options;
    for (qsizetype i = 0; i + 1 < flat.size(); i += 2)
        options.emplace_back(flat.at(i), flat.at(i + 1));
    return options;
}

// Chosen here from the document itself: its pages are exactly the pages to print (the print
// system must not pick among them again) and its paper and orientation are the ones it was
// laid on.
bool decidedHere(const QString &name)
{
    static const QStringList names{"page-ranges", "page-set",    "media",
                                   "PageSize",    "PageRegion",  "landscape",
                                   "orientation-requested"};
    return names.contains(name);
}

print_spooler::Options jobOptions(const QPrinter &printer, const QPageLayout &pageLayout)
{
    print_spooler::Options options;
    for (const auto &[name, value] : systemOptions(printer))
        if (!decidedHere(name))
            options.emplace_back(name.toUtf8(), value.toUtf8());
    // The paper the pages were laid on, and their orientation: told apart, the print system
    // lays a landscape page on the paper standing up, shrunk into its top part.
    options.emplace_back("media", pageLayout.pageSize().key().toUtf8());
    options.emplace_back("orientation-requested",
                         pageLayout.orientation() == QPageLayout::Landscape ? "4" : "3");
    if (printer.copyCount() > 1) {
        options.emplace_back("copies", QByteArray::number(printer.copyCount()));
        // Said both ways: printer descriptions know "Collate", IPP printers the other.
        options.emplace_back("Collate", printer.collateCopies() ? "True" : "False");
        options.emplace_back("multiple-document-handling",
                             printer.collateCopies() ? "separate-documents-collated-copies"
                                                     : "separate-documents-uncollated-copies");
    }
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", QByteArray(pageLayout.orientation() == QPageLayout::Portrait
                                                     ? "two-sided-long-edge"
                                                     : "two-sided-short-edge"));
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    return options;
}

// A file is what the printer would get and no print system makes copies from it: it holds
// each copy asked, whole copies one after the other or each page repeated.
QList<int> withCopies(const QList<int> &pages, int copies, bool collate)
{
    QList<int> sheets;
    if (collate) {
        for (int copy = 0; copy < copies; ++copy)
            sheets.append(pages);
    } else {
        for (int page : pages)
            sheets.append(QList<int>(copies, page));
    }
    return sheets;
}

} // namespace

void ReportExport::setUpPrinter(const ReportDocument &report, QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(report.layout().pageSetup().pageLayout());
    // The spooler's job name and the name a print to a file is offered.
    printer.setDocName(report.definition().shownTitle());
}

QList<int> ReportExport::pagesToPrint(const QPrinter &printer, int pageCount)
{
    QList<int> asked;
    if (printer.printRange() == QPrinter::PageRange && !printer.pageRanges().isEmpty()) {
        for (const QPageRanges::Range &range : printer.pageRanges().toRangeList())
            for (int p = std::max(1, range.from); p <= std::min(range.to, pageCount); ++p)
                asked.append(p);
        // Each page once, in the report's order, however the ranges were typed.
        std::sort(asked.begin(), asked.end());
        asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    } else {
        for (int p = 1; p <= pageCount; ++p)
            asked.append(p);
    }
    // Odd or even pages are the pages of those numbers. Qt's print dialog words the choice
    // for a print system that counts the pages it is sent from 1, starting at the first page
    // asked: after a range that starts on an even page it says the other one.
    QString set;
    for (const auto &[name, value] : systemOptions(printer))
        if (name == QLatin1String("page-set"))
            set = value;
    if (set == QLatin1String("odd") || set == QLatin1String("even")) {
        const bool shifted = printer.printRange() == QPrinter::PageRange && !asked.isEmpty() &&
                             printer.fromPage() % 2 == 0;
        const int remainder = (set == QLatin1String("odd")) != shifted ? 1 : 0;
        asked.removeIf([&](int p) { return p % 2 != remainder; });
    }
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(asked.begin(), asked.end());
    return asked;
}

bool ReportExport::print(const ReportDocument &report, QPrinter &printer, QString *error)
{
    const QList<int> pages = pagesToPrint(printer, report.layout().pageCount());
    QString reason;
    bool printed = false;
    // The pages are laid on the paper and in the orientation the print dialog ended with;
    // a page of another paper is fitted to it whole (ReportPageSetup::placementOn).
    QPageLayout pageLayout = printer.pageLayout();
    pageLayout.setMode(QPageLayout::FullPageMode);
    const QString file = printer.outputFileName();
    QByteArray pdf;
    if (pages.isEmpty()) {
        const int count = report.layout().pageCount();
        reason =
            QStringLiteral("Nenhuma página deste relatório de %1 corresponde às páginas pedidas.")
                .arg(count == 1 ? QStringLiteral("1 página")
                                : QStringLiteral("%1 páginas").arg(count));
    } else if (!file.isEmpty()) {
        // The printer would write its file in place as it paints, so a print that fails
        // half-way would lose an earlier file of that name: the PDF is made in memory
        // instead and replaces the earlier file only whole. It holds the copies asked.
        const QList<int> sheets =
            withCopies(pages, std::max(1, printer.copyCount()), printer.collateCopies());
        // It is an export of that name like any other: made under the name's lock, under a
        // hidden name first, so that it never mixes with another export of the name at work
        // and a kill leaves nothing the next export does not set right.
        if (!paintPdf(report, pageLayout, printer.resolution(), sheets, &pdf))
            reason = QStringLiteral("Não foi possível gerar o PDF %1").arg(file);
        else
            printed = !report_page_file::replaceExport(
                           file, false,
                           [&](SafeFileSet &set, QString *) {
                               set.write(file, pdf);
                               return QStringList{file};
                           },
                           &reason)
                           .isEmpty();
    } else if (printer.printerName().isEmpty()) {
        reason = QStringLiteral("Nenhuma impressora foi escolhida.");
    } else if (!paintPdf(report, pageLayout, printer.resolution(), pages, &pdf)) {
        reason = QStringLiteral("Não foi possível gerar as páginas para a impressora %1.")
                     .arg(printer.printerName());
    } else {
        // Sent as one PDF job of exactly these pages and checked with the print system,
        // which Qt's printer does not do: it would take a refused job for a printed one.
        printed = print_spooler::submit(printer.printerName(), printer.docName(), pdf,
                                        jobOptions(printer, pageLayout), &reason);
    }
    if (error)
        *error = printed ? QString() : reason;
    return printed;
}
