#pragma once

#include "sagres/query_row.h"

#include <QList>
#include <QString>
#include <QVariantMap>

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
    // All rows of the statement, in the order the database gives them.
    virtual QList<QueryRow> rows(const SqlStatement &statement) = 0;
};
