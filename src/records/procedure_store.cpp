/*
 * Runs a selectable procedure once for each distinct procedure-and-arguments text, hands later
 * callers the kept rows, and records each real execution.
 */
#include "records/procedure_store.h"

#include "records/row_source.h"

QList<QueryRow> ProcedureStore::rows(RowSource &source, const QString &procedure,
                                            const QVariantList &arguments)
{
    QStringList shown;
    SqlStatement statement;
    QStringList names;
    for (int i = 0; i < arguments.size(); ++i) {
        // Arguments bind in order as :A1, :A2 and so on, so two arguments give SELECT * FROM
        // P(:A1, :A2).
        const QString name = QStringLiteral("A%1").arg(i + 1);
        names.append(QLatin1Char(':') + name);
        statement.params.insert(name, arguments.at(i));
        shown.append(QueryRow::textOf(arguments.at(i)));
    }
    const QString key = procedure + QLatin1Char('(') + shown.join(QStringLiteral(", ")) +
                        QLatin1Char(')');
    // The key is the arguments' text, so calls whose arguments print alike share one entry. A hit
    // neither queries the database nor adds to executions.
    const auto kept = m_rows.constFind(key);
    if (kept != m_rows.cend())
        return *kept;
    statement.sql = QStringLiteral("SELECT * FROM %1(%2)").arg(procedure, names.join(QStringLiteral(", ")));
    QList<QueryRow> rows;
    const std::unique_ptr<RowCursor> cursor = source.open(statement);
    while (cursor->next())
        rows.append(cursor->row());
    m_executions.append(key);
    return *m_rows.insert(key, rows);
}
