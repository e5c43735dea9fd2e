#pragma once

#include "registers_ui/relation_grid_form.h"

// The court's number of each accounting entity (TABEMPRESA.CODAUDESP), typed in the grid.
class TFSagreEntidade : public RelationGridForm
{
    Q_OBJECT

public:
    explicit TFSagreEntidade(DbConnection &conexao, QWidget *parent = nullptr);
};
