#include "registers_ui/tfsagreentidade.h"

#include "registers/relation_definitions.h"

TFSagreEntidade::TFSagreEntidade(DbConnection &conexao, QWidget *parent)
    : RelationGridForm(conexao, relation_definitions::entidades(), {}, parent)
{
}
