#pragma once

class Tdm;

// Data corrections made at every start, each statement under automatic commit: authorisers
// with an empty-text unit get a null unit (the monthly files cannot compare an empty text
// with a unit's court code), and the court codes still kept in the older column BALCO_TCE
// of the budget and revenue lines move to COD_TCE, table by table, only while no line of
// that table holds a code in COD_TCE.
namespace startup_fixups {

void run(Tdm &module);

// Moves BALCO_TCE to COD_TCE in `table` (DESDIS or RECDIS) when no line holds a court code;
// true when it moved.
bool moveOlderCourtCodes(Tdm &module, const char *table);

} // namespace startup_fixups
