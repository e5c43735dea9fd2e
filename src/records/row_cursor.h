#pragma once

#include "records/query_row.h"

// The rows of one statement, handed one at a time and never kept: the file writers read
// them in the order the database gives them, so a file of any size needs one row in memory.
class RowCursor
{
public:
    virtual ~RowCursor() = default;
    // Moves to the next row; false after the last. Throws whatever the source throws.
    virtual bool next() = 0;
    // The current row, valid after next() returned true and until the following next().
    virtual const QueryRow &row() const = 0;
    // How many rows the cursor holds in all, or -1 when that is known only after the last
    // (a database cursor).
    virtual int rowCount() const { return -1; }
};
