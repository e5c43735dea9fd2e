#pragma once

#include "registers_ui/export_date_grid_form.h"

// The export reference date of each bank account (DESCON), written by entity and account;
// "Filtrar" shows the accounts that contain the typed text, of one entity or of all.
class TfrmContaCorrentePI : public ExportDateGridForm
{
    Q_OBJECT

public:
    explicit TfrmContaCorrentePI(DbConnection &conexao, QWidget *parent = nullptr);

    void FormShow() override;

protected:
    void BitAplicarClick() override;
};
