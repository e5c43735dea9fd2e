#pragma once

#include "records/db_row_source.h"

#include <functional>

// Reads through the database and runs a hook before each statement, so a test can act in
// the middle of a run (press "Cancelar", post a row from another connection).
class HookedSource : public RowSource
{
public:
    HookedSource(DbConnection &connection, std::function<void(const SqlStatement &)> hook)
        : m_database(connection), m_hook(std::move(hook))
    {
    }
    std::unique_ptr<RowCursor> open(const SqlStatement &statement) override
    {
        m_hook(statement);
        return m_database.open(statement);
    }
    DbRowSource &database() { return m_database; }

private:
    DbRowSource m_database;
    std::function<void(const SqlStatement &)> m_hook;
};
