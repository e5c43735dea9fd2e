#include "sagres/generator_run.h"

#include "core/product_paths.h"
#include "core/safe_file.h"
#include "core/safe_file_set.h"
#include "core/tcepi_params.h"
#include "database/database.h"
#include "database/db_transaction.h"
#include "records/db_row_source.h"
#include "records/error_log.h"
#include "records/sagres_run.h"
#include "records/sagres_write_error.h"
#include "records/status_entry.h"
#include "sagres/generator_view.h"
#include "sagres/run_order.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>

GeneratorRun::GeneratorRun(DbConnection &connection, ErrorLog &log, GeneratorView &view)
    : m_connection(connection), m_log(log), m_view(view)
{
}

int GeneratorRun::notify(const QString &text, messages::Icon icon, const QString &caption)
{
    messages::Box box;
    box.caption = caption;
    box.text = text;
    box.icon = icon;
    return m_view.showBox(box);
}

namespace
{

// The January update in the connection's open transaction.
void setJanuaryExportDates(DbConnection &connection, int year)
{
    const QVariantList firstOfJanuary{QDate(year, 1, 1)};
    for (const char *table : {"DESDIS", "DESCON", "CONPLA_KEBA"})
        connection.execute(QStringLiteral("UPDATE %1 SET DT_INSERIR = ?").arg(QLatin1String(table)),
                           firstOfJanuary);
}

} // namespace

QString GeneratorRun::readNumberFormat(DbConnection &connection)
{
    return connection
        .scalar(QStringLiteral("SELECT COALESCE(FORMATO_EMP, 'P') AS \"FORMATO_EMP\" FROM CADCLI"))
        .toString();
}

QStringList GeneratorRun::outputPaths(const RunContext &context,
                                      const QList<FileDeclaration> &files)
{
    QStringList paths;
    for (const FileDeclaration &file : files)
        paths.append(context.filePath(file.name));
    return paths;
}

QString GeneratorRun::swapRecordPath(const RunContext &context)
{
    return QDir(context.outputFolder)
        .filePath(QLatin1Char('.') + context.outputPrefix() + QStringLiteral(".troca"));
}

SafeFileSet::Recovery GeneratorRun::recoverOutput(const RunContext &context,
                                                  const QList<FileDeclaration> &files)
{
    return SafeFileSet::recover(swapRecordPath(context),
                                SafeFileSet::namesOf(outputPaths(context, files)));
}

QString GeneratorRun::notKeptNote(const SafeFileSet &staged)
{
    return staged.earlierSetWhole() ? StatusEntry::kNotKept : StatusEntry::kNotKeptEarlierAside;
}

QList<FileDeclaration> GeneratorRun::runFiles() const
{
    return m_files.isEmpty() ? run_order::allFiles() : m_files;
}

GeneratorRun::Earlier GeneratorRun::earlierBeforeRecovery(const RunContext &context,
                                                          const QList<FileDeclaration> &files)
{
    // Until a run has set right what a killed run of the folder, unit and month left, the
    // earlier files are in place only if that run left none aside.
    return SafeFileSet::interrupted(swapRecordPath(context),
                                    SafeFileSet::namesOf(outputPaths(context, files)))
               ? Earlier::Aside
               : Earlier::Untouched;
}

QString GeneratorRun::earlierFilesKept() const
{
    QString said = kEarlierFilesKept;
    switch (m_earlier) {
    case Earlier::Untouched:
        break;
    case Earlier::PutBack:
        said = kEarlierFilesPutBack;
        break;
    case Earlier::NewFilesRemoved:
        said = kKilledRunsFilesRemoved;
        break;
    case Earlier::Aside:
        said = kEarlierFilesAside;
        break;
    }
    // A check's report saved into the folder (the headless program's) is a file of the folder
    // that did change.
    const QString reports = reportsSaved();
    if (!reports.isEmpty() && m_earlier == Earlier::Untouched)
        said = kRunFilesKept;
    return withRecoveryNotes(said + reports);
}

