#include "registers/like_terms.h"

#include <QStringList>

SqlCondition likeTerms(const QString &field, const QString &text, const QString &prefix)
{
    QStringList parts = text.split(';');
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        parts[i] = parts[i].trimmed();

    SqlCondition result;
    QStringList conditions;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        const QString name = prefix + QString::number(i);
        // The cast gives the parameter room for a pattern longer than the column. The
        // database upper-cases both sides, so accented letters compare the way it stores
        // them ("josé" finds "JOSÉ" whatever the engine's upper-casing of accents).
        conditions << QStringLiteral(" (Upper(%1) like Upper(cast(:%2 as varchar(255))))")
                          .arg(field, name);
        result.params.insert(name, i == 0 ? part + '%' : '%' + part + '%');
    }
    result.sql = conditions.join(QStringLiteral(" AND "));
    return result;
}
