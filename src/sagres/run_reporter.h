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
    virtual void partProgress(int position, int maximum) = 0;
    virtual void totalProgress(int position, int maximum) = 0;
    // Keeps the window responsive between files; the cancel button may be pressed here.
    virtual void processEvents() {}
    virtual bool cancelRequested() { return false; }
    // "Operação Cancelada!!" is shown; no further file is written.
    virtual void runCancelled() = 0;
    // An error ended the run; the window shows it.
    virtual void runFailed(const QString &message) = 0;
};
