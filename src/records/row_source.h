#pragma once

#include "records/row_cursor.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class ProcedureStore;
class RowSource;

// A statement with its values bound by name (":DTINI"); nothing is pasted into the text.
struct SqlStatement {
    QString sql;
    QVariantMap params;
    // Rows the program computes from the run's kept procedure rows and the tables (read
    // through the source), instead of a statement that would execute the procedure again.
    // A source of the year's database gives them; sql then only names the rows for canned
    // sources in tests.
    std::function<std::unique_ptr<RowCursor>(RowSource &tables, ProcedureStore &procedures)>
        computed = nullptr;
};

// Where the file writers read their rows: the year's database in the program, canned rows
// in tests.
class RowSource
{
public:
    virtual ~RowSource() = default;
    // Runs the statement; its rows come one at a time, in the order the database gives them.
    virtual std::unique_ptr<RowCursor> open(const SqlStatement &statement) = 0;
};
