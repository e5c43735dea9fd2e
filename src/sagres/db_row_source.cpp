#include "sagres/db_row_source.h"

#include "platform/database.h"

QList<QueryRow> DbRowSource::rows(const SqlStatement &statement)
{
    DbQuery query(m_connection, statement.sql);
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.open();
    const QStringList columns = query.columnNames();
    QList<QueryRow> rows;
    while (query.next()) {
        QVariantList values;
        values.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            values.append(query.value(i));
        rows.append(QueryRow(columns, values));
    }
    query.close();
    return rows;
}
