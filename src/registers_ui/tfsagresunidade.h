#pragma once

#include "registers_ui/relation_grid_form.h"

// The court's number of each budget unit in use in the fiscal year
// (TABUNIDADE.CODAUDESP), typed in the grid.
class TFSagresUnidade : public RelationGridForm
{
    Q_OBJECT

public:
    explicit TFSagresUnidade(DbConnection &conexao, QWidget *parent = nullptr);

    void FormShow() override;
};
