/*
 * Runs an AnnexQuery by binding its parameters by name and walking its rows through one helper,
 * eachRow, which fetch, forEachRow and fetchBare all use. fetch gathers the rows into a ReportData
 * named by the result's columns, forEachRow streams them to a callback, and fetchBare only counts
 * them. Each call opens and closes its own query on the given connection.
 */
#include "annexes/annex_query.h"

#include "database/database.h"

namespace
{

void bind(DbQuery &query, const QVariantMap &params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
}

} // namespace

namespace
{

// Runs a statement, tells its column names to `head` and hands each row to `row`.
qint64 eachRow(DbConnection &connection, const AnnexQuery &statement,
               const std::function<void(const QStringList &)> &head,
               const std::function<void(const QVariantList &)> &row)
{
    DbQuery query(connection, statement.sql);
    bind(query, statement.params);
    query.open();
    if (head)
        head(query.columnNames());
    const int columns = query.columnCount();
    // One list is filled again for every row, so a callback that keeps values must copy them.
    QVariantList values(columns);
    qint64 rows = 0;
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            values[c] = query.value(c);
        row(values);
        ++rows;
    }
    query.close();
    return rows;
}

} // namespace

qint64 AnnexQuery::forEachRow(DbConnection &connection,
                             const std::function<void(const QVariantList &)> &row) const
{
    // An empty head function skips the column names.
    return eachRow(connection, *this, {}, row);
}

ReportData AnnexQuery::fetch(DbConnection &connection) const
{
    ReportData data;
    // head runs once before any row, so data already has its columns when addRow is called.
    eachRow(
        connection, *this, [&](const QStringList &names) { data = ReportData(names); },
        [&](const QVariantList &values) { data.addRow(values); });
    return data;
}

int AnnexQuery::fetchBare(DbConnection &connection) const
{
    // The callback ignores each row, and the qint64 count is narrowed to int.
    return int(forEachRow(connection, [](const QVariantList &) {}));
}
