#pragma once

#include "sagres/file_condition.h"

#include <QString>

// What a run tells its window: status rows, progress, cancel and failure. The generator
// window implements it; tests record it.
class RunReporter
{
public:
    virtual ~RunReporter() = default;
    // ESCREVE_ESTATUS: "2" when the file starts, its final condition when it ends.
    virtual void fileStatus(const QString &arq, const QString &path, FileCondition condition) = 0;
    virtual void progressTitle(const QString &title) = 0;
    // The file's query takes a while before its first row (a declaration's slowQuery).
    virtual void slowQueryStarting() {}
    virtual void partProgress(int position, int maximum) = 0;
    virtual void totalProgress(int position, int maximum) = 0;
    // Keeps the window responsive between files; the cancel button may be pressed here.
    virtual void processEvents() {}
    virtual bool cancelRequested() { return false; }
    // The run was cancelled; no further file is written.
    virtual void runCancelled() {}
    // An error ended the run.
    virtual void runFailed(const QString &message) { (void)message; }
};
