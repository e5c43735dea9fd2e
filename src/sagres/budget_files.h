#pragma once

#include "records/file_declaration.h"

// Files 1 to 5 of the monthly run: the budget laws, budget units, programs, actions and
// initial appropriations of the fiscal year.
namespace budget_files
{

FileDeclaration orcamento();
FileDeclaration unidadeOrcamentaria();
FileDeclaration programas();
FileDeclaration acao();
FileDeclaration dotacao();

QList<FileDeclaration> all();

} // namespace budget_files
