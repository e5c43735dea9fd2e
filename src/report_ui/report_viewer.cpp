/*
 * Runs a report's preview, print and save. print checks the print service before any Qt print
 * object is made, routes the spooler's steps through a wait-window runner for the rest of the
 * call, and applies the paper only after the dialog is accepted. save offers one file filter per
 * export device and remembers the folder of the last successful save for the session.
 */
#include "report_ui/report_viewer.h"

#include "widgets/file_chooser.h"
#include "widgets/messages.h"
#include "report/print_spooler.h"
#include "report_ui/print_dialog_paper.h"
#include "report_ui/print_service_call.h"
#include "report_ui/print_service_check.h"
#include "report_ui/report_print_dialog.h"
#include "report_ui/report_preview.h"

#include <QDir>
#include <QFileDialog>
#include <QPrinter>
#include <QFileInfo>
#include <QRegularExpression>

namespace
{

QString &rememberedFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString ReportViewer::lastFolder()
{
    const QString &folder = rememberedFolder();
    // A folder that has since been removed falls back to the home folder.
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath();
}

void ReportViewer::setLastFolder(const QString &folder)
{
    rememberedFolder() = folder;
}

QString ReportViewer::defaultFileName(const ReportDocument &report)
{
    // Matches characters Windows forbids in file names, plus control characters; each run of them
    // becomes one space.
    static const QRegularExpression unfit(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f]+)"));
    QString name = report.definition().shownTitle();
    name.replace(unfit, QStringLiteral(" "));
    // For example, the title Vendas: 2/3 becomes "Vendas  2 3", which collapses to Vendas 2 3.pdf;
    // a title made only of such characters gives Relatório.pdf.
    name = name.simplified();
    return (name.isEmpty() ? QStringLiteral("Relatório") : name) + QStringLiteral(".pdf");
}

void ReportViewer::preview(const ReportDocument &report, QWidget *parent)
{
    ReportPreview window(report, parent);
    // The lambdas hold report and window by reference, which stays valid because execDialog runs
    // the window within this function.
    QObject::connect(&window, &ReportPreview::printRequested, &window,
                     [&] { print(report, &window); });
    QObject::connect(&window, &ReportPreview::saveRequested, &window,
                     [&] { save(report, &window); });
    messages::execDialog(window);
}

bool ReportViewer::print(const ReportDocument &report, QWidget *parent)
{
    // Qt's printer and print dialog ask the print service on this thread as they are made:
    // it is asked first, off this thread, whether it answers. With no service at all a
    // print to a file may still be made.
    print_spooler::answerPasswordRequests();
    // A print to a file is possible only when the report allows it, so only then may a missing
    // service pass.
    if (!print_service_check::answers(parent, report.definition().allowPrintToFile))
        return false;
    // The job is handed to the service off this thread, under the wait window.
    const struct RunOffWindow {
        print_spooler::StepRunner previous;
        // Restored on every return below, so the runner set here reaches no step outside this
        // print.
        ~RunOffWindow() { print_spooler::setStepRunner(previous); }
    } runOffWindow{print_spooler::setStepRunner(
        [parent](const std::function<void()> &step) { print_service_call::run(step, -1, parent); })};
    QPrinter printer(QPrinter::HighResolution);
    ReportExport::setUpPrinter(report, printer);
    printer.setFromTo(1, report.pageCount());
    ReportPrintDialog dialog(&printer, report.pageCount(), parent);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintPageRange |
                                                       QAbstractPrintDialog::PrintShowPageSize;
    if (report.definition().allowPrintToFile)
        options |= QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(options);
    dialog.setMinMax(1, report.pageCount());
    // Made before the dialog runs, so its filter sees each paper choice the dialog opens.
    const PrintDialogPaper paper(dialog, report.layout().pageSetup().pageLayout());
    if (messages::execDialog(dialog) != QDialog::Accepted)
        return false;
    // The papers come from the check made on Imprimir, so the service is not asked again here.
    paper.apply(printer, dialog.printerPapers());
    QString error;
    if (ReportExport::print(report, printer, &error))
        return true;
    messages::error(QStringLiteral("Não foi possível imprimir o relatório.\n%1").arg(error));
    return false;
}

bool ReportViewer::save(const ReportDocument &report, QWidget *parent)
{
    if (!report.definition().allowSaveToFile)
        return false;
    QStringList filters;
    for (ReportExport::Device device : ReportExport::devices())
        filters << ReportExport::filter(device);
    QFileDialog dialog(parent, QStringLiteral("Salvar relatório"),
                       QDir(lastFolder()).filePath(defaultFileName(report)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    if (file_chooser::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // The filters were built in devices() order, so the chosen filter's index is also its device's
    // index.
    const ReportExport::Device device =
        ReportExport::devices().value(filters.indexOf(dialog.selectedNameFilter()));
    QString path = dialog.selectedFiles().constFirst();
    // A name whose ending does not name the chosen device gets that device's extension added, even
    // when the ending names another device.
    if (ReportExport::deviceForFile(path, ReportExport::Device(-1)) != device)
        path += QLatin1Char('.') + ReportExport::extension(device);
    QString error;
    QStringList notes;
    if (ReportExport::write(report, device, path, &error, nullptr, &notes)) {
        setLastFolder(QFileInfo(path).absolutePath());
        // What an earlier save of that name, killed in the middle, left that this one did
        // not touch, and why.
        if (!notes.isEmpty())
            messages::information(notes.join(QLatin1Char('\n')));
        return true;
    }
    messages::error(QStringLiteral("Não foi possível salvar o relatório em %1.\n%2").arg(path, error));
    return false;
}
