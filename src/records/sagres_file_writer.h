#pragma once

#include "records/file_condition.h"
#include "records/file_declaration.h"

class ErrorLog;
class RunReporter;
class SafeFileSet;

// The record frame every SAGRES file shares: status row "2", the file written under a
// temporary name in its folder, the preparation step, the query, one Windows-1252 record
// per row (or the records a row asks for), field errors logged, progress, the file renamed
// to its own name once its last record is written and flushed (or, with a staged set, handed
// to the set under its temporary name), and the status row completed with the condition. A
// file that fails, or whose run is aborted, leaves no file under its own name.
class SagresFileWriter
{
public:
    struct Outcome {
        FileCondition condition = FileCondition::Written;
        int records = 0;
        bool hadRows = false;
        bool stopped = false; // the file stopped the run (FileRun::stopRun)
        messages::Box stopBox; // why it stopped, for the run to show once it has ended
        bool aborted = false; // the program is ending: the file was dropped
    };

    // Throws SagresWriteError on any I/O failure (naming the file and the system's reason;
    // the status row shows the error state and the temporary file is removed), and
    // whatever the row source or the file's rules throw.
    static Outcome write(const FileDeclaration &file, const RunContext &context, RowSource &source,
                         ErrorLog &log, RunReporter &reporter, SafeFileSet *staged = nullptr);

    // The record of one row, without line end.
    static QString record(const FileDeclaration &file, const QueryRow &row,
                          const RunContext &context, FileRun &run);
};
