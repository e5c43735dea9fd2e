#pragma once

#include "records/file_declaration.h"

// Files 29 and 30 of the monthly run: the month's journal entries with the accounts each
// moves, and the net amount of each account per entry.
namespace journal_files
{

FileDeclaration lancamentoContabil();
FileDeclaration lancamentoContabilItem();

// The history of an entry from the LIST of its accounts ("BALCO:EMPRESA;..."): "CONTAS: "
// followed by each account code (the cash line as 31110199) and ", ", in account order.
QString historyOf(const QString &accounts);

QList<FileDeclaration> all();

} // namespace journal_files
