#pragma once

#include <QString>

class CourtTable;

// How a product row's court code stands against the court's table: the relation grids paint
// missing and unknown codes apart, and the current cell red.
enum class CourtCodeState { Known, Missing, Unknown };

namespace court_code
{

// Nothing but blanks, dots and mask blanks: " . .  .  ." is an empty masked code.
bool isBlank(const QString &code);

// Missing when blank; Unknown when the table is loaded and the code's digits are not one of
// its codes; Known otherwise (nothing is checked without a table).
CourtCodeState stateOf(const QString &code, const CourtTable &table);
// The same for a lookup the caller made (the sub-elements are found by two fields).
CourtCodeState stateOf(bool blank, bool tableLoaded, bool found);

} // namespace court_code
