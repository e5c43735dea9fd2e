/*
 * Builds bound statements and the SQL fragments whose placeholders bind() supplies; each fragment
 * names :DTINI, :DTFIM, :DTSEGUINTE or :EMPRESA.
 */
#include "sagres/run_statement.h"

#include "database/sql_condition.h"

namespace run_statement
{

SqlStatement bind(const QString &sql, const RunContext &context)
{
    QVariantMap all;
    all.insert(QStringLiteral("DTINI"), context.periodStart);
    all.insert(QStringLiteral("DTFIM"), context.periodEnd);
    // Exclusive upper bound for timestamp columns: a period ending 31 January binds 1 February, so
    // 23:59:59 on the 31st still matches.
    all.insert(QStringLiteral("DTSEGUINTE"), context.periodEnd.addDays(1));
    // A consolidated run binds no entity, and entityCondition then puts no :EMPRESA into the text.
    if (!context.consolidated)
        all.insert(QStringLiteral("EMPRESA"), context.entity);
    return SqlStatement{sql, paramsUsedBy(sql, all)};
}

QString entityCondition(const RunContext &context, const QString &column)
{
    return context.consolidated ? QString() : QStringLiteral(" AND %1 = :EMPRESA").arg(column);
}

QString exportWindow(const QString &column, const QString &joiner)
{
    return joiner + QStringLiteral("(%1 >= :DTINI AND %1 <= :DTFIM)").arg(column);
}

QString timestampPeriod(const QString &column, const QString &joiner)
{
    return joiner + QStringLiteral("(%1 >= :DTINI AND %1 < :DTSEGUINTE)").arg(column);
}

QString windowAfterJanuary(const RunContext &context, const QString &column, const QString &joiner)
{
    return context.january() ? QString() : exportWindow(column, joiner);
}

} // namespace run_statement
