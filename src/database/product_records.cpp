/*
 * Runs small queries on the year database's client and entity tables and maps their rows to plain
 * values.
 */
#include "database/product_records.h"

#include "database/database.h"

namespace product_records
{

QString fiscalYearText(DbConnection &connection)
{
    // FIRST 1 has no ORDER BY, so when the client table has several rows, the server chooses which
    // row answers.
    return connection.scalar(QStringLiteral("SELECT FIRST 1 MEXER FROM CADCLI"))
        .toString()
        .trimmed();
}

int fiscalYear(DbConnection &connection)
{
    bool ok = false;
    // Non-numeric text, including empty text, gives 0 because toInt reports failure.
    const int year = fiscalYearText(connection).toInt(&ok);
    return ok ? year : 0;
}

QList<Entity> entities(DbConnection &connection)
{
    QList<Entity> list;
    DbQuery query(connection,
                  QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA"));
    query.open();
    while (query.next())
        list.append({query.value(0).toInt(), query.value(1).toString()});
    return list;
}

std::optional<Entity> entity(DbConnection &connection, int number)
{
    DbQuery query(connection, QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA WHERE EMPRESA = ?"));
    // The number travels as the bound positional parameter, never inside the statement's text.
    query.setParams({number});
    query.open();
    if (!query.next())
        return std::nullopt;
    return Entity{query.value(0).toInt(), query.value(1).toString()};
}

} // namespace product_records
