#pragma once

#include "records/procedure_store.h"
#include "records/row_source.h"

#include <memory>
#include <unordered_map>

class DbConnection;
class DbQuery;

// Reads the file writers' rows from the year's database, values bound as parameters, one
// row at a time from the engine's cursor. A statement text met again (a look-up repeated
// with other values) reuses its prepared statement. Cursors must not outlive the source.
// The source lives for one run: it keeps the rows of the product's procedures, so each is
// executed once per run and arguments (computed statements read them).
class DbRowSource : public RowSource
{
public:
    explicit DbRowSource(DbConnection &connection);
    ~DbRowSource() override;
    std::unique_ptr<RowCursor> open(const SqlStatement &statement) override; // throws DbError

    // A finished cursor hands its statement back for the next one of the same text.
    void release(std::unique_ptr<DbQuery> query);

    ProcedureStore &procedures() { return m_procedures; }

private:
    DbConnection &m_connection;
    std::unordered_map<QString, std::unique_ptr<DbQuery>> m_idle;
    ProcedureStore m_procedures;
};
