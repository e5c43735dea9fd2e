#pragma once

#include "sagres/file_declaration.h"

#include <functional>

// Files 22 to 25 of the monthly run: the restos a pagar (commitments of earlier years still
// open, recognised by their budget line's ledger account 3211...) inscribed at the start of
// the year, annulled, paid and withheld from in the month.
namespace restos_files
{

// The court's sub-element table: whether it holds (element, sub-element). Absent when the
// table file is not in the table folder: the sub-elements are then sent unchecked.
using SubElementTable = std::function<bool(const QString &elemento, const QString &sub)>;

FileDeclaration restosInscritos();
FileDeclaration estornoRestos();
FileDeclaration pagamentosRestos();
FileDeclaration retencaoRestos();

// The bidding process number of a commitment's NUMLIC ("12/09" gives "000122009").
QString biddingNumber(const QString &numlic);
// The bidding modality of a commitment's LICIT, one digit.
QString biddingModality(const QString &licit);
// The sub-element a restos commitment is sent with, and whether it is invalid (neither the
// element's own row nor its "999" row in the court's table).
struct SubElement {
    QString sub;
    bool invalid = false;
};
SubElement subElementOf(const QString &desdobroTce, const QString &elemento,
                        const QString &desdobro, const SubElementTable &table);

QList<FileDeclaration> all();

} // namespace restos_files
