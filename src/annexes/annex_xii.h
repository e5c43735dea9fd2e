#pragma once

#include "annexes/annex_report.h"

// Annex XII, the restos a pagar ("RELAÇÃO DE RESTOS A PAGAR"): every commitment with an
// amount still to pay at the end of the month (the product's CALCULA_APAGAR), grouped by
// application link, with subtotals per link code and a grand total.
class AnnexXII : public AnnexReport
{
public:
    struct Options
    {
        // The answer "Sim": the restos of earlier years on extra-budgetary lines of ledger
        // account 3211... too.
        bool allYears = false;
    };

    static inline const QString kQuestion =
        QStringLiteral("Deseja Relacionar Todos os Empenhos Independente do Exercício ?");

    AnnexXII() = default;
    explicit AnnexXII(const Options &options) : m_options(options) {}
    void setOptions(const Options &options) { m_options = options; }

    Frame frame() const override;
    QVector<AnnexQuery> queries(const AnnexRequest &request) const override;
    AnnexContent build(QVector<ReportData> results, const AnnexRequest &request) const override;
    void addBands(ReportDefinition &definition, double width) const override;
    bool setOption(const QString &name, const QString &value) override;
    QStringList optionHelp() const override;

private:
    Options m_options;
};
