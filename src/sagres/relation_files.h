#pragma once

#include "records/file_declaration.h"

// Files 8 to 10 of the monthly run: how the product's budget revenue classifications and
// extra-budgetary revenue and expense lines relate to the court's codes. Each stops the
// whole run when a line marked for export has no court code at all, naming the relation
// menu to use; codes that do not stand in the court's table are logged.
namespace relation_files
{

FileDeclaration relacionamentoReceitaOrcamentaria();
FileDeclaration relacionamentoReceitaExtra();
FileDeclaration relacionamentoDespesaExtra();

// The message that stops the run at each file.
extern const QString kMissingBudgetRevenue;
extern const QString kMissingExtraRevenue;
extern const QString kMissingExtraExpense;

QList<FileDeclaration> all();

} // namespace relation_files
