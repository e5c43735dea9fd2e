#pragma once

#include "annexes/annex_report.h"

// Annex VII, the cash book ("DEMONSTRATIVO DA CONTA CAIXA"): every cash and bank movement
// of the period in date order, numbered, with the book's debit (the movement's CREDI), its
// credit (DEBIT) and the running balance from the balance before the period; the summary
// shows the balance at the period's end.
class AnnexVII : public AnnexReport
{
public:
    struct Options
    {
        bool cashOnly = false; // "Só caixas": ledger account 3111... or bank "000"
    };

    AnnexVII() = default;
    explicit AnnexVII(const Options &options) : m_options(options) {}

    Frame frame() const override;
    QVector<AnnexQuery> queries(const AnnexRequest &request) const override;
    AnnexContent build(QVector<ReportData> results, const AnnexRequest &request) const override;
    void addBands(ReportDefinition &definition, double width) const override;
    bool setOption(const QString &name, const QString &value) override;
    QStringList optionHelp() const override;

    // The accounts a movement may stand on, as a condition on ORDCAI O.
    SqlCondition accountCondition(const AnnexRequest &request) const;

private:
    Options m_options;
};
