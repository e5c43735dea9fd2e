#pragma once

#include "database/court_table.h"
#include "registers/court_code_state.h"
#include "registers/relation_definition.h"
#include "widgets/entity_combo_box.h"

#include <QDialog>
#include <QString>
#include <QVariant>

class CachedDataset;
class DbConnection;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QVBoxLayout;
class RelationGridModel;

// The form most relations share: a title strip (optionally with an entity combo, a text
// filter and "Filtrar"), a grid of the relation's rows in the register colours with the
// court-code column painted by its state and per-column editors, F2 opening the code
// picker, a status strip with the court's description of the current code, and "Salvar"
// (the registers' save routine: one transaction, rolled back and reported on any error,
// the edits kept) and "&Voltar" (everything unsaved dropped). Each relation is a
// RelationDefinition plus its own rules in a subclass.
class RelationGridForm : public QDialog
{
    Q_OBJECT

public:
    struct Options {
        bool entityCombo = false; // cboEnt and BitAplicar "Filtrar"
        bool textFilter = false;  // edConta, whose Enter runs "Filtrar"
        bool statusStrip = false; // lblTitulo2 after "TCE-PI: "
    };

    ~RelationGridForm() override;

    DbConnection &conexao() const { return m_conexao; }
    const RelationDefinition &definition() const { return m_definition; }
    CachedDataset *dataset() const { return m_dataset; }
    RelationGridModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    const CourtTable &courtTable() const { return m_court; }
    // The folder of the court's tables; empty: the product's table folder.
    void setTableFolder(const QString &folder) { m_folder = folder; }
    QString tableFolder() const;

    // Loads the rows (and the court table); runs once, when the form is first shown.
    virtual void FormShow();
    // "Salvar": true when everything was written and committed.
    virtual bool btnOKClick();
    // "&Voltar": drops every unsaved change and closes.
    void btncancelarClick();
    // F2 in the grid.
    virtual void F2Pressed() {}
    // Rows shown whose code is missing or unknown, and the whole state of one.
    CourtCodeState codeStateAt(int viewRow) const;
    // The entity chosen in cboEnt: 0 for "00 - CONSOLIDADO", -1 without a choice.
    int entidadeEscolhida() const;

    QLabel *pNome;
    EntityComboBox *cboEnt = nullptr;
    QLineEdit *edConta = nullptr;
    QPushButton *BitAplicar = nullptr;
    QLabel *lblTitulo2 = nullptr;
    QToolButton *spHelp = nullptr;
    QPushButton *btnOK;
    QPushButton *btncancelar;

protected:
    RelationGridForm(DbConnection &conexao, RelationDefinition definition, const Options &options,
                     QWidget *parent);

    QVBoxLayout *body() const { return m_body; }
    QHBoxLayout *titleStrip() const { return m_titleStrip; }

    // The state of a row's court code; by default the definition's code field against its table.
    virtual CourtCodeState stateOfRow(int viewRow) const;
    // The status strip's text for the current row; by default 17 blanks and the court's
    // description of the code.
    virtual QString statusText() const;
    // "Filtrar" (BitAplicar); nothing by default.
    virtual void BitAplicarClick() {}

    // Loads the definition's court table (when it names one); a file that cannot be read is
    // reported and leaves the table unloaded.
    void loadCourtTable(const QString &file);
    // (Re)opens the dataset; false after reporting the error.
    bool abre();
    // Saves as "Salvar" does, with the definition's message on success.
    bool salva();
    // Puts a value into the current row (edit unless editing) and posts it.
    void setCurrentValue(const QString &field, const QVariant &value);
    // Fills cboEnt with "00 - CONSOLIDADO" and the entities ("01 - NAME", number as data);
    // false after reporting the error (the list is then not read either, so that a server
    // that cannot be reached is said once).
    bool fillEntities();
    void updateStatus();

    void showEvent(QShowEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DbConnection &m_conexao;
    RelationDefinition m_definition;
    CachedDataset *m_dataset;
    RelationGridModel *m_model;
    QTableView *m_grid;
    QVBoxLayout *m_body;
    QHBoxLayout *m_titleStrip;
    CourtTable m_court;
    QString m_folder;
    bool m_shown = false;
};
