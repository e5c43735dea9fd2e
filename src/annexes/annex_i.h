#pragma once

#include "annexes/annex_report.h"

// Annex I, the bank reconciliation ("CONCILIAÇÃO BANCÁRIA") at the end of the month: per
// bank account, on its own page, the opening balance, the deposits accounted that the bank
// has still to credit, the cheques issued it has still to debit, each block with its total,
// and the closing balance, all from the product's procedure CONCILIACAO.
class AnnexI : public AnnexReport
{
public:
    struct Options
    {
        QString conta; // one bank account (trimmed); empty = every account
    };

    // The most characters of a bank account number, as the options form's edit takes them.
    static constexpr int kContaMaxLength = 12;

    static inline const QString kDeposits =
        QStringLiteral("Depósitos Contabilizados e não Creditados em Banco");
    static inline const QString kCheques =
        QStringLiteral("Cheques Emitidos e ainda não debitados pelo Banco");

    AnnexI() = default;
    explicit AnnexI(const Options &options) : m_options(options) {}
    void setOptions(const Options &options) { m_options = options; }

    Frame frame() const override;
    QVector<AnnexQuery> queries(const AnnexRequest &request) const override;
    AnnexContent build(QVector<ReportData> results, const AnnexRequest &request) const override;
    void addBands(ReportDefinition &definition, double width) const override;
    // "conta": an account of at most kContaMaxLength characters.
    bool setOption(const QString &name, const QString &value) override;
    QStringList optionHelp() const override;
    // An account the entity does not keep is refused, as the options form refuses it.
    QString completeOptions(DbConnection &connection, const AnnexRequest &request) override;

    // Whether the entity (or any entity when consolidated) keeps a bank account of this
    // number: the options form's check of a typed account.
    static bool accountExists(DbConnection &connection, const AnnexRequest &request,
                              const QString &conta);
    // The description of a row kind: the two labelled kinds, otherwise the number itself.
    static QString kindText(const QVariant &grupo);

private:
    Options m_options;
};
