#pragma once

#include "sagres/file_declaration.h"

#include <QList>

class ErrorLog;
class RunReporter;

// Writes a sequence of SAGRES files in order, with the cancel test before the first file
// and after each, and ends the run at the first error, which the reporter shows. Files
// already written, and the records of the current file written so far, stay.
class SagresRun
{
public:
    enum class Outcome { Completed, Cancelled, Failed };

    struct Result {
        Outcome outcome = Outcome::Completed;
        bool anyData = false; // a file that decides the end message had rows
        int filesDone = 0;
        QString error;
    };

    static Result writeFiles(const QList<FileDeclaration> &files, const RunContext &context,
                             RowSource &source, ErrorLog &log, RunReporter &reporter,
                             int totalFiles = 43, int filesBefore = 0);
};
