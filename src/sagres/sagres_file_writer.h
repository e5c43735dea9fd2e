#pragma once

#include "sagres/file_condition.h"
#include "sagres/file_declaration.h"

class ErrorLog;
class RunReporter;

// The record frame every SAGRES file shares: status row "2", the file deleted and created,
// the query, one Windows-1252 record per row through one buffered stream flushed after each
// record, field errors logged, progress, and the status row completed with the condition.
class SagresFileWriter
{
public:
    struct Outcome {
        FileCondition condition = FileCondition::Written;
        int records = 0;
        bool hadRows = false;
    };

    // Throws SagresWriteError on any I/O failure (records already written stay in the
    // file), and whatever the row source throws.
    static Outcome write(const FileDeclaration &file, const RunContext &context, RowSource &source,
                         ErrorLog &log, RunReporter &reporter);

    // The record of one row, without line end.
    static QString record(const FileDeclaration &file, const QueryRow &row,
                          const RunContext &context, FileRun &run);
};
