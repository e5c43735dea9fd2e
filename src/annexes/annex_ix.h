#pragma once

#include "annexes/annex_report.h"

// Annex IX, the payments made in the month ("RELAÇÃO DE PAGAMENTOS REALIZADOS"), read from
// the payment allocations: one line per commitment, payment date, account, document,
// process and creditor, with the amount paid and the discounts.
class AnnexIX : public AnnexReport
{
public:
    struct Options
    {
        bool budgetary = true;       // "ORÇAMENTÁRIA"
        bool extraBudgetary = false; // "EXTRA-ORÇAMENTÁRIA"
    };

    static inline const QString kUnallocatedWarning =
        QStringLiteral("Foram encontrados alguns pagamentos sem especificação do empenho!\r"
                       "Entre no módulo contas, no menu \"Conta Corrente\" - \"6-Ordem de "
                       "pagamento\" - \"6-Efetuar Rateio dos cheques p/ empenhos\"!");

    AnnexIX() = default;
    explicit AnnexIX(const Options &options) : m_options(options) {}
    void setOptions(const Options &options) { m_options = options; }

    Frame frame() const override;
    QVector<AnnexQuery> queries(const AnnexRequest &request) const override;
    AnnexContent build(QVector<ReportData> results, const AnnexRequest &request) const override;
    void addBands(ReportDefinition &definition, double width) const override;
    bool setOption(const QString &name, const QString &value) override;
    QStringList optionHelp() const override;

    // The kind line of the header: "ORÇAMENTÁRIA", "EXTRA ORÇAMENTÁRIA" or empty (both).
    QString kindText() const;
    // Instalments paid in the month that no allocation row covers (all entities and links).
    static AnnexQuery unallocatedQuery(const AnnexRequest &request);
    static bool hasUnallocatedPayments(DbConnection &connection, const AnnexRequest &request);

private:
    Options m_options;
};
