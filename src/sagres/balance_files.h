#pragma once

#include "records/file_declaration.h"

// Files 26 to 28 of the monthly run: the bank reconciliation items of the month, the
// opening balance of every bank and cash account and the balances at the month's end.
// Cash accounts (ledger account 3111...) go under the account number "000000000000".
namespace balance_files
{

FileDeclaration conciliacaoBancaria();
FileDeclaration saldoInicial();
FileDeclaration saldoMensal();

QList<FileDeclaration> all();

} // namespace balance_files
