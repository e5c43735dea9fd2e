#pragma once

#include "records/file_declaration.h"

// Files 16 to 18 of the monthly run: the liquidations, payments and withholdings of the
// month on budgetary commitments of the year (restos a pagar have files of their own).
namespace payment_files
{

FileDeclaration liquidacao();
FileDeclaration pagamentos();
FileDeclaration retencao();

QList<FileDeclaration> all();

} // namespace payment_files
