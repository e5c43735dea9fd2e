#pragma once

#include "registers/unit_agents.h"
#include "registers_ui/record_editor_form.h"
#include "registers_ui/register_save.h"

#include <optional>

class DbDateEdit;
class DbLineEdit;
class QLabel;

// The register that ties a political agent to a budget unit for a period: the managers
// (TCEPI_GESTOR) and the expense authorisers (TCEPI_ORDENADOR) are twins of it that differ
// only in their texts, their table and how the fill-all action finds its units. The unit
// is always the unit's court code CODAUDESP, kept as text.
class UnitAgentRegister : public RecordEditorForm
{
    Q_OBJECT

public:
    // What tells the twins apart.
    struct Kind {
        QString objectName;
        QString caption;
        QString title;
        QString table;
        QString alias;
        QString notice; // the first line of the notice
        QString fillAllButton;
        QString fillAllQuestion;
        QString fillAllDone;
        QString deleteAllQuestion;
        QString helpTopic;
        bool fillAllKeepsUnitless; // fill-all keeps unpaid commitments whose unit is missing
    };

    const Kind &kind() const { return m_kind; }

    // The agent search: on OK the chosen agent, otherwise the agent fields emptied.
    void btnPastaClick();
    // The unit search: on OK the chosen unit, otherwise the unit fields emptied.
    void btnPasta1Click();
    // Registers the agent and period of the record being edited for every budget unit in
    // use, in one transaction; units without a court code are skipped and named.
    void btnPasta2Click();
    void BitExcluirTodosClick();
    // A typed agent code or unit code looked up when the edit is left.
    void DBEdit1Exit();
    void DBEdit2Exit();

    QLabel *PnTitulo;
    QPushButton *BitExcluirTodos;
    DbLineEdit *DBEdit1; // agent code
    QPushButton *btnPasta;
    QLabel *lblCPF;
    QLabel *lblNome;
    DbLineEdit *DBEdit2; // unit code
    QPushButton *btnPasta1;
    QLabel *lblNomeUnidade;
    DbDateEdit *DBDateEdit1; // start
    DbDateEdit *DBDateEdit2; // end
    QPushButton *btnPasta2;

protected:
    UnitAgentRegister(DbConnection &conexao, const Kind &kind, QWidget *parent);

    QString listQuery() const override;
    QWidget *firstEditControl() const override;
    bool podeSalvar() override;

private:
    // The start and end dates, whose end may not come before the start.
    register_save::Periodo periodo() const;
    // The record in insert or edit state, so lookups can write to it.
    bool editavel();
    void setValores(const QStringList &fields, const QVariantList &values);
    void mostraDescricoes();
    // The unit of the record with this key as the list read it; none when not listed.
    std::optional<unit_agents::Unit> unidadeGravada(int codigo) const;

    Kind m_kind;
};
