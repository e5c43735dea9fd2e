#pragma once

#include "core/decimal.h"

#include <QVariant>

// Exact arithmetic on report values. Reports add money of any scale and also receive
// integers and floating columns; everything is brought to Decimal here so that totals,
// balances and formatting never pass through binary floating point.
namespace report_decimal {

// Decimal, integer, floating (rounded to 6 places) or numeric text; false through ok
// for anything else (null, dates, words).
Decimal fromVariant(const QVariant &value, bool *ok = nullptr);

} // namespace report_decimal
