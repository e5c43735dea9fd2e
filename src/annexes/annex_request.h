#pragma once

#include "core/month_period.h"
#include "database/sql_condition.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

struct AnnexQuery;

// What the municipal annex selector hands to every annex: the reference month of the fiscal
// year, the entity ("00" consolidated) and the application link (group and code, blank when
// not chosen), plus the texts the common header prints.
struct AnnexRequest
{
    int fiscalYear = 0;
    int month = 0;                      // 1 to 12
    QString codEmp = QStringLiteral("00");
    QString entityName;                 // the entity's name when one is chosen
    QString vinGrupo;                   // trimmed; empty = no link chosen
    QString vinCodigo;                  // trimmed
    QString resolution;                 // the data module's ResolucaoPI

    bool consolidated() const { return codEmp == QLatin1String("00"); }
    int entity() const { return codEmp.toInt(); }

    // The selector's period: the 2nd of January in January, the 1st otherwise, to the last
    // day of the month.
    QDate dtIni() const { return periodStart(fiscalYear, month); }
    QDate dtFim() const { return periodEnd(fiscalYear, month); }
    // The whole month, from the 1st (annexes that take the month itself).
    QDate monthStart() const { return MonthPeriod::of(fiscalYear, month).first; }

    // The annexes' resolution title by fiscal year (the data module's ResolucaoPI).
    static QString resolutionTitle(int fiscalYear);

    static QDate periodStart(int year, int month);
    static QDate periodEnd(int year, int month);

    // "MARÇO": characters 6 to 15 of the month's item, in capitals.
    static QString monthName(int month);

    // "Referência : MARÇO DE 2012".
    QString referenceLine() const;
    // "Entidade: <name>" or "Entidade: Consolidado".
    QString entityLine() const;
    // "VINGRUPO = g VINCODIGO = c" when a group was chosen; empty otherwise (the line hidden).
    QString linkLine() const;

    // " AND <groupColumn> LIKE :VINGRUPO" and " AND <codeColumn> LIKE :VINCODIGO", each
    // only when the user chose it, with the prefixes as the parameters' values.
    SqlCondition linkCondition(const QString &groupColumn, const QString &codeColumn) const;
    // The same on <alias>.VINGRUPO and <alias>.VINCODIGO.
    SqlCondition linkCondition(const QString &alias) const;
    // " AND <alias>.EMPRESA = :EMPRESA" when an entity was chosen; empty otherwise.
    SqlCondition entityCondition(const QString &alias) const;

    // What a typed application link can mean, matched as the annexes match it (group and
    // code each a prefix): the groups beginning with group, or the links of such groups whose
    // code begins with code. No row: no such group or link.
    static AnnexQuery groupsLike(const QString &group);
    static AnnexQuery linksLike(const QString &group, const QString &code);
};
