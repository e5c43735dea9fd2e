#pragma once

#include "sagres/row_source.h"
#include "sagres/run_context.h"

// Builds a file's statement with the run's values bound by name: :DTINI and :DTFIM (the
// period), :EMPRESA (the entity of a run that is not consolidated). Only the names the
// text uses are bound, so one helper serves every query.
namespace run_statement
{

SqlStatement bind(const QString &sql, const RunContext &context);

// " AND <alias>.EMPRESA = :EMPRESA" when the run is not consolidated, else empty.
QString entityCondition(const RunContext &context, const QString &column);

// " AND (<column> >= :DTINI AND <column> <= :DTFIM)": the export-date window.
QString exportWindow(const QString &column);

} // namespace run_statement