QString GeneratorRun::reportsSaved() const
{
    QStringList files;
    for (const QString &file : m_view.savedReports())
        files.append(QDir::toNativeSeparators(file));
    if (files.isEmpty())
        return {};
    return QLatin1Char('\r') + kReportsSaved.arg(files.join(QStringLiteral(", ")));
}

QString GeneratorRun::withRecoveryNotes(const QString &text) const
{
    return m_recoveryNotes.isEmpty()
               ? text
               : text + QLatin1Char('\r') + m_recoveryNotes.join(QLatin1Char('\r'));
}

QString GeneratorRun::earlierFiles(const SafeFileSet &staged) const
{
    return staged.earlierSetWhole() ? earlierFilesKept()
                                    : withRecoveryNotes(staged.notRestoredText() + reportsSaved());
}

QString GeneratorRun::withEarlierFiles(const QString &text, const SafeFileSet &staged) const
{
    return text + QLatin1Char('\r') + earlierFiles(staged);
}

QString GeneratorRun::lockPath(const RunContext &context)
{
    return QDir(context.outputFolder).filePath(context.outputPrefix() + QStringLiteral(".lock"));
}

bool GeneratorRun::entityExists(int entity)
{
    return m_connection
               .scalar(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA = ?"),
                       {entity})
               .toInt() > 0;
}

GeneratorRun::Result GeneratorRun::run(const GeneratorRequest &request)
{
    Result result;
    m_earlier = Earlier::Untouched;
    m_recoveryNotes.clear();
    try {
        // The error log is this run's alone until it ends: a second run of the same program
        // folder would empty it and write over this run's rows.
        const QString logFolder = m_logFolder.isEmpty() ? executableFolder() : m_logFolder;
        RunLock logLock(ErrorLog::lockPath(logFolder));
        switch (logLock.take()) {
        case RunLock::State::Taken:
            break;
        case RunLock::State::Held:
            notify(kLogInUse.arg(
                       QDir::toNativeSeparators(QDir(logFolder).filePath(ErrorLog::kFileName)),
                       logLock.holder(), logLock.path()),
                   messages::Icon::Information, QStringLiteral("Atenção"));
            m_view.runEnded();
            return result;
        case RunLock::State::NotAFile:
            notify(logLock.notALockFile(), messages::Icon::Warning, QStringLiteral("Atenção"));
            m_view.runEnded();
            return result;
        case RunLock::State::Failed:
            throw SagresWriteError(
                QStringLiteral("Não foi possível gravar o log de erros na pasta %1\nMotivo: %2")
                    .arg(QDir::toNativeSeparators(logFolder), logLock.reason()));
        }
        // A program folder that takes no more (a full disk) holds its lock unnamed and keeps
        // no log: the run goes on, and its end says the log was not saved and why.
        try {
            m_log.reset(logFolder);
        } catch (const SafeFileError &) {
        }
        const GeneratorRequest::Problem problem = request.check();
        if (!problem.text.isEmpty()) {
            notify(problem.text, messages::Icon::Information, QStringLiteral("Atenção"));
            if (!problem.control.isEmpty())
                m_view.focusInput(problem.control);
            m_view.runEnded();
            return result;
        }
        RunContext context = request.snapshot();
        context.tableFolder = m_tableFolder;
        if (context.tableFolder.isEmpty()) {
            try {
                context.tableFolder = localPath(CaminhoPorCodigo(QStringLiteral("TD")));
            } catch (const std::exception &) {
                // Without keba.ini no court table is found; the files that need one say so.
            }
        }
        result.context = context;
        const QList<FileDeclaration> files = runFiles();
        m_earlier = earlierBeforeRecovery(context, files);
        // From here on a run is in progress: refused while another run of the same folder,
        // unit and month holds the lock, and held while the checks ask their questions.
        RunLock lock(lockPath(context));
        if (!takeOutputLock(context, lock)) {
            m_view.runEnded();
            return result;
        }
        // Whatever stops the run, the folder then holds the earlier set, as its message says.
        const SafeFileSet::Recovery recovered = recoverOutput(context, files);
        m_recoveryNotes = recovered.notes;
        m_earlier = recovered.putBack   ? Earlier::PutBack
                    : recovered.changed ? Earlier::NewFilesRemoved
                                        : Earlier::Untouched;
        // An entity that does not exist would write empty files over good ones.
        if (!context.consolidated && !entityExists(context.entity)) {
            notify(kUnknownEntity, messages::Icon::Information, QStringLiteral("Atenção"));
            m_view.focusInput(QStringLiteral("edEmpresa"));
            m_view.runEnded();
            return result;
        }
        // A damaged table would otherwise end the run only when its file comes.
        SagresRun::checkCourtTables(files, context);
        if (m_preconditions && !m_preconditions(context, m_view)) {
            // A question closed by the program's end (a termination signal) stopped the
            // checks: the run is cancelled, as a signal after them cancels it.
            if (m_view.abortRequested()) {
                result.outcome = Outcome::Cancelled;
                result.aborted = true;
            }
            m_view.runEnded();
            return result;
        }
        // The program is ending (a termination signal, perhaps while a question was open):
        // nothing is changed, and no box is shown.
        if (m_view.abortRequested()) {
            result.outcome = Outcome::Cancelled;
            result.aborted = true;
            m_view.runEnded();
            return result;
        }
        result = write(request, context, files);
    } catch (const std::exception &e) {
        m_view.runEnded();
        if (brokenOffByEnd(e)) {
            result.outcome = Outcome::Cancelled;
            result.aborted = true;
            return result;
        }
        // Failed before the new files were staged (a lock, a check, a court table, the
        // recovery of what a killed run left).
        result.outcome = Outcome::Failed;
        notify(SagresRun::errorText(e) + QLatin1Char('\r') + earlierFilesKept(),
               messages::Icon::Error, QStringLiteral("Erro"));
    }
    return result;
}

