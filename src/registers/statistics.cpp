/*
 * Reads and writes rows of TCEPI_ESTATISTICA: counts loads one stored reference's values by their
 * field names, and writeCounts puts a reference and its values into the register's open dataset
 * without saving it.
 */
#include "registers/statistics.h"

#include "database/cached_dataset.h"
#include "database/database.h"

namespace statistics
{

QString countField(int number)
{
    // The number is zero-padded to two digits, so 7 gives "CAMPO_07" and 21 gives "CAMPO_21".
    return QStringLiteral("CAMPO_%1").arg(number, 2, 10, QLatin1Char('0'));
}

std::optional<QVariantList> counts(DbConnection &connection, const QString &reference)
{
    DbQuery q(connection, QStringLiteral("SELECT * FROM TCEPI_ESTATISTICA WHERE REFERENCIA = ?"));
    q.setParam(0, reference);
    q.open();
    if (!q.next())
        return std::nullopt;
    QVariantList values;
    for (int i = 1; i <= kCountCount; ++i)
        values << q.value(countField(i));
    return values;
}

void writeCounts(CachedDataset &register_, const QString &reference, const QVariantList &counts)
{
    // An empty dataset gets a new row; otherwise the current row is edited.
    if (register_.isEmpty())
        register_.append();
    else
        register_.edit();
    register_.setValue(QStringLiteral("REFERENCIA"), reference);
    for (int i = 1; i <= kCountCount; ++i)
        register_.setValue(countField(i), counts.value(i - 1));
}

} // namespace statistics
