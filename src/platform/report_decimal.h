#pragma once

#include "platform/decimal.h"

#include <QVariant>

// Exact arithmetic on report values. Reports add money of any scale and also receive
// integers and floating columns; everything is brought to Decimal here so that totals,
// balances and formatting never pass through binary floating point.
namespace report_decimal {

// Decimal, integer, floating (rounded to 6 places) or numeric text; false through ok
// for anything else (null, dates, words).
Decimal fromVariant(const QVariant &value, bool *ok = nullptr);

// The value with another scale, rounded half away from zero when digits are lost.
Decimal rescaled(const Decimal &value, int scale);
Decimal add(const Decimal &a, const Decimal &b);
Decimal subtract(const Decimal &a, const Decimal &b);
// -1, 0 or 1.
int compare(const Decimal &a, const Decimal &b);

} // namespace report_decimal