bool GeneratorRun::takeOutputLock(const RunContext &context, RunLock &lock)
{
    switch (lock.take()) {
    case RunLock::State::Taken:
        // An output folder that takes no name takes no file either.
        if (!lock.unnamed())
            return true;
        lock.release();
        break;
    case RunLock::State::Held:
        notify(kRunInProgress.arg(context.unit)
                   .arg(context.month, 2, 10, QLatin1Char('0'))
                   .arg(context.periodEnd.year())
                   .arg(lock.holder(), lock.path()),
               messages::Icon::Information, QStringLiteral("Atenção"));
        return false;
    case RunLock::State::NotAFile:
        notify(lock.notALockFile(), messages::Icon::Warning, QStringLiteral("Atenção"));
        return false;
    case RunLock::State::Failed:
        break;
    }
    throw SagresWriteError(QStringLiteral("Não foi possível gravar na pasta %1: %2")
                               .arg(QDir::toNativeSeparators(context.outputFolder), lock.reason()));
}

bool GeneratorRun::prepareOutput(const GeneratorRequest &request, const RunContext &context,
                                 const QList<FileDeclaration> &files, Result &result)
{
    // TCEPIPARAM.ini proves the run can write before anything of the earlier files or of the
    // database is touched, and each earlier file is one the new set can replace.
    m_view.runStarting();
    m_view.setPrintErrorsVisible(false);
    m_log.clearErrorFlag();
    if (!m_paramsFile.isEmpty()) {
        TcepiParams params(m_paramsFile);
        params.setCaminho(request.folder);
        params.setUnidade(request.unit);
    }
    for (const QString &path : outputPaths(context, files))
        SafeFileSet::checkReplaceable(path);
    return stillWanted(result);
}

bool GeneratorRun::stillWanted(Result &result)
{
    m_view.processEvents();
    if (m_view.abortRequested()) {
        result.outcome = Outcome::Cancelled;
        result.aborted = true;
        return false;
    }
    if (m_view.cancelRequested()) {
        result.outcome = Outcome::Cancelled;
        notify(kCancelled + QLatin1Char('\r') + earlierFilesKept(), messages::Icon::Information,
               QStringLiteral("Atenção"));
        return false;
    }
    return true;
}

bool GeneratorRun::brokenOffByEnd(const std::exception &error)
{
    const auto *db = dynamic_cast<const DbError *>(&error);
    return db != nullptr && db->isCancelled() && m_view.abortRequested();
}

