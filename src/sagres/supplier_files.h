#pragma once

#include "records/file_declaration.h"

// Files 31 and 32 of the monthly run: the creditors of the year's commitments up to the
// end of the month, and the month's budget changes backed by excess revenue.
namespace supplier_files
{

FileDeclaration fornecedores();
FileDeclaration excessoArrecadacao();

// The person type of a supplier's document: "1" for the 11 digits of a CPF, "2" otherwise.
QString personType(const QString &insmf);

QList<FileDeclaration> all();

} // namespace supplier_files
