#pragma once

#include "records/file_run.h"
#include "records/record_field.h"

#include <QList>
#include <QStringList>
#include <functional>

// One SAGRES file: its number, names, query and record table, plus the few rules of its
// own (checks that log errors, a file an option leaves empty). The record engine does
// everything else alike for every file.
//
// The order of the engine for one file: status row "2"; the file created (under a
// temporary name); skip -> empty file with skipCondition; prepare (may stop the run); the
// query; per row checkRow, then one record, or the records of recordsOf; after the last
// row trailer and closing; the file renamed to its own name (or, in a run's staged set,
// kept under its temporary name until the whole set is written); status row with the
// condition. The file's rules share one FileRun: its error rows, its state,
// look-ups and boxes.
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

    // True when an option or the month leaves the file empty.
    //   f.skip = [](const RunContext &c) { return c.skipInitialFiles; };
    std::function<bool(const RunContext &)> skip;
    // The condition a skipped file ends with: "3" unless its layout names another.
    //   f.skipCondition = FileCondition::Written; // file 22 outside January ends "1"
    FileCondition skipCondition = FileCondition::NoInformation;

    // Runs once before the query, on the run's snapshot transaction: loads what the rows
    // read (a court table, a grouped value map, an item set, counters) into the file's
    // state (FileRun::state), and may stop the run with the box that says why
    // (FileRun::stopRun), which the run shows once its transaction has ended.
    //   f.prepare = [](FileRun &run) {
    //       SubState &state = run.state<SubState>();
    //       state.loaded = run.loadCourtTable(state.subElements, "TCEPI_SUBELEMDESP_2012.XML",
    //                                         {"ELEMENTO", "SUB"});
    //       if (run.scalar(missingCount(run.context())).toInt() > 0)
    //           run.stopRun({"ATENÇÃO", kMissingRelation});
    //   };
    std::function<void(FileRun &)> prepare;
    // The court's code tables that prepare reads: a run reads and checks them before it
    // writes anything (a file the run skips needs none).
    //   f.courtTables = {{"TCEPI_SUBELEMDESP_2012.XML", {"ELEMENTO", "SUB"}}};
    QList<CourtTableUse> courtTables;

    // The text that names a row in engine-logged errors (a money amount cut by its width).
    std::function<QString(const QueryRow &)> key;
    // Logs the row's field errors; false when the row writes no record. May use the
    // file's prepared state, and stop the run.
    //   f.checkRow = [](const QueryRow &row, FileRun &run) {
    //       // the first row of a code wins
    //       return FileRun::addItem(run.state<CodeState>().written, row.text("N6"));
    //   };
    std::function<bool(const QueryRow &, FileRun &)> checkRow;
    // More than one record from one row (after checkRow passed): each row returned is
    // written with the file's fields. Derive them from the row (a copy whose values are
    // changed with QueryRow::setValue) so that the columns are found once.
    //   f.recordsOf = [](const QueryRow &row, FileRun &) {
    //       QueryRow debit = row, credit = row;
    //       debit.setValue(row.indexOf("LADO"), "1");
    //       credit.setValue(row.indexOf("LADO"), "2");
    //       return QList<QueryRow>{debit, credit};
    //   };
    std::function<QList<QueryRow>(const QueryRow &, FileRun &)> recordsOf;
    // Runs when the query returns no row (the file stays empty, condition "3").
    std::function<void(FileRun &)> onNoRows;
    // The condition of a file whose query returned no row, when its layout names another
    // than "3".
    //   f.noRowsCondition = [](const RunContext &c) { return c.january() ? NoInformation : Written; };
    std::function<FileCondition(const RunContext &)> noRowsCondition;
    bool firstRowOnly = false; // a file of one record
    // A query that takes a while before its first row: the window shows its wait window.
    bool slowQuery = false;
    // Records written after the last row when the query had rows, without checks (a file
    // that always closes with a fixed record).
    std::function<QList<QueryRow>(const RunContext &)> trailer;
    // Records written after the last row (and after trailer) when the query had rows,
    // computed with the file's run: they may query the database or read the counters of the
    // file's state that the rows added up.
    //   f.closing = [](FileRun &run) {
    //       return QList<QueryRow>{{{"CONTA", "000000000000"},
    //                               {"VALOR", run.scalar(cashTotal(run.context()))}}};
    //   };
    std::function<QList<QueryRow>(FileRun &)> closing;

    int fieldWidthSum() const;

    // A file of the run with its number (also its error-log SEQ), names, record kind of
    // its error rows and record width; files 1 to 21 decide the "no data" end message.
    static FileDeclaration numbered(int number, const QString &name, const QString &title,
                                    const QString &tipo, int recordLength);
};
