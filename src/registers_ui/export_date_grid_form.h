#pragma once

#include "registers_ui/relation_grid_form.h"

// The two grids of export reference dates (chart of accounts, bank accounts): the relation
// grid with a date field and "Alterar Todas", which puts that date on every row shown.
class ExportDateGridForm : public RelationGridForm
{
    Q_OBJECT

public:
    // "Alterar Todas": the date of edData on every row the list shows (nothing saved).
    void BitAlterarClick();

    QLineEdit *edData;
    QPushButton *BitAlterar;

protected:
    ExportDateGridForm(DbConnection &conexao, RelationSpec spec, const Options &options,
                       QWidget *parent);
};
