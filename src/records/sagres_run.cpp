#include "records/sagres_run.h"

#include "records/error_log.h"
#include "records/run_reporter.h"
#include "records/sagres_file_writer.h"

namespace
{

bool cancelled(RunReporter &reporter)
{
    reporter.processEvents();
    if (!reporter.cancelRequested())
        return false;
    reporter.runCancelled();
    return true;
}

} // namespace

SagresRun::Result SagresRun::writeFiles(const QList<FileDeclaration> &files,
                                        const RunContext &context, RowSource &source, ErrorLog &log,
                                        RunReporter &reporter, int totalFiles, int filesBefore)
{
    Result result;
    try {
        if (cancelled(reporter)) {
            result.outcome = Outcome::Cancelled;
        } else {
            for (const FileDeclaration &file : files) {
                const auto outcome = SagresFileWriter::write(file, context, source, log, reporter);
                if (outcome.aborted) {
                    result.outcome = Outcome::Cancelled;
                    result.aborted = true;
                    break;
                }
                if (outcome.stopped) {
                    // The file showed its own box; the run is reset and ends without an
                    // end message. The file's error rows stay in the log.
                    result.outcome = Outcome::StoppedByFile;
                    reporter.runStoppedByFile();
                    break;
                }
                if (outcome.hadRows && file.setsAnyData)
                    result.anyData = true;
                ++result.filesDone;
                reporter.totalProgress(filesBefore + result.filesDone, totalFiles);
                if (reporter.abortRequested()) {
                    result.outcome = Outcome::Cancelled;
                    result.aborted = true;
                    break;
                }
                if (cancelled(reporter)) {
                    result.outcome = Outcome::Cancelled;
                    break;
                }
            }
        }
        log.save();
    } catch (const std::exception &e) {
        result.outcome = Outcome::Failed;
        result.error = QString::fromUtf8(e.what());
        try {
            log.save();
        } catch (const std::exception &) {
            // The run's own error is the one to show.
        }
        reporter.runFailed(result.error);
    }
    return result;
}
