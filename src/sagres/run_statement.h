#pragma once

#include "records/row_source.h"
#include "records/run_context.h"

// Builds a file's statement with the run's values bound by name: :DTINI and :DTFIM (the
// period), :DTSEGUINTE (the day after the period, for timestamp columns), :EMPRESA (the
// entity of a run that is not consolidated). Only the names the text uses are bound
// (paramsUsedBy), so one helper serves every query.
namespace run_statement
{

SqlStatement bind(const QString &sql, const RunContext &context);

// " AND <alias>.EMPRESA = :EMPRESA" when the run is not consolidated, else empty.
QString entityCondition(const RunContext &context, const QString &column);

// "<joiner>(<column> >= :DTINI AND <column> <= :DTFIM)": the export-date window.
QString exportWindow(const QString &column, const QString &joiner = QStringLiteral(" AND "));

// "<joiner>(<column> >= :DTINI AND <column> < :DTSEGUINTE)": the period for a timestamp
// column, whose last day runs up to midnight of the next (a commitment issued at 23:59:59 on
// the period's last day belongs to the period).
QString timestampPeriod(const QString &column, const QString &joiner = QStringLiteral(" AND "));

// The export-date window outside January, nothing in January: a later month sends only the
// rows whose export date falls in it.
QString windowAfterJanuary(const RunContext &context, const QString &column,
                           const QString &joiner = QStringLiteral(" AND "));

} // namespace run_statement
