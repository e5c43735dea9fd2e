#pragma once

#include "sagres/file_declaration.h"

// Files 14 and 15 of the monthly run: the budget commitments issued in the month, and the
// annulments of commitments made in the month.
namespace commitment_files
{

FileDeclaration empenhos();
FileDeclaration empenhoEstorno();

// The rules of a commitment record that read free text or codes (exposed for tests).
// Bidding process number from PROCLIC, before the modality is known.
QString biddingNumber(const QString &numlic);
// Bidding modality "0" to "5", or "9", from the words of LICIT.
QString biddingModality(const QString &licit);
// Commitment type "1", "2", "3" or empty, from TPEM.
QString commitmentType(const QString &tpem);
// Expense kind from the classification's group and element.
QString expenseKind(const QString &grupo, const QString &elemento);

QList<FileDeclaration> all();

} // namespace commitment_files
