#include "annexes/annex_request.h"

#include "core/month_list.h"

QString AnnexRequest::resolutionTitle(int fiscalYear)
{
    return fiscalYear >= 2010 ? QStringLiteral("Anexos - Resolução nº 905/2009")
                              : QStringLiteral("Anexos - Resolução nº 1.605/2007");
}

QDate AnnexRequest::periodStart(int year, int month)
{
    return QDate(year, month, month == 1 ? 2 : 1);
}

QDate AnnexRequest::periodEnd(int year, int month)
{
    const QDate first(year, month, 1);
    return QDate(year, month, first.daysInMonth());
}

QString AnnexRequest::monthName(int month)
{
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

void AnnexRequest::appendLinkCondition(QString &where, QVariantMap &params,
                                       const QString &alias) const
{
    // The prefix is one character longer than the column: the parameter gets a width of
    // its own instead of the column's.
    if (!vinGrupo.isEmpty()) {
        where += QStringLiteral(" AND %1.VINGRUPO LIKE CAST(:VINGRUPO AS VARCHAR(10))").arg(alias);
        params.insert(QStringLiteral("VINGRUPO"), vinGrupo + QLatin1Char('%'));
    }
    if (!vinCodigo.isEmpty()) {
        where += QStringLiteral(" AND %1.VINCODIGO LIKE CAST(:VINCODIGO AS VARCHAR(10))").arg(alias);
        params.insert(QStringLiteral("VINCODIGO"), vinCodigo + QLatin1Char('%'));
    }
}

void AnnexRequest::appendEntityCondition(QString &where, QVariantMap &params,
                                         const QString &alias) const
{
    if (consolidated())
        return;
    where += QStringLiteral(" AND %1.EMPRESA = :EMPRESA").arg(alias);
    params.insert(QStringLiteral("EMPRESA"), entity());
}
