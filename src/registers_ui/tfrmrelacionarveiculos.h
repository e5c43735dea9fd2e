#pragma once

#include "registers_ui/relation_grid_form.h"

// Which active vehicles are sent to the court (VEICULO.EXP_TCE) and the court number of the
// budget unit using each (VEICULO.CODAUDESP), picked with F2 among the related units.
class TFrmRelacionarVeiculos : public RelationGridForm
{
    Q_OBJECT

public:
    explicit TFrmRelacionarVeiculos(DbConnection &conexao, QWidget *parent = nullptr);

    void F2Pressed() override;
};
