#pragma once

#include "records/query_row.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>

class RowSource;

// The rows of the product's selectable procedures (RECEITA_NIVEL, CALCULA_APAGAR) kept for
// one run: the first file that asks for a procedure with given arguments executes it on the
// run's transaction, later files of the run read the kept rows. The rows are few (one per
// budget line or unpaid commitment), the procedures slow.
class ProcedureStore
{
public:
    // Every row of "SELECT * FROM <procedure>(<arguments>)", arguments bound in order.
    // A copy (the list is shared, not copied row by row): no reference into the store
    // outlives a later call.
    QList<QueryRow> rows(RowSource &source, const QString &procedure,
                         const QVariantList &arguments);

    // The executions so far, one "NAME(argument, ...)" each, in order.
    const QStringList &executions() const { return m_executions; }

private:
    QHash<QString, QList<QueryRow>> m_rows;
    QStringList m_executions;
};
