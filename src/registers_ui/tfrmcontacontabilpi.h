#pragma once

#include "registers_ui/export_date_grid_form.h"

// The export reference date, title and nature of each ledger account of each entity
// (CONPLA_KEBA); "Filtrar" shows the accounts whose CONTA (BALCO and the entity's two
// digits) begins with the typed text.
class TfrmContaContabilPI : public ExportDateGridForm
{
    Q_OBJECT

public:
    explicit TfrmContaContabilPI(DbConnection &conexao, QWidget *parent = nullptr);

protected:
    void BitAplicarClick() override;
};
