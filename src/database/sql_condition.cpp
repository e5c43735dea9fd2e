/*
 * Joins statement pieces together with their named parameters, and picks from a parameter set only
 * the names that a text refers to as ":NAME". The character after the name decides whether it is
 * that name or the start of a longer one.
 */
#include "database/sql_condition.h"

namespace
{

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool usesName(const QString &sql, const QString &name)
{
    const QString marker = QLatin1Char(':') + name;
    // Example: for the name EMP in ":EMPRESA = :EMP", the first hit is followed by R and skipped;
    // the second ends the text and counts. The match is case-sensitive.
    for (qsizetype at = sql.indexOf(marker); at >= 0; at = sql.indexOf(marker, at + 1)) {
        const qsizetype after = at + marker.size();
        if (after >= sql.size() || !isNameCharacter(sql.at(after)))
            return true;
    }
    return false;
}

} // namespace

SqlCondition &SqlCondition::operator+=(const SqlCondition &other)
{
    sql += other.sql;
    for (auto it = other.params.cbegin(); it != other.params.cend(); ++it)
        params.insert(it.key(), it.value());
    return *this;
}

QVariantMap paramsUsedBy(const QString &sql, const QVariantMap &params)
{
    QVariantMap used;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        if (usesName(sql, it.key()))
            used.insert(it.key(), it.value());
    return used;
}
