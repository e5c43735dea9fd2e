/*
 * Adapts the database layer's query to the row cursor interface. open() builds a cursor whose
 * constructor binds the statement's parameters and opens the query, so query errors surface at
 * open. Each next() then copies the engine's current values into one reused row.
 */
#include "sagres/db_row_source.h"

#include "platform/database.h"

namespace
{

// The engine's cursor; the row it shows shares the column names of the statement and holds
// only the current values.
class DbRowCursor : public RowCursor
{
public:
    DbRowCursor(DbConnection &connection, const SqlStatement &statement)
        : m_query(connection, statement.sql)
    {
        for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
            m_query.setParam(it.key(), it.value());
        m_query.open();
        const QStringList columns = m_query.columnNames();
        m_columns = int(columns.size());
        // The row is built once, with the statement's column names and an equally long value list.
        // next() only overwrites the values, so a reference from row() sees each new row.
        m_row = QueryRow(columns, QVariantList(m_columns));
    }

    bool next() override
    {
        if (!m_query.next()) {
            m_query.close();
            return false;
        }
        for (int i = 0; i < m_columns; ++i)
            m_row.setValue(i, m_query.value(i));
        return true;
    }

    const QueryRow &row() const override { return m_row; }

private:
    DbQuery m_query;
    int m_columns = 0;
    QueryRow m_row;
};

} // namespace

std::unique_ptr<RowCursor> DbRowSource::open(const SqlStatement &statement)
{
    return std::make_unique<DbRowCursor>(m_connection, statement);
}
