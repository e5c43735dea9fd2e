// The printer side of the report devices, apart from the file devices so that a program
// that only writes files (the headless annex program) does not load the print support.
#include "report/report_export.h"
#include "core/safe_file.h"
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

bool ReportExport::print(const ReportDocument &report, QPrinter &printer, int from, int to,
                         QString *error)
{
    const ReportLayout &layout = report.layout();
    const int first = std::max(1, from);
    const int last = to <= 0 ? layout.pageCount() : std::min(to, layout.pageCount());
    printer.setFullPage(true);
    QString reason;
    bool printed = false;
    const QString file = printer.outputFileName();
    if (!file.isEmpty()) {
        // The printer would write its file in place as it paints, so a print that fails
        // half-way would lose an earlier file of that name: the same PDF is made in memory
        // instead, on the paper, orientation and resolution chosen in the print dialog, and
        // replaces the earlier file only whole.
        QPageLayout pageLayout = printer.pageLayout();
        pageLayout.setMode(QPageLayout::FullPageMode);
        QByteArray pdf;
        if (!paintPdf(report, pageLayout, printer.resolution(), first, last, &pdf))
            reason = QStringLiteral("Não foi possível gerar o PDF %1").arg(file);
        else
            printed = safe_file::replace(file, pdf, &reason);
    } else {
        QPainter painter;
        if (painter.begin(&printer)) {
            ReportPainter pages(painter);
            for (int p = first; p <= last; ++p) {
                if (p > first)
                    printer.newPage();
                pages.paintPage(layout.pages().at(p - 1));
            }
            printed = painter.end();
        }
        if (!printed)
            reason = printer.printerName().isEmpty()
                         ? QStringLiteral("A impressora não aceitou o trabalho de impressão.")
                         : QStringLiteral("A impressora %1 não aceitou o trabalho de impressão.")
                               .arg(printer.printerName());
    }
    if (error)
        *error = reason;
    return printed;
}
