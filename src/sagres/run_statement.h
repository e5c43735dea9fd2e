#pragma once

#include "records/row_source.h"
#include "records/run_context.h"

// Builds a file's statement with the run's values bound by name: :DTINI and :DTFIM (the
// period), :EMPRESA (the entity of a run that is not consolidated). Only the names the
// text uses are bound (paramsUsedBy), so one helper serves every query.
namespace run_statement
{

SqlStatement bind(const QString &sql, const RunContext &context);

// " AND <alias>.EMPRESA = :EMPRESA" when the run is not consolidated, else empty.
QString entityCondition(const RunContext &context, const QString &column);

// "<joiner>(<column> >= :DTINI AND <column> <= :DTFIM)": the export-date window.
QString exportWindow(const QString &column, const QString &joiner = QStringLiteral(" AND "));

// The export-date window outside January, nothing in January: a later month sends only the
// rows whose export date falls in it.
QString windowAfterJanuary(const RunContext &context, const QString &column,
                           const QString &joiner = QStringLiteral(" AND "));

} // namespace run_statement
