/*
 * Runs a list of file declarations through SagresFileWriter in order, adding total progress after
 * each file and testing for program end and user cancel between files. writeFiles and writeStaged
 * both go through write. They differ in whether files take their own names or go into a staged
 * set. They also differ in whether the stopping file's box is shown right after the run (showStop)
 * or left to the caller. The error log is saved at the end whether the run completed, was
 * cancelled or failed, and a save failure only fills logNotSaved.
 */
#include "records/sagres_run.h"

#include "core/safe_file.h"
#include "database/database.h"
#include "records/error_log.h"
#include "records/run_reporter.h"
#include "records/sagres_file_writer.h"

#include <algorithm>

namespace
{

// Events are processed first so a press of the cancel button is seen; on cancel the reporter is
// told before the caller records Cancelled.
bool cancelled(RunReporter &reporter)
{
    reporter.processEvents();
    if (!reporter.cancelRequested())
        return false;
    reporter.runCancelled();
    return true;
}

// The log's save at the end of the run: the system's reason when it failed. The files stay
// as written and the rows stay in the log (and in the window's grid).
QString saveLog(const ErrorLog &log)
{
    try {
        log.save();
    } catch (const SafeFileError &e) {
        return e.reason();
    }
    return {};
}

} // namespace

void SagresRun::checkCourtTables(const QList<FileDeclaration> &files, const RunContext &context)
{
    // Without a table folder no court table is checked at all.
    if (context.tableFolder.isEmpty())
        return;
    QList<CourtTableUse> needed;
    for (const FileDeclaration &file : files) {
        // Skipped files read no tables, so their tables are not required.
        if (file.skip && file.skip(context))
            continue;
        for (const CourtTableUse &use : file.courtTables) {
            // Uses are merged by file name ignoring case: "a.xml" with columns X,Y and "A.XML"
            // with Y,Z are checked once with X,Y,Z.
            const auto same =
                std::find_if(needed.begin(), needed.end(), [&](const CourtTableUse &u) {
                    return u.fileName.compare(use.fileName, Qt::CaseInsensitive) == 0;
                });
            if (same == needed.end())
                needed.append(use);
            else
                for (const QString &column : use.columns)
                    if (!same->columns.contains(column))
                        same->columns.append(column);
        }
    }
    for (const CourtTableUse &use : std::as_const(needed))
        FileRun::checkCourtTable(context.tableFolder, use);
}

QString SagresRun::errorText(const std::exception &e)
{
    // Database and file errors carry their own user text; any other exception falls back to
    // what(), read as UTF-8.
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->userMessage();
    if (const auto *file = dynamic_cast<const SafeFileError *>(&e))
        return file->message();
    return QString::fromUtf8(e.what());
}

SagresRun::Result SagresRun::writeFiles(const QList<FileDeclaration> &files,
                                        const RunContext &context, RowSource &source, ErrorLog &log,
                                        RunReporter &reporter, int totalFiles, int filesBefore)
{
    const Result result =
        write(files, context, source, log, reporter, totalFiles, filesBefore, nullptr);
    // Called only after write returned, so the box never opens while a file is being written.
    showStop(result, reporter);
    return result;
}

SagresRun::Result SagresRun::writeStaged(const QList<FileDeclaration> &files,
                                         const RunContext &context, RowSource &source,
                                         ErrorLog &log, RunReporter &reporter,
                                         SafeFileSet &staged, int totalFiles, int filesBefore)
{
    return write(files, context, source, log, reporter, totalFiles, filesBefore, &staged);
}

void SagresRun::showStop(const Result &result, RunReporter &reporter)
{
    if (result.outcome != Outcome::StoppedByFile)
        return;
    reporter.showBox(result.stopBox);
    reporter.runStoppedByFile();
}

SagresRun::Result SagresRun::write(const QList<FileDeclaration> &files, const RunContext &context,
                                   RowSource &source, ErrorLog &log, RunReporter &reporter,
                                   int totalFiles, int filesBefore, SafeFileSet *staged)
{
    Result result;
    try {
        // A cancel before the first file writes nothing, but the log is still saved.
        if (cancelled(reporter)) {
            result.outcome = Outcome::Cancelled;
        } else {
            for (const FileDeclaration &file : files) {
                const auto outcome =
                    SagresFileWriter::write(file, context, source, log, reporter, staged);
                // The writer already dropped the file, so it is neither counted nor shown in the
                // total bar.
                if (outcome.aborted) {
                    result.outcome = Outcome::Cancelled;
                    result.aborted = true;
                    break;
                }
                if (outcome.stopped) {
                    // The run is reset once it has ended (showStop) and ends without an end
                    // message. The file's error rows stay in the log.
                    result.outcome = Outcome::StoppedByFile;
                    result.stopBox = outcome.stopBox;
                    break;
                }
                // Only files marked setsAnyData that had rows decide the run's end message.
                if (outcome.hadRows && file.setsAnyData)
                    result.anyData = true;
                ++result.filesDone;
                reporter.totalProgress(filesBefore + result.filesDone, totalFiles);
                // Program end is tested before the user's cancel so it is marked aborted, which
                // shows no box.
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
        result.logNotSaved = saveLog(log);
    } catch (const std::exception &e) {
        // A statement that the program's end broke off (a termination signal while the
        // server did not answer) cancels the run, as the signal would at the next record.
        if (const auto *db = dynamic_cast<const DbError *>(&e);
            db && db->isCancelled() && reporter.abortRequested()) {
            result.outcome = Outcome::Cancelled;
            result.aborted = true;
            result.logNotSaved = saveLog(log);
            return result;
        }
        // Every other exception, including a file's SagresWriteError, fails the run; the text
        // comes from errorText and is shown after the log save.
        result.outcome = Outcome::Failed;
        result.error = errorText(e);
        result.logNotSaved = saveLog(log);
        reporter.runFailed(result.error);
    }
    return result;
}
