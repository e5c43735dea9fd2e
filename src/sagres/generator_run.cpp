#include "sagres/generator_run.h"

#include "database/database.h"
#include "core/product_paths.h"
#include "core/tcepi_params.h"
#include "sagres/db_row_source.h"
#include "sagres/error_log.h"
#include "sagres/generator_view.h"
#include "sagres/run_order.h"
#include "sagres/sagres_run.h"
#include "sagres/sagres_write_error.h"

#include <QDir>
#include <QFile>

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
    connection.startTransaction();
    try {
        for (const char *table : {"DESDIS", "DESCON", "CONPLA_KEBA"})
            connection.execute(
                QStringLiteral("UPDATE %1 SET DT_INSERIR = ?").arg(QLatin1String(table)),
                firstOfJanuary);
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
}

QString GeneratorRun::readNumberFormat(DbConnection &connection)
{
    return connection
        .scalar(QStringLiteral("SELECT COALESCE(FORMATO_EMP, 'P') AS \"FORMATO_EMP\" FROM CADCLI"))
        .toString();
}

void GeneratorRun::deleteTargetFiles(const RunContext &context, const QList<FileDeclaration> &files)
{
    for (const FileDeclaration &file : files) {
        const QString path = context.filePath(file.name);
        if (QFile::exists(path) && !QFile::remove(path))
            throw SagresWriteError(
                QStringLiteral("Não foi possível apagar o arquivo %1").arg(path));
    }
}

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
        result.context = context;
        if (m_preconditions && !m_preconditions(context, m_view)) {
            m_view.runEnded();
            return result;
        }
        if (context.january())
            updateJanuaryExportDates(m_connection, context.periodStart.year());
        context.tipoNempg = readNumberFormat(m_connection);
        result = write(request, context);
    } catch (const std::exception &e) {
        m_view.runEnded();
        result.outcome = Outcome::Failed;
        notify(QString::fromUtf8(e.what()), messages::Icon::Error, QStringLiteral("Erro"));
    }
    return result;
}

GeneratorRun::Result GeneratorRun::write(const GeneratorRequest &request, const RunContext &context)
{
    Result result;
    result.context = context;
    m_view.runStarting();
    m_view.setPrintErrorsVisible(false);
    m_log.clearErrorFlag();
    if (!m_paramsFile.isEmpty()) {
        TcepiParams params(m_paramsFile);
        params.setCaminho(request.folder);
        params.setUnidade(request.unit);
    }
    const QList<FileDeclaration> files = m_files.isEmpty() ? run_order::allFiles() : m_files;

    m_view.processEvents();
    if (m_view.cancelRequested()) {
        result.outcome = Outcome::Cancelled;
        notify(kCancelled, messages::Icon::Information, QStringLiteral("Atenção"));
        m_view.runEnded();
        return result;
    }
    // The product also leaves a folder named like the run's files beside them.
    QDir().mkpath(localPath(request.folder + context.outputPrefix()));
    deleteTargetFiles(context, files);

    DbRowSource database(m_connection);
    RowSource &source = m_source ? *m_source : database;
    // Every file reads the database as it was when the first one started, so the files of
    // one run agree with each other even while others keep posting.
    m_connection.startSnapshotTransaction();
    const SagresRun::Result written =
        SagresRun::writeFiles(files, context, source, m_log, m_view, run_order::kFileCount);
    try {
        m_connection.commit();
    } catch (const DbError &) {
        if (m_connection.inTransaction())
            m_connection.rollback();
    }
    result.anyData = written.anyData;
    result.filesDone = written.filesDone;
    result.errors = m_log.errorFlag();

    switch (written.outcome) {
    case SagresRun::Outcome::Cancelled:
        result.outcome = Outcome::Cancelled;
        notify(kCancelled, messages::Icon::Information, QStringLiteral("Atenção"));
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
