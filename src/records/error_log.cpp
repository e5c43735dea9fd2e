/*
 * Keeps the error log's rows in memory and emits a signal around each change so a model can
 * follow. The file is written only by save, through error_log_file, into the folder that reset
 * stored.
 */
#include "records/error_log.h"

#include "core/product_paths.h"
#include "records/error_log_file.h"

#include <QDir>
#include <QFile>

ErrorLog::ErrorLog(QObject *parent) : QObject(parent) {}

bool ErrorLog::ESCREVE_ERRO(int seq, const QString &tipo, const QString &id, const QString &erro,
                            const QString &solucao)
{
    ErrorLogRow row;
    row.seq = seq;
    row.tipo = tipo.left(kTipoWidth);
    row.id = id.left(kIdWidth);
    row.erro = erro.left(kErroWidth);
    row.solucao = solucao;
    // The check compares the cut TIPO and ID, so keys that differ only beyond the width count as
    // duplicates. A duplicate leaves the error flag unchanged.
    for (const ErrorLogRow &r : std::as_const(m_rows))
        if (r.tipo.compare(row.tipo, Qt::CaseInsensitive) == 0 &&
            r.id.compare(row.id, Qt::CaseInsensitive) == 0)
            return false;
    // The index passed is the position the new row will take, which is the current count.
    emit rowAboutToBeAdded(int(m_rows.size()));
    m_rows.append(row);
    emit rowAdded();
    m_errorFlag = true;
    emit errorAdded();
    return true;
}

void ErrorLog::reset()
{
    reset(executableFolder());
}

void ErrorLog::reset(const QString &folder)
{
    m_folder = folder;
    QFile::remove(filePath());
    replaceRows({});
    // Saving right after the removal leaves an empty log file in the new folder.
    save();
}

QString ErrorLog::lockPath(const QString &folder)
{
    return QDir(folder).filePath(kFileName + QStringLiteral(".lock"));
}

QString ErrorLog::filePath() const
{
    return QDir(m_folder).filePath(kFileName);
}

void ErrorLog::save() const
{
    if (!m_folder.isEmpty())
        error_log_file::write(filePath(), m_rows);
}

void ErrorLog::load(const QString &path)
{
    replaceRows(error_log_file::read(path));
}

void ErrorLog::replaceRows(const QList<ErrorLogRow> &rows)
{
    emit aboutToReplaceRows();
    m_rows = rows;
    emit rowsReplaced();
}
