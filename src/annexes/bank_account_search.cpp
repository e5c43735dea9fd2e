/*
 * Builds the parameterised selects over DESCON behind a bank-account lookup. all(), kinds() and
 * query() each start from the entity condition, where "00" or an empty code means no filter.
 * query() then adds one condition per filled search field and binds every typed value as a named
 * parameter. withConditions ANDs the conditions together. Both account lists are ordered by
 * resource, then account.
 */
#include "annexes/bank_account_search.h"

namespace
{

const QString kSelect = QStringLiteral("SELECT * FROM DESCON");

void add(QStringList &conditions, const QString &condition)
{
    conditions << condition;
}

QString entityCondition(const QString &codEmp, QVariantMap &params)
{
    // "00" or an empty code adds nothing. Any other code is bound as an integer under EMPRESA, so
    // "07" binds 7.
    if (codEmp == QLatin1String("00") || codEmp.isEmpty())
        return QString();
    params.insert(QStringLiteral("EMPRESA"), codEmp.toInt());
    return QStringLiteral("DESCON.EMPRESA = :EMPRESA");
}

// The name search: ";"-separated parts, the first starting the field and each further one
// contained in it, compared in capitals.
void addTerms(QStringList &conditions, QVariantMap &params, const QString &field,
              const QString &text, const QString &prefix)
{
    // Each part gets its own parameter, named prefix plus index, and the conditions are ANDed;
    // e.g. "12;ab" over CONTA binds CONTA0 = "12%" and CONTA1 = "%AB%". An empty part is skipped
    // but still uses up its index, so the names stay unique. Every part except the last is
    // trimmed.
    const QStringList parts = text.split(QLatin1Char(';'));
    for (int i = 0; i < parts.size(); ++i) {
        const QString part = i + 1 < parts.size() ? parts.at(i).trimmed() : parts.at(i);
        if (part.isEmpty())
            continue;
        const QString name = prefix + QString::number(i);
        params.insert(name, (i == 0 ? QString() : QStringLiteral("%")) + part.toUpper() +
                                QLatin1Char('%'));
        add(conditions, QStringLiteral("UPPER(%1) LIKE CAST(:%2 AS VARCHAR(100))").arg(field, name));
    }
}

AnnexQuery withConditions(const QStringList &conditions, const QVariantMap &params,
                          const QString &tail)
{
    QString sql = kSelect;
    // The WHERE is added only when some condition exists; the tail, here the ORDER BY, always goes
    // last.
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return {sql + tail, params};
}

} // namespace

AnnexQuery BankAccountSearch::all(const QString &codEmp)
{
    QVariantMap params;
    const QString entity = entityCondition(codEmp, params);
    return withConditions(entity.isEmpty() ? QStringList() : QStringList{entity}, params,
                          QStringLiteral(" ORDER BY DESCON.RECUR, DESCON.CONTA"));
}

AnnexQuery BankAccountSearch::kinds(const QString &codEmp)
{
    QVariantMap params;
    const QString entity = entityCondition(codEmp, params);
    // kinds() writes its own SQL because DISTINCT TIPO replaces the SELECT * of kSelect; it sets
    // no order.
    return {QStringLiteral("SELECT DISTINCT TIPO FROM DESCON") +
                (entity.isEmpty() ? QString() : QStringLiteral(" WHERE ") + entity),
            params};
}

AnnexQuery BankAccountSearch::query() const
{
    QStringList conditions;
    QVariantMap params;
    const QString entity = entityCondition(codEmp, params);
    if (!entity.isEmpty())
        add(conditions, entity);
    // A field that is blank after trimming adds no condition, while a filled one is searched as
    // typed.
    if (!conta.trimmed().isEmpty())
        addTerms(conditions, params, QStringLiteral("DESCON.CONTA"), conta, QStringLiteral("CONTA"));
    if (!recur.trimmed().isEmpty())
        addTerms(conditions, params, QStringLiteral("DESCON.RECUR"), recur, QStringLiteral("RECUR"));
    if (!banco.trimmed().isEmpty()) {
        params.insert(QStringLiteral("BANCO"), banco);
        add(conditions, QStringLiteral("DESCON.BANCO = CAST(:BANCO AS VARCHAR(20))"));
    }
    // The ticked kinds are ORed inside one parenthesised condition, so they widen each other while
    // still being ANDed with the other fields. An empty kind matches a null TIPO; e.g. {"", "X"}
    // gives (DESCON.TIPO IS NULL OR DESCON.TIPO = :TIPO1).
    QStringList kindConditions;
    for (int i = 0; i < tipos.size(); ++i) {
        if (tipos.at(i).isEmpty()) {
            kindConditions << QStringLiteral("DESCON.TIPO IS NULL");
            continue;
        }
        const QString name = QStringLiteral("TIPO%1").arg(i);
        params.insert(name, tipos.at(i));
        kindConditions << QStringLiteral("DESCON.TIPO = CAST(:%1 AS VARCHAR(20))").arg(name);
    }
    if (!kindConditions.isEmpty())
        add(conditions, QLatin1Char('(') + kindConditions.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    // A prefix match on the untrimmed text. For the link fields each blank becomes '_', LIKE's
    // one-character wildcard, so " 1" binds "_1%"; BALCO keeps its blanks.
    const auto prefix = [&](const QString &field, const QString &text, const QString &name,
                            bool blanksMatchAny) {
        if (text.trimmed().isEmpty())
            return;
        QString pattern = text;
        if (blanksMatchAny)
            pattern.replace(QLatin1Char(' '), QLatin1Char('_'));
        params.insert(name, pattern + QLatin1Char('%'));
        add(conditions, QStringLiteral("%1 LIKE CAST(:%2 AS VARCHAR(20))").arg(field, name));
    };
    prefix(QStringLiteral("DESCON.VINGRUPO"), vingrupo, QStringLiteral("VINGRUPO"), true);
    prefix(QStringLiteral("DESCON.VINCODIGO"), vincodigo, QStringLiteral("VINCODIGO"), true);
    prefix(QStringLiteral("DESCON.BALCO"), balco, QStringLiteral("BALCO"), false);
    return withConditions(conditions, params, QStringLiteral(" ORDER BY DESCON.RECUR, DESCON.CONTA"));
}
