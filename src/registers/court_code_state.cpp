/*
 * Sorts a court code into missing, unknown or known, from whether it is blank and, when a table is
 * loaded, whether the table has it.
 */
#include "registers/court_code_state.h"

#include "database/court_table.h"

namespace court_code
{

bool isBlank(const QString &code)
{
    // An empty string passes the loop and counts as blank.
    for (const QChar c : code)
        if (c != QLatin1Char(' ') && c != QLatin1Char('.') && c != QLatin1Char('_'))
            return false;
    return true;
}

CourtCodeState stateOf(bool blank, bool tableLoaded, bool found)
{
    if (blank)
        return CourtCodeState::Missing;
    if (tableLoaded && !found)
        return CourtCodeState::Unknown;
    return CourtCodeState::Known;
}

CourtCodeState stateOf(const QString &code, const CourtTable &table)
{
    const bool blank = isBlank(code);
    // Blank codes are never looked up in the table.
    return stateOf(blank, table.isLoaded(), !blank && table.containsCode(code));
}

} // namespace court_code
