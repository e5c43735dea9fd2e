#pragma once

#include "annexes/annex_report.h"

// Annex IV, the financial statement ("DEMONSTRATIVO FINANCEIRO"): receipts ("RECEITA") at
// the left and expenditure ("DESPESA") at the right, each a fixed catalogue of rows with the
// month's value and the value from the start of the year, and a total per side. The
// expenditure side counts payments or commitments, as the user answers.
class AnnexIV : public AnnexReport
{
public:
    struct Options
    {
        bool paid = false; // "&PAGA": payments; "&EMPENHADA": commitments
    };

    // The statements one row needs and how its values come from their results.
    struct Recipe
    {
        enum class Kind { None, Single, Monthly, Grouped };
        Kind kind = Kind::None;
        int monthQuery = -1;  // Single: the month's value (column monthColumn);
                              // Grouped: the sums by code start (CHAVE, MES, ATUAL)
        int yearQuery = -1;   // Single: the year's value (column yearColumn)
        QString monthColumn = QStringLiteral("VALOR");
        QString yearColumn = QStringLiteral("VALOR");
        QVector<QPair<int, int>> monthly; // Monthly: (query, sign) of per-month sums
        QStringList prefixes; // Grouped: the code starts the row adds
    };

    // One line of a side's catalogue.
    struct Line
    {
        QString code;
        QString title;
        bool title_ = false; // counts in the column total
        bool extra = false;  // counts in the "EXTRA-ORÇAMENTÁRIA" row
        Recipe recipe;
    };

    static inline const QString kQuestion =
        QStringLiteral("Considerar a parte da Despesa pela PAGA ou EMPENHADA ?");

    AnnexIV() = default;
    explicit AnnexIV(const Options &options) : m_options(options) {}

    Frame frame() const override;
    QVector<AnnexQuery> queries(const AnnexRequest &request) const override;
    AnnexContent build(QVector<ReportData> results, const AnnexRequest &request) const override;
    void addBands(ReportDefinition &definition, double width) const override;
    bool setOption(const QString &name, const QString &value) override;
    QStringList optionHelp() const override;

    // The two catalogues with their statements, for a request.
    struct Plan
    {
        QVector<AnnexQuery> queries;
        QVector<Line> receipts;
        QVector<Line> expenditure;
    };
    Plan plan(const AnnexRequest &request) const;

    // The rows of one side as built, before they are put side by side (fields TITULO,
    // EXTRA, BALCO, NOME_CONTA, VALOR2, VALOR3).
    static ReportData side(const QVector<Line> &lines, const QVector<ReportData> &results, int month);

private:
    Options m_options;
};
