#pragma once

#include "records/row_source.h"
#include "records/run_context.h"

// The revenue of the product's classification procedure (RECEITA_NIVEL for the run's
// period), summed per level-6 code in the program from the run's kept rows: the procedure
// is executed once per run however many files read it.
namespace revenue_levels
{

struct Sums {
    QString valueColumn;      // the procedure's column summed: "MES", "ORCADA_INICIAL"
    QString sumName;          // the column of the rows: "VAREC", "TOTOR"
    bool withCode = false;    // only rows with a level-6 code
    bool budgetOnly = false;  // only the lines whose RECDIS.EXTRA is 'N'
};

// One row per level-6 code (its first ten characters, "CODRE") in the code's order, with the
// sum of the procedure rows whose value is set and not zero, whose budget line (RECDIS, by
// FICHA) exists and belongs to the run's entity.
SqlStatement levelSixSums(const RunContext &context, const Sums &sums);

// File 8: one row per level-6 code, court code and entity of the lines (N6, COD_TCE, CONTAB,
// EXP_TCE, EMPRESA, NOME6), each with FALTANTES, the count of the lines marked for export
// without a court code; a group whose forecast and revenue are both zero is left out unless
// that count is above zero. In the order of code, entity (none first) and court code.
SqlStatement relatedCodes(const RunContext &context);

// File 6: the ledger account each level-6 code of a line marked for export points to ("111",
// the code's first digit, "0", its second), with the line's entity: "|111101:1|111102:3|".
QString exportedAccounts(const RunContext &context, RowSource &tables,
                         ProcedureStore &procedures);

} // namespace revenue_levels
