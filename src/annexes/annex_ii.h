#pragma once

#include "annexes/annex_report.h"

// Annex II, the stock flow of the warehouse ("DEMONSTRATIVO DO FLUXO DE ALMOXARIFADO"):
// per material and cost centre, the stock before the month, the month's entries and exits,
// the stock after them, the average and total cost of the entries.
class AnnexII : public AnnexReport
{
public:
    enum class Filter { Unit = 0, Entity = 1 }; // " Opções de Filtro "

    struct Options
    {
        Filter filter = Filter::Unit;
        QString unitCode; // DESTINO.COD; empty = every unit
        QString unitName; // printed in the unit line
    };

    AnnexII() = default;
    explicit AnnexII(const Options &options) : m_options(options) {}

    Frame frame() const override;
    QVector<AnnexQuery> queries(const AnnexRequest &request) const override;
    AnnexContent build(QVector<ReportData> results, const AnnexRequest &request) const override;
    void addBands(ReportDefinition &definition, double width) const override;
    bool setOption(const QString &name, const QString &value) override;
    // The unit's name, as the code edit and the lookup put it in the unit line.
    QString completeOptions(DbConnection &connection, const AnnexRequest &request) override;
    QStringList optionHelp() const override;

    // "UNIDADE/SETOR: <name>" for the unit filter with a name; empty otherwise.
    QString unitLine() const;
    // The average cost of an entry: value / quantity, four decimals, half away from zero.
    static Decimal averageCost(const Decimal &value, const Decimal &quantity);

private:
    // The unit or entity condition on CENTROCUSTO C and DESTINO T.
    SqlCondition filterCondition(const AnnexRequest &request) const;

    Options m_options;
};
