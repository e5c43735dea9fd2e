#pragma once

#include "annexes/annex_report.h"

// Annex V, the revenue execution ("DEMONSTRATIVO DA EXECUÇÃO DA RECEITA ORÇAMENTÁRIA"):
// per level of the revenue classification (the product's RECEITA_NIVEL, seven levels), the
// updated forecast, the revenue of the month and up to it, and the difference above or
// below the forecast, with the totals of the whole revenue.
class AnnexV : public AnnexReport
{
public:
    Frame frame() const override;
    QVector<AnnexQuery> queries(const AnnexRequest &request) const override;
    AnnexContent build(QVector<ReportData> results, const AnnexRequest &request) const override;
    void addBands(ReportDefinition &definition, double width) const override;
};