bool GeneratorRun::beginFiles(const RunContext &context, Result &result,
                              std::optional<DbTransaction> &transaction)
{
    const DbTransaction::Isolation isolation = context.january()
                                                   ? DbTransaction::Isolation::WritableSnapshot
                                                   : DbTransaction::Isolation::Snapshot;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // While tries are left, each waits a second at most for the rows, so that the window
        // answers between them (the rest of the run's statements only read).
        {
            const int lockTimeout = m_connection.lockTimeout();
            const auto restore = qScopeGuard([&] { m_connection.setLockTimeout(lockTimeout); });
            if (context.january() && m_exportDatesWaitMs > 0)
                m_connection.setLockTimeout(std::min(lockTimeout, 1));
            transaction.emplace(m_connection, DbTransaction::Policy::New, isolation);
        }
        if (!context.january())
            return true;
        // The update may wait for rows another user holds (for the lock timeout): the wait
        // window shows the run is not stuck.
        m_view.showWait();
        try {
            setJanuaryExportDates(m_connection, context.periodStart.year());
            m_view.closeWait();
            return true;
        } catch (const DbError &e) {
            transaction.reset();
            if (!e.isWriteConflict()) {
                m_view.closeWait();
                throw;
            }
        }
        // Another user holds a budget line, account or ledger account, or saved one while
        // the run waited (a snapshot cannot write over that change), or the January run of
        // another unit holds them until its files are in place: a new snapshot tries again,
        // until the wait is over. Nothing was changed meanwhile.
        if (!stillWanted(result)) {
            m_view.closeWait();
            return false;
        }
        if (waited.elapsed() >= m_exportDatesWaitMs) {
            m_view.closeWait();
            result.outcome = Outcome::Failed;
            notify(kExportDatesInUseText + earlierFilesKept(), messages::Icon::Warning,
                   QStringLiteral("Atenção"));
            return false;
        }
        QThread::msleep(kExportDatesRetryMs);
    }
}

bool GeneratorRun::updateExportDatesAlone(const GeneratorRequest &request)
{
    Result result;
    try {
        const RunContext context = request.snapshot();
        // Its messages say what a run's would of the folder, which it does not touch.
        m_earlier = earlierBeforeRecovery(context, runFiles());
        RunLock lock(lockPath(context));
        std::optional<DbTransaction> transaction;
        if (!takeOutputLock(context, lock) || !beginFiles(context, result, transaction))
            return false;
        transaction->commit();
        return true;
    } catch (const std::exception &e) {
        notify(SagresRun::errorText(e), messages::Icon::Error, QStringLiteral("Erro"));
        return false;
    }
}

GeneratorRun::Result GeneratorRun::write(const GeneratorRequest &request, const RunContext &chosen,
                                         const QList<FileDeclaration> &files)
{
    Result result;
    result.context = chosen;
    SafeFileSet staged(swapRecordPath(chosen));
    try {
        if (prepareOutput(request, chosen, files, result))
            writeStaged(chosen, files, staged, result);
    } catch (const std::exception &e) {
        staged.restore(); // the folder as it was before the message is shown
        m_view.filesNotKept(notKeptNote(staged));
        if (brokenOffByEnd(e)) {
            // A program that is ending shows no box: nobody would close it.
            result.outcome = Outcome::Cancelled;
            result.aborted = true;
            m_view.runEnded();
            return result;
        }
        result.outcome = Outcome::Failed;
        notify(withEarlierFiles(SagresRun::errorText(e), staged), messages::Icon::Error,
               QStringLiteral("Erro"));
    }
    m_view.runEnded();
    return result;
}

