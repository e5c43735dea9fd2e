#pragma once

#include "records/file_declaration.h"

// Files 6 and 7 of the monthly run: the ledger accounts the other files refer to, with
// their levels and parents in the account tree, and the register of bank accounts.
namespace chart_files
{

// Where an account stands in the account tree: its parent code and its level ("1" to
// "6"). Entity rows hang under their own account, consolidated rows (entity 0) under the
// four-character group; headings (codes ending in zeros) climb further up.
struct AccountLevel {
    QString parent;
    QString level;
};
AccountLevel levelOf(const QString &balco, int empresa);

// The cash account the court's own cash account is linked to; closes ElencoContas.txt.
inline const QString kCashAccount = QStringLiteral("31110199");

FileDeclaration elencoContas();
FileDeclaration cadastroContas();

QList<FileDeclaration> all();

} // namespace chart_files
