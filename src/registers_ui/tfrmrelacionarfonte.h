#pragma once

#include "registers_ui/relation_grid_form.h"

// The court's funding source of each application link (VINCODIGO.VINCODIGO_TCE), typed or
// picked with F2 from the court's funding-source table.
class TFrmRelacionarFonte : public RelationGridForm
{
    Q_OBJECT

public:
    explicit TFrmRelacionarFonte(DbConnection &conexao, QWidget *parent = nullptr);

    void F2Pressed() override;
};
