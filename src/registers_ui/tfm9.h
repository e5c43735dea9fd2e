#pragma once

#include "registers/relation_lines.h"
#include "registers_ui/relation_grid_form.h"

class QAction;
class QTabWidget;

// The relation of revenue and expense lines to the court's codes, in the mode it is made
// with: budget revenue (08), extra-budgetary revenue (09) or extra-budgetary expense (10).
// Opening mode 08 fills and corrects the court codes and saves them; "Filtrar" narrows the
// list to an entity and, in modes 09 and 10, leaves out the ledger-account prefix kept in
// TCEPIPARAM.ini; F2 picks a court code; "Classificação Automática" (mode 08) relates the
// blank lines to the first court code of their classification.
class TFM9 : public RelationGridForm
{
    Q_OBJECT

public:
    TFM9(DbConnection &conexao, relation_lines::Mode mode, QWidget *parent = nullptr);

    relation_lines::Mode mode() const { return m_mode; }
    // TCEPIPARAM.ini; empty: the one in the year's data folder.
    void setParamsPath(const QString &path) { m_paramsPath = path; }

    void FormShow() override;
    void F2Pressed() override;
    void BitClassificarClick();
    // "Marcar Todos" / "Desmarcar Todos" (nothing saved), and the pop-up items (saved).
    void marcaTodos(bool marca, bool salvar);

    QTabWidget *PAGE;
    QPushButton *BitClassificar = nullptr;
    QLabel *lblCorrigido = nullptr;
    QPushButton *btnImportar;

protected:
    QString statusText() const override;
    void BitAplicarClick() override;

private:
    // Reopens the list with the filter (null: the opening list); false after an error.
    bool reabre(const relation_lines::Filter *filter);
    // Modes 09 and 10: lines without a court code make the list reopen and save.
    void salvaSeSemCodigo(const relation_lines::Filter *filter);

    relation_lines::Mode m_mode;
    relation_lines::ModeInfo m_info;
    QString m_paramsPath;
};
