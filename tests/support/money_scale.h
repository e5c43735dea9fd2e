#pragma once

#include "database/database.h"

#include <QHash>
#include <QStringList>

// The year of a larger municipality made from a small one: the money the annexes add up,
// multiplied.
namespace money_scale
{

// The tables whose amounts the annexes and the generator read.
inline const QStringList kTables = {
    "DESDIS", "DESALD", "DESPES",  "DESSUB", "FIX_LIQUIDACAO", "RATEIO_PAGAMENTO", "RECDIS",
    "RECEIT", "CONDIA", "DESCON", "ORDCAI", "FIX_PENDENCIA", "CADEST",         "ICADREQ"};

// Multiplies every money column (NUMERIC with two decimals) of those tables by the factor.
inline void multiply(DbConnection &db, qint64 factor)
{
    QHash<QString, QStringList> columns;
    DbQuery money(db, "SELECT TRIM(R.RDB$RELATION_NAME), TRIM(R.RDB$FIELD_NAME) "
                      "FROM RDB$RELATION_FIELDS R "
                      "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                      "WHERE F.RDB$FIELD_SCALE = -2 AND F.RDB$FIELD_TYPE IN (7, 8, 16)");
    money.open();
    while (money.next())
        if (kTables.contains(money.value(0).toString()))
            columns[money.value(0).toString()] << money.value(1).toString();
    money.close();
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        QStringList set;
        for (const QString &column : it.value())
            set << QStringLiteral("%1 = %1 * %2").arg(column).arg(factor);
        db.execute(QStringLiteral("UPDATE %1 SET %2").arg(it.key(), set.join(", ")));
    }
}

} // namespace money_scale
