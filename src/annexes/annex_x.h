#pragma once

#include "annexes/annex_report.h"

// Annex X, the additional credits ("DEMOSNTRATIVO DOS CRÉDITOS ADICIONAIS"): one line per
// credit decree of the period with its law and, per source (annulment, excess revenue,
// surplus or credit operation, reallocation), the supplementary and the special or
// extraordinary credits it opened; the budget law's figures and the total supplemented
// under it. Each print first brings the budget lines' credit-kind flag ESPECIAL into line
// with their credit type, as the product expects, and every figure is read after that.
class AnnexX : public AnnexReport
{
public:
    static const QStringList &amountFields();
    // The four statements that bring ESPECIAL into line with CREDITO, in order.
    static const QStringList &flagUpdates();

    Frame frame() const override;
    void prepare(DbConnection &connection, const AnnexRequest &request) const override;
    QVector<AnnexQuery> queries(const AnnexRequest &request) const override;
    AnnexContent build(QVector<ReportData> results, const AnnexRequest &request) const override;
    void addBands(ReportDefinition &definition, double width) const override;
};
