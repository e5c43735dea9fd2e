/*
 * An entity relation grid, defined entirely by relation_specs::entidades.
 */
#include "registers_ui/tfsagreentidade.h"

#include "registers/relation_specs.h"

TFSagreEntidade::TFSagreEntidade(DbConnection &conexao, QWidget *parent)
    : RelationGridForm(conexao, relation_specs::entidades(), {}, parent)
{
}
