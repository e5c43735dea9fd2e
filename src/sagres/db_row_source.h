#pragma once

#include "sagres/row_source.h"

class DbConnection;

// Reads the file writers' rows from the year's database, values bound as parameters, one
// row at a time from the engine's cursor.
class DbRowSource : public RowSource
{
public:
    explicit DbRowSource(DbConnection &connection) : m_connection(connection) {}
    std::unique_ptr<RowCursor> open(const SqlStatement &statement) override; // throws DbError

private:
    DbConnection &m_connection;
};
