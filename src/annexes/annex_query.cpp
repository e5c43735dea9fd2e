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

ReportData AnnexQuery::fetch(DbConnection &connection) const
{
    DbQuery query(connection, sql);
    bind(query, params);
    query.open();
    const int columns = query.columnCount();
    ReportData data(query.columnNames());
    QVariantList row;
    row.reserve(columns);
    while (query.next()) {
        row.clear();
        for (int c = 0; c < columns; ++c)
            row << query.value(c);
        data.addRow(row);
    }
    query.close();
    return data;
}

int AnnexQuery::fetchBare(DbConnection &connection) const
{
    DbQuery query(connection, sql);
    bind(query, params);
    query.open();
    const int columns = query.columnCount();
    int rows = 0;
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            (void)query.value(c);
        ++rows;
    }
    query.close();
    return rows;
}
