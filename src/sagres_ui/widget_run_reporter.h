#pragma once

#include "records/run_reporter.h"

class QLabel;
class QProgressBar;
class QWidget;
class StatusListWidget;

// A run reported on the generator window's controls: the status list, the progress label
// (lblStatus), the bars of all files (GTodos) and of the current file (GParte). The window keeps
// the cancel request and shows the run's messages.
class WidgetRunReporter : public RunReporter
{
public:
    struct Controls {
        StatusListWidget *status = nullptr;
        QLabel *label = nullptr;
        QProgressBar *total = nullptr;
        QProgressBar *part = nullptr;
    };

    explicit WidgetRunReporter(const Controls &controls) : m_controls(controls) {}

    void fileStatus(const QString &arq, const QString &path, FileCondition condition) override;
    void fileFailed(const QString &arq, const QString &path) override;
    void filesNotKept(const QString &note) override;
    void fileEnded(const QString &arq, const QString &path, FileCondition condition, int lines,
                   qint64 bytes) override;
    void progressTitle(const QString &title) override;
    void partProgress(int position, int maximum) override;
    void totalProgress(int position, int maximum) override;
    void processEvents() override;

private:
    Controls m_controls;
};
