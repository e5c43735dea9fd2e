#include "sagres/generator_run.h"

#include "core/product_paths.h"
#include "core/tcepi_params.h"
#include "database/database.h"
#include "database/db_transaction.h"
#include "records/db_row_source.h"
#include "records/error_log.h"
#include "records/sagres_run.h"
#include "records/sagres_write_error.h"
#include "sagres/generator_view.h"
#include "sagres/run_order.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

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

void GeneratorRun::updateJanuaryExportDates(DbConnection &connection, int year)
{
    const QVariantList firstOfJanuary{QDate(year, 1, 1)};
    DbTransaction transaction(connection);
    for (const char *table : {"DESDIS", "DESCON", "CONPLA_KEBA"})
        connection.execute(QStringLiteral("UPDATE %1 SET DT_INSERIR = ?").arg(QLatin1String(table)),
                           firstOfJanuary);
    transaction.commit();
}

QString GeneratorRun::readNumberFormat(DbConnection &connection)
{
    return connection
        .scalar(QStringLiteral("SELECT COALESCE(FORMATO_EMP, 'P') AS \"FORMATO_EMP\" FROM CADCLI"))
        .toString();
}

void GeneratorRun::deleteTargetFiles(const RunContext &context, const QList<FileDeclaration> &files)
{
    // What a killed run of the same folder, unit and month left under a temporary name (no
    // run of them is writing: this one holds their lock).
    const QDir folder(context.outputFolder);
    for (const QString &left : folder.entryList({QLatin1Char('.') + context.outputPrefix() +
                                                 QStringLiteral("*.txt.*")},
                                                QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(left));
    for (const FileDeclaration &file : files) {
        const QString path = context.filePath(file.name);
        QFile old(path);
        if (old.exists() && !old.remove())
            throw SagresWriteError(QStringLiteral("Não foi possível apagar o arquivo %1: %2")
                                       .arg(QDir::toNativeSeparators(path), old.errorString()));
    }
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

namespace
{

QString lockHolder(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host, application;
    if (!lock.getLockInfo(&pid, &host, &application))
        return QString();
    return QStringLiteral(" (processo %1 em %2)").arg(pid).arg(host);
}

} // namespace

GeneratorRun::Result GeneratorRun::run(const GeneratorRequest &request)
{
    Result result;
    try {
        m_log.reset(m_logFolder.isEmpty() ? executableFolder() : m_logFolder);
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
        // An entity that does not exist would write empty files over good ones.
        if (!context.consolidated && !entityExists(context.entity)) {
            notify(kUnknownEntity, messages::Icon::Information, QStringLiteral("Atenção"));
            m_view.focusInput(QStringLiteral("edEmpresa"));
            m_view.runEnded();
            return result;
        }
        if (m_preconditions && !m_preconditions(context, m_view)) {
            m_view.runEnded();
            return result;
        }

        // The output first: a run that cannot write its folder, or that meets another run of
        // the same folder, unit and month, ends before the January update changes anything.
        QLockFile lock(lockPath(context));
        // A lock whose process died on this machine is taken over at once; one of another
        // machine (server mode) after this long.
        lock.setStaleLockTime(2 * 60 * 60 * 1000);
        if (!lock.tryLock(0)) {
            if (lock.error() == QLockFile::LockFailedError) {
                notify(QStringLiteral("Já existe uma geração dos arquivos em andamento nesta pasta "
                                      "para a Unidade Gestora \"%1\" e a referência %2/%3%4.\r"
                                      "Aguarde o fim dela antes de gerar os arquivos de novo.")
                           .arg(context.unit)
                           .arg(context.month, 2, 10, QLatin1Char('0'))
                           .arg(context.periodEnd.year())
                           .arg(lockHolder(lock)),
                       messages::Icon::Information, QStringLiteral("Atenção"));
                m_view.runEnded();
                return result;
            }
            throw SagresWriteError(
                QStringLiteral("Não foi possível gravar na pasta %1: %2")
                    .arg(QDir::toNativeSeparators(context.outputFolder),
                         lock.error() == QLockFile::PermissionError
                             ? QStringLiteral("permissão negada")
                             : QStringLiteral("erro desconhecido")));
        }
        const QList<FileDeclaration> files = m_files.isEmpty() ? run_order::allFiles() : m_files;
        deleteTargetFiles(context, files);

        if (context.january()) {
            try {
                updateJanuaryExportDates(m_connection, context.periodStart.year());
            } catch (const DbError &e) {
                if (!e.isLockConflict())
                    throw;
                // Another user holds a budget line, account or ledger account: nothing was
                // changed or written, and the run can simply be started again.
                m_view.runEnded();
                result.outcome = Outcome::Failed;
                notify(kExportDatesInUse, messages::Icon::Warning, QStringLiteral("Atenção"));
                return result;
            }
        }
        context.tipoNempg = readNumberFormat(m_connection);
        result = write(request, context, files);
    } catch (const std::exception &e) {
        m_view.runEnded();
        result.outcome = Outcome::Failed;
        notify(QString::fromUtf8(e.what()), messages::Icon::Error, QStringLiteral("Erro"));
    }
    return result;
}

GeneratorRun::Result GeneratorRun::write(const GeneratorRequest &request, const RunContext &context,
                                         const QList<FileDeclaration> &files)
{
    Result result;
    result.context = context;
    m_view.runStarting();
    m_view.setPrintErrorsVisible(false);
    m_log.clearErrorFlag();
    // Kept only once the folder proved writable (the run's lock is in it).
    if (!m_paramsFile.isEmpty()) {
        TcepiParams params(m_paramsFile);
        params.setCaminho(request.folder);
        params.setUnidade(request.unit);
    }

    m_view.processEvents();
    if (m_view.cancelRequested()) {
        result.outcome = Outcome::Cancelled;
        notify(kCancelled, messages::Icon::Information, QStringLiteral("Atenção"));
        m_view.runEnded();
        return result;
    }
    // The product also leaves a folder named like the run's files beside them.
    QDir().mkpath(localPath(request.folder + context.outputPrefix()));

    DbRowSource database(m_connection);
    RowSource &source = m_source ? *m_source : database;
    // Every file reads the database as it was when the first one started, so the files of
    // one run agree with each other even while others keep posting.
    SagresRun::Result written;
    {
        DbTransaction snapshot(m_connection, DbTransaction::Policy::New,
                               DbTransaction::Isolation::Snapshot);
        written =
            SagresRun::writeFiles(files, context, source, m_log, m_view, run_order::kFileCount);
        try {
            snapshot.commit();
        } catch (const DbError &) {
            // The files are written; a read-only snapshot that fails to end is rolled back.
        }
    }
    result.anyData = written.anyData;
    result.filesDone = written.filesDone;
    result.errors = m_log.errorFlag();
    result.aborted = written.aborted;

    switch (written.outcome) {
    case SagresRun::Outcome::Cancelled:
        result.outcome = Outcome::Cancelled;
        // A program that is ending shows no box: nobody would close it.
        if (!written.aborted)
            notify(kCancelled, messages::Icon::Information, QStringLiteral("Atenção"));
        break;
    case SagresRun::Outcome::StoppedByFile:
        // The file showed its own box: the run is reset and ends without an end message.
        result.outcome = Outcome::StoppedByFile;
        m_log.clearErrorFlag();
        result.errors = false;
        m_view.setPrintErrorsVisible(false);
        break;
    case SagresRun::Outcome::Failed:
        result.outcome = Outcome::Failed;
        notify(written.error, messages::Icon::Error, QStringLiteral("Erro"));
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
        break;
    }
    m_view.runEnded();
    return result;
}
