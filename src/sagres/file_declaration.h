#pragma once

#include "sagres/record_field.h"
#include "sagres/file_run.h"

#include <QList>
#include <QStringList>
#include <functional>

// One SAGRES file: its number, names, query and record table, plus the few rules of its
// own (checks that log errors, a file an option leaves empty). The record engine does
// everything else alike for every file.
struct FileDeclaration {
    int number = 0;           // run order, 1-43
    QString name;             // own name, such as "Empenhos.txt"
    QString title;            // progress label, such as "14. EMPENHOS "
    int seq = 0;              // error-log SEQ
    QString errorTipo;        // record kind of its error rows
    bool setsAnyData = false; // files 1 to 21 decide the "no data" end message
    bool crlf = true;         // every file but Orcamento.txt ends records with CR LF
    int recordLength = 0;     // the record's width, the sum of the field widths
    QStringList columns;      // the columns the query returns
    std::function<SqlStatement(const RunContext &)> query;
    QList<RecordField> fields;

    // True when an option or the month leaves the file empty (condition "3").
    std::function<bool(const RunContext &)> skip;
    // The text that names a row in engine-logged errors (a money amount cut by its width).
    std::function<QString(const QueryRow &)> key;
    // Logs the row's field errors; false when the row writes no record.
    std::function<bool(const QueryRow &, FileRun &)> checkRow;
    // Runs when the query returns no row (the file stays empty, condition "3").
    std::function<void(FileRun &)> onNoRows;
    bool firstRowOnly = false; // a file of one record
    // A query that takes a while before its first row: the window shows its wait window.
    bool slowQuery = false;
    // Records written after the last row when the query had rows, without checks (a file
    // that always closes with a fixed record).
    std::function<QList<QueryRow>(const RunContext &)> trailer;

    int fieldWidthSum() const;

    // A file of the run with its number (also its error-log SEQ), names, record kind of
    // its error rows and record width; files 1 to 21 decide the "no data" end message.
    static FileDeclaration numbered(int number, const QString &name, const QString &title,
                                    const QString &tipo, int recordLength);
};
