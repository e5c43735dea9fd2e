#pragma once

#include "records/file_declaration.h"

// Files 11 to 13 of the monthly run: the initial revenue forecast per revenue
// classification, the budget alterations posted in the month with the court's kind of
// alteration, and the decrees that authorised them.
namespace budget_update_files
{

FileDeclaration previsaoReceita();
FileDeclaration atualizacaoOrcamentaria();
FileDeclaration decretos();

// The court's kind of a group of alterations: its summed initial appropriation (zero or
// not), the product's entry kind IE and the sign of its summed value. Empty for an entry
// kind the court's table does not foresee.
QString alterationKind(bool withAppropriation, const QString &ie, int valueSign);

QList<FileDeclaration> all();

} // namespace budget_update_files
