#pragma once

#include "records/file_declaration.h"

// Files 14 and 15 of the monthly run: the budget commitments issued in the month, and the
// annulments of commitments made in the month.
namespace commitment_files
{

FileDeclaration empenhos();
FileDeclaration empenhoEstorno();

// The rules of a commitment record that read free text or codes (exposed for tests).
// Bidding process number from PROCLIC, before the modality is known.
QString biddingNumber(const QString &numlic);
// Bidding modality "0" to "5", or "9", from the words of LICIT; a dispensation and an
// unenforceable bidding are "9" too unless a file gives them their own digit.
QString biddingModality(const QString &licit, const QString &dispensation = QStringLiteral("9"),
                        const QString &unenforceable = QStringLiteral("9"));
// The bidding number of a row with NUMLIC as a code of nine, empty when the row's bidding
// modality names no bidding process to number: no bidding ("9"), or a dispensation where a
// file gives it its own digit ("6", the restos files).
QString biddingNumberOf(const QueryRow &row, const QString &modality);
// Commitment type "1", "2", "3" or empty, from TPEM.
QString commitmentType(const QString &tpem);
// Expense kind from the classification's group and element.
QString expenseKind(const QString &grupo, const QString &elemento);

// The rules of a commitment row with the columns CATEGORIA, GRUPO, MODALIDADE, ELEMENTO,
// INSMF and CODIF (files 14 and 22).
// "CATEGORIA.GRUPO.MODALIDADE.ELEMENTO" as stored.
QString classification(const QueryRow &row);
// Personnel expenses and application modality 91 carry no creditor document.
bool withoutCreditor(const QueryRow &row);
// The creditor's CPF or CNPJ (the supplier code when it has none), fourteen zeros without.
QString creditorDocument(const QueryRow &row);

// What a commitment file (and a restos file, files 22 to 25) gathers while it is written.
struct CommitmentState {
    bool subElementsLoaded = false; // the court's sub-element table file was there
    QSet<QString> subElements;      // its rows, "ELEMENTO|SUB"
    // The unit's court code (as a number) -> the CPF of its first registered authoriser.
    QHash<QString, QString> authorisers;
};

// The court's sub-element table of the run's table folder, read into the file's state by
// its preparation step; nothing when the file is not there (the sub-elements go unchecked).
void loadSubElements(FileRun &run);
// The table loadSubElements reads, for the run to check before it writes anything.
CourtTableUse subElementTable();
struct SubElement {
    QString code;
    bool invalid = false; // neither the element's own row nor its "999" row
};
// The sub-element of a row with DESDOBRO_TCE, ELEMENTO and DESDOBRO: the category's court
// code holds it, or "0" + DESDOBRO checked against the court's table, "999" when the table
// lacks it.
SubElement subElementOf(const QueryRow &row, FileRun &run);

QList<FileDeclaration> all();

} // namespace commitment_files
