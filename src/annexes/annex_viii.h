#pragma once

#include "annexes/annex_report.h"

// Annex VIII, the commitments issued in the month ("RELAÇÃO DE EMPENHOS EMITIDOS"): the
// commitments of types OR, ES and GL issued in the month and the annulments of such
// commitments issued in the month, in number order, each with its value, what was paid on
// it in the month and what is left to pay.
class AnnexVIII : public AnnexReport
{
public:
    struct Options
    {
        bool hideAnnulments = false; // the answer "Sim" to hiding the annulments (-)
    };

    static inline const QString kQuestion =
        QStringLiteral("Deseja ocultar os Empenhos de Cancelamento (-) ?");

    AnnexVIII() = default;
    explicit AnnexVIII(const Options &options) : m_options(options) {}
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
