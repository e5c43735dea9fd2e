#pragma once

#include "records/file_declaration.h"

// Files 22 to 25 of the monthly run: the restos a pagar (commitments of earlier years still
// open, recognised by their budget line's ledger account 3211...) inscribed at the start of
// the year, annulled, paid and withheld from in the month.
namespace restos_files
{

FileDeclaration restosInscritos();
FileDeclaration estornoRestos();
FileDeclaration pagamentosRestos();
FileDeclaration retencaoRestos();

// The bidding modality of a restos commitment's LICIT, one digit (a dispensation is "6"
// and an unenforceable bidding "8" here, unlike the commitments of the year).
QString biddingModality(const QString &licit);

QList<FileDeclaration> all();

} // namespace restos_files