void GeneratorRun::writeStaged(const RunContext &chosen, const QList<FileDeclaration> &files,
                               SafeFileSet &staged, Result &result)
{
    RunContext context = chosen;
    SagresRun::Result written;
    {
        // One snapshot for every file, so the files of one run agree with each other even
        // while others keep posting; in January it also holds the export-date update, which
        // the January files read, until the files are in place (the rows stay locked
        // meanwhile).
        std::optional<DbTransaction> transaction;
        if (!beginFiles(chosen, result, transaction))
            return;
        context.tipoNempg = readNumberFormat(m_connection);
        result.context = context;

        DbRowSource database(m_connection);
        RowSource &source = m_source ? *m_source : database;
        for (const QString &path : outputPaths(context, files))
            staged.replaces(path);
        written = SagresRun::writeStaged(files, context, source, m_log, m_view, staged,
                                         run_order::kFileCount);
        result.anyData = written.anyData;
        result.filesDone = written.filesDone;
        result.errors = m_log.errorFlag();
        result.aborted = written.aborted;
        if (written.outcome == SagresRun::Outcome::Completed) {
            // The earlier files make way for the new ones, and come back if the database
            // does not take the update.
            staged.putInPlace();
            try {
                transaction->commit();
            } catch (const DbError &) {
                if (context.january()) {
                    // Rolled back before the folder is put back and the message shown.
                    transaction.reset();
                    staged.restore();
                    throw;
                }
                // A read-only snapshot that fails to end is rolled back; the files are
                // written.
            }
            staged.keep();
            // The product also leaves a folder named like the run's files beside them.
            QDir().mkpath(context.filePath(QString()));
        }
        // Leaving this scope ends the transaction before the user sees anything: a run that
        // ended without its files is rolled back, so the rows a January run dated are free
        // again while its boxes are open (another user may then save a budget line or an
        // account), and a read-only snapshot ends too.
    }
    endMessages(context, written, staged, result);
}

void GeneratorRun::endMessages(const RunContext &context, const SagresRun::Result &written,
                               SafeFileSet &staged, Result &result)
{
    if (written.outcome != SagresRun::Outcome::Completed) {
        staged.restore(); // the new files go before the message is shown
        // A file's stop empties the status list after the file's box; the rows of the
        // other runs say at once that their files were dropped.
        if (written.outcome != SagresRun::Outcome::StoppedByFile)
            m_view.filesNotKept(notKeptNote(staged));
    }
    switch (written.outcome) {
    case SagresRun::Outcome::Cancelled:
        result.outcome = Outcome::Cancelled;
        // A program that is ending shows no box: nobody would close it.
        if (!written.aborted)
            notify(withEarlierFiles(kCancelled, staged), messages::Icon::Information,
                   QStringLiteral("Atenção"));
        break;
    case SagresRun::Outcome::StoppedByFile:
        // The file's own box, with the transaction ended and the folder as it was; then the
        // run is reset and ends without an end message, but with what became of the folder.
        result.outcome = Outcome::StoppedByFile;
        SagresRun::showStop(written, m_view);
        m_view.filesNotKept(notKeptNote(staged));
        m_log.clearErrorFlag();
        result.errors = false;
        m_view.setPrintErrorsVisible(false);
        notify(earlierFiles(staged), messages::Icon::Information, QStringLiteral("Atenção"));
        break;
    case SagresRun::Outcome::Failed:
        result.outcome = Outcome::Failed;
        notify(withEarlierFiles(written.error, staged), messages::Icon::Error,
               QStringLiteral("Erro"));
        break;
    case SagresRun::Outcome::Completed:
        result.outcome = Outcome::Completed;
        if (result.errors) {
            notify(kEndedWithErrors);
            m_view.setPrintErrorsVisible(true);
        } else {
            notify(result.anyData ? kEndedWithData : kEndedWithoutData);
        }
        if (context.january()) {
            notify(kCashReminder);
            m_view.showCashHelp();
        }
        // What the recovery before the run left alone, said once the files are in place.
        if (!m_recoveryNotes.isEmpty())
            notify(m_recoveryNotes.join(QLatin1Char('\r')), messages::Icon::Information,
                   QStringLiteral("Atenção"));
        break;
    }
    if (!written.logNotSaved.isEmpty()) {
        // The rows stay in the window's grid.
        result.logNotSaved = written.logNotSaved;
        const QString log = QDir::toNativeSeparators(m_log.filePath());
        notify(result.outcome == Outcome::Completed
                   ? kLogNotSaved.arg(result.filesDone).arg(log, written.logNotSaved)
                   : kLogNotSavedNoFiles.arg(log, written.logNotSaved),
               messages::Icon::Warning, QStringLiteral("Atenção"));
    }
}
