#pragma once

#include <QDate>
#include <QString>

class DbConnection;

// The budget units in use in the fiscal year: units of the year's budget lines, units of
// commitments by their previous unit code, and units of commitments still unpaid at the
// start of the year (procedure CALCULA_APAGAR, parameter :INICIO). Columns: the first
// column that orders them, UNIDADE (the court code CODAUDESP, NULL when the unit has none),
// NOME and CODLO (the product's unit code).
namespace units_in_use
{

// One row per product unit in use, as the court-code relation of the units lists them: the
// commitments by their previous unit code count only when their budget line belongs to an
// entity (as the generator's check of the units takes them). keepUnpaidWithoutUnit keeps
// the unpaid commitments whose unit is missing (with an empty unit); condition, when
// given, is added with AND to each part and may use named parameters.
QString sql(bool keepUnpaidWithoutUnit, const QString &condition = QString());

// The units as the court knows them, offered by the unit search and registered by the
// fill-all action of the managers and authorisers: product units that share a court code
// and a name are listed once; CODLO is given only for a unit without a court code.
QString sqlByCourtCode(bool keepUnpaidWithoutUnit, const QString &condition = QString());

// 1 January of the fiscal year of the client record (CADCLI.MEXER); invalid without one.
QDate inicioDoExercicio(DbConnection &connection);

} // namespace units_in_use
