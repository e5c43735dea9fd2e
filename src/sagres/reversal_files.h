#pragma once

#include "records/file_declaration.h"

// Files 33 to 37 of the monthly run: reversals of liquidations and payments, of the year's
// commitments and of restos a pagar (budget lines of ledger accounts 3211...), and the
// month's liquidations of restos a pagar with their invoice.
namespace reversal_files
{

FileDeclaration liquidacaoRestoEstorno();
FileDeclaration pagamentoEstorno();
FileDeclaration liquidacaoEstorno();
FileDeclaration liquidacaoResto();
FileDeclaration pagamentoRestoEstorno();

QList<FileDeclaration> all();

} // namespace reversal_files
