#pragma once

#include "annexes/annex_report.h"

// Annex VI, the expense execution ("DEMONSTRATIVO DA EXECUÇÃO DA DESPESA ORÇAMENTÁRIA"):
// one line per budget line with a functional classification, grouped by budget unit, with
// the credit available before the month, the month's budget changes, the commitments and
// annulments of the month and up to it, the credit left, the payments and what is still to
// pay; totals per unit and overall.
class AnnexVI : public AnnexReport
{
public:
    // The amount columns, in print order.
    static const QStringList &amountFields();

    Frame frame() const override;
    QVector<AnnexQuery> queries(const AnnexRequest &request) const override;
    AnnexContent build(QVector<ReportData> results, const AnnexRequest &request) const override;
    void addBands(ReportDefinition &definition, double width) const override;
};
