#pragma once

#include "sagres/row_cursor.h"

#include <QString>
#include <QVariantMap>
#include <memory>

// A statement with its values bound by name (":DTINI"); nothing is pasted into the text.
struct SqlStatement {
    QString sql;
    QVariantMap params;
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
