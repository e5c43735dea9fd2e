#pragma once

#include "records/file_declaration.h"

#include <QByteArray>
#include <QList>

// Builds the records of one file: finds each field's column once for the rows of a
// statement (not by name for every field of every row), formats the fields, logs a money
// amount or a code cut by its width and a negative amount in an unsigned value field, and
// gives the record's Windows-1252 bytes with its line end.
class RecordBuilder
{
public:
    RecordBuilder(const FileDeclaration &file, const RunContext &context);

    // The record of one row, without line end.
    QString text(const QueryRow &row, FileRun &run);
    // The same, valid until the next call: no copy of the record.
    const QString &record(const QueryRow &row, FileRun &run);
    // The record's bytes with the file's line end; valid until the next call.
    const QByteArray &bytes(const QueryRow &row, FileRun &run);

private:
    void locateColumns(const QueryRow &row);
    QVariant sourceValue(int field, const QueryRow &row, FileRun &run) const;
    void logFieldError(const RecordField &field, const QueryRow &row, FileRun &run,
                       const QString &erro, const QString &solucao);

    const FileDeclaration &m_file;
    const RunContext &m_context;
    QStringList m_columns; // the column list the positions belong to, kept alive to compare
    bool m_located = false;
    QList<int> m_positions; // per field: its column, -1 none, -2 missing from the query
    QString m_text;
    QByteArray m_bytes;
};
