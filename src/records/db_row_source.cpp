/*
 * Opens cursors over database statements and keeps one idle prepared query for each statement
 * text, so a text run again reuses its query. A computed statement goes to its own function along
 * with the procedure store. Any other statement takes the idle query for its text, or a newly
 * prepared one, and wraps it in a cursor. The cursor binds the parameters and opens the query, and
 * on destruction closes it and hands it back through release.
 */
#include "records/db_row_source.h"

#include "database/database.h"

namespace
{

// The engine's cursor; its one row shares the column names of the statement and holds only
// the current values.
class DbRowCursor : public RowCursor
{
public:
    DbRowCursor(DbRowSource &owner, std::unique_ptr<DbQuery> query, const SqlStatement &statement)
        : m_owner(owner), m_query(std::move(query))
    {
        // Clearing first stops values bound by an earlier cursor on the same reused query from
        // carrying over.
        m_query->clearParams();
        for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
            m_query->setParam(it.key(), it.value());
        m_query->open();
        const QStringList columns = m_query->columnNames();
        m_columns = int(columns.size());
        // There is one row object whose values each next() overwrites, so a reference from row()
        // shows the newest row.
        m_row = QueryRow(columns, QVariantList(m_columns));
    }

    ~DbRowCursor() override
    {
        m_query->close();
        // m_owner is a reference, so the source must still exist when the cursor is destroyed.
        m_owner.release(std::move(m_query));
    }

    bool next() override
    {
        if (!m_query->next())
            return false;
        for (int i = 0; i < m_columns; ++i)
            m_row.setValue(i, m_query->value(i));
        return true;
    }

    const QueryRow &row() const override { return m_row; }

private:
    DbRowSource &m_owner;
    std::unique_ptr<DbQuery> m_query;
    int m_columns = 0;
    QueryRow m_row;
};

} // namespace

DbRowSource::DbRowSource(DbConnection &connection) : m_connection(connection) {}

DbRowSource::~DbRowSource() = default;

std::unique_ptr<RowCursor> DbRowSource::open(const SqlStatement &statement)
{
    if (statement.computed)
        return statement.computed(*this, m_procedures);
    std::unique_ptr<DbQuery> query;
    const auto idle = m_idle.find(statement.sql);
    if (idle != m_idle.end()) {
        query = std::move(idle->second);
        m_idle.erase(idle);
    } else {
        query = std::make_unique<DbQuery>(m_connection, statement.sql);
    }
    return std::make_unique<DbRowCursor>(*this, std::move(query), statement);
}

void DbRowSource::release(std::unique_ptr<DbQuery> query)
{
    const QString sql = query->sql();
    // If two cursors of one text release in turn, the later query replaces the idle one, which is
    // then destroyed.
    m_idle[sql] = std::move(query);
}
