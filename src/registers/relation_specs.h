#pragma once

#include "registers/relation_spec.h"

class CourtTable;

// The relations of the product's codes to the court's, each as the grid form shows and
// writes it. Their own rules live in their forms and in relation_lines.
namespace relation_specs
{

// TABEMPRESA.CODAUDESP, the court's number of each entity; an update also requires the
// court number read to be unchanged in the database.
RelationSpec entidades();
// TABUNIDADE.CODAUDESP of the budget units in use in the fiscal year (parameter :INICIO,
// 1 January of the year), found through a subquery.
RelationSpec unidades();
// VINCODIGO.VINCODIGO_TCE, the court's funding source of each application link.
RelationSpec fontes();
// TABCATEC.COD_TCE of the categories the commitments use, written by the key CATEC; the
// description NDESDO_TCE is looked up in the sub-element table the pointer shows (which
// must outlive the dataset).
RelationSpec categorias(const CourtTable *subElements);
// VEICULO.EXP_TCE and VEICULO.CODAUDESP of the active vehicles.
RelationSpec veiculos();

// The sub-element of a category's court code "3.3.90.39.001": characters 11 to 13.
QString subElementoDe(const QString &codTce);
// The court's description of a category's court code; empty when blank or not found.
QString descricaoCategoria(const CourtTable &subElements, const QString &elemento,
                           const QString &codTce);

} // namespace relation_specs
