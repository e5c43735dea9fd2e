// The printer side of the report devices, apart from the file devices so that a program
// that only writes files (the headless annex program) does not load the print support.
#include "report/report_export.h"
#include "report/report_painter.h"

#include <QPainter>
#include <QPrinter>

void ReportExport::setUpPrinter(const ReportDocument &report, QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(report.layout().pageSetup().pageLayout());
    // The spooler's job name and the name a print to a file is offered.
    printer.setDocName(report.definition().shownTitle());
}

bool ReportExport::print(const ReportDocument &report, QPrinter &printer, int from, int to)
{
    const ReportLayout &layout = report.layout();
    const int first = std::max(1, from);
    const int last = to <= 0 ? layout.pageCount() : std::min(to, layout.pageCount());
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    ReportPainter pages(painter);
    for (int p = first; p <= last; ++p) {
        if (p > first)
            printer.newPage();
        pages.paintPage(layout.pages().at(p - 1));
    }
    return painter.end();
}
