#pragma once

#include "core/message_box.h"
#include "records/run_reporter.h"

#include <QStringList>

class ReportDocument;

// What a generator run tells the one who started it, beyond the files' status rows and
// progress: its messages and questions, the state of the controls, the error-print button
// and the cash-account help. The generator window implements it; tests and the benchmark
// drive a run without a window through their own.
class GeneratorView : public RunReporter
{
public:
    // A message box or a question of the run; returns the button pressed (messages::Result).
    int showBox(const messages::Box &box) override = 0;
    // An input check failed: the control of that object name gets the focus.
    virtual void focusInput(const QString &objectName) { (void)objectName; }
    // The run starts writing: status list emptied, progress at 0, label empty, "Imprimir
    // Erros" hidden, every input and "Gerar Arquivos" disabled, "Cancelar" enabled.
    virtual void runStarting() = 0;
    // Whatever ended the run: progress at 0, label empty, the controls enabled again.
    virtual void runEnded() = 0;
    virtual void setPrintErrorsVisible(bool visible) = 0;
    // After a January run: the cash-account help window, modal.
    virtual void showCashHelp() = 0;
    // A report that a check prints; returns once the user has closed it (the window's
    // preview). A view that shows no report keeps it its own way or drops it.
    virtual void showReport(const ReportDocument &report) { (void)report; }
    // The files into which showReport() has saved its reports in the run's output folder (a
    // view that saves them there, the headless program's): a run that ends without its own
    // files says that these were written all the same.
    virtual QStringList savedReports() const { return {}; }
    // The wait window around a long check; a box or closeWait() takes it away.
    virtual void showWait() {}
    virtual void closeWait() {}

    // The run shows its own cancel and failure messages through showBox(), so a view leaves
    // runCancelled() and runFailed() alone.
};
