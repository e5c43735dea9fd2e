/*
 * Turns a request's month, entity and link choices into the dates, header texts and SQL pieces
 * every annex shares. The period and month-name helpers are static, so they work without a
 * request. The condition builders return pieces that begin with " AND ", meant to follow a WHERE,
 * each carrying its named parameters with it. groupsLike and linksLike give existence queries that
 * match typed link values with the same prefix rule the conditions use.
 */
#include "annexes/annex_request.h"

#include "annexes/annex_query.h"
#include "core/month_list.h"
#include "core/month_period.h"

QString AnnexRequest::resolutionTitle(int fiscalYear)
{
    // Fiscal years from 2010 on get the first title; 2009, for example, gets the second.
    return fiscalYear >= 2010 ? QStringLiteral("Anexos - Resolução nº 905/2009")
                              : QStringLiteral("Anexos - Resolução nº 1.605/2007");
}

QDate AnnexRequest::periodStart(int year, int month)
{
    const QDate first = MonthPeriod::of(year, month).first;
    // Only January moves its start by a day: year 2012, month 1 gives 2 January 2012, while month
    // 3 gives 1 March 2012.
    return month == 1 ? first.addDays(1) : first;
}

QDate AnnexRequest::periodEnd(int year, int month)
{
    return MonthPeriod::of(year, month).last;
}

QString AnnexRequest::monthName(int month)
{
    // A month outside 1 to 12 yields an empty name instead of reading past the twelve items.
    if (month < 1 || month > 12)
        return QString();
    return monthListItems().at(month - 1).mid(5, 10).toUpper();
}

QString AnnexRequest::referenceLine() const
{
    return QStringLiteral("Referência : ") + monthName(month) + QStringLiteral(" DE ") +
           QString::number(fiscalYear);
}

QString AnnexRequest::entityLine() const
{
    return consolidated() ? QStringLiteral("Entidade: Consolidado")
                          : QStringLiteral("Entidade: ") + entityName.left(50).trimmed();
}

QString AnnexRequest::linkLine() const
{
    if (vinGrupo.isEmpty())
        return QString();
    return QStringLiteral("VINGRUPO = ") + vinGrupo + QStringLiteral(" VINCODIGO = ") + vinCodigo;
}

SqlCondition AnnexRequest::linkCondition(const QString &groupColumn,
                                         const QString &codeColumn) const
{
    // The prefix is one character longer than the column: the parameter gets a width of
    // its own instead of the column's.
    SqlCondition condition;
    // Each chosen value becomes a prefix pattern: a group "01" binds "01%", which matches "01" and
    // "0105". An empty value adds neither SQL nor a parameter, so with nothing chosen the
    // condition is empty.
    if (!vinGrupo.isEmpty()) {
        condition.sql +=
            QStringLiteral(" AND %1 LIKE CAST(:VINGRUPO AS VARCHAR(10))").arg(groupColumn);
        condition.params.insert(QStringLiteral("VINGRUPO"), vinGrupo + QLatin1Char('%'));
    }
    if (!vinCodigo.isEmpty()) {
        condition.sql +=
            QStringLiteral(" AND %1 LIKE CAST(:VINCODIGO AS VARCHAR(10))").arg(codeColumn);
        condition.params.insert(QStringLiteral("VINCODIGO"), vinCodigo + QLatin1Char('%'));
    }
    return condition;
}

SqlCondition AnnexRequest::linkCondition(const QString &alias) const
{
    return linkCondition(alias + QStringLiteral(".VINGRUPO"), alias + QStringLiteral(".VINCODIGO"));
}

SqlCondition AnnexRequest::entityCondition(const QString &alias) const
{
    if (consolidated())
        return {};
    // The entity code is bound as a number, so "07" binds 7.
    return {QStringLiteral(" AND %1.EMPRESA = :EMPRESA").arg(alias),
            {{QStringLiteral("EMPRESA"), entity()}}};
}

AnnexQuery AnnexRequest::groupsLike(const QString &group)
{
    return {QStringLiteral("SELECT 1 FROM VINGRUPO WHERE VINGRUPO LIKE CAST(:G AS VARCHAR(10))"),
            {{QStringLiteral("G"), group + QLatin1Char('%')}}};
}

AnnexQuery AnnexRequest::linksLike(const QString &group, const QString &code)
{
    return {QStringLiteral("SELECT 1 FROM VINCODIGO WHERE VINGRUPO LIKE CAST(:G AS VARCHAR(10)) "
                           "AND VINCODIGO LIKE CAST(:C AS VARCHAR(10))"),
            {{QStringLiteral("G"), group + QLatin1Char('%')},
             {QStringLiteral("C"), code + QLatin1Char('%')}}};
}
