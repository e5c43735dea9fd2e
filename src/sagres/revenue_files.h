#pragma once

#include "records/file_declaration.h"

// Files 19 to 21 of the monthly run: the budget revenue received in the month per revenue
// code, and the extra-budgetary receipts and payments of the month per ledger account and
// entity.
namespace revenue_files
{

FileDeclaration receitaOrcamentaria();
FileDeclaration receitaExtra();
FileDeclaration despesaExtra();

QList<FileDeclaration> all();

} // namespace revenue_files
