#pragma once

#include "sagres/file_condition.h"
#include "sagres/row_source.h"
#include "sagres/run_context.h"

#include <QHash>

class ErrorLog;

// What a file's own rules see while the file is written: the run's choices, the database
// for look-ups, and the error log under the file's number and record kind.
class FileRun
{
public:
    FileRun(const RunContext &context, RowSource &source, ErrorLog &log, int seq,
            const QString &tipo)
        : m_context(context), m_source(source), m_log(log), m_seq(seq), m_tipo(tipo)
    {
    }

    const RunContext &context() const { return m_context; }
    RowSource &source() { return m_source; }
    FileCondition condition() const { return m_condition; }
    void setCondition(FileCondition c) { m_condition = c; }

    // Logs a field error of this file (ESCREVE_ERRO with the file's SEQ and TIPO); the file
    // ends with condition "0".
    void logError(const QString &id, const QString &erro, const QString &solucao);

    // Whether the look-up finds a row; answers are kept for the file, so a key repeated
    // over many rows is looked up once.
    bool exists(const SqlStatement &lookup);

private:
    const RunContext &m_context;
    RowSource &m_source;
    ErrorLog &m_log;
    int m_seq;
    QString m_tipo;
    FileCondition m_condition = FileCondition::Written;
    QHash<QString, bool> m_lookups;
};
