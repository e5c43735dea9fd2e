/*
 * Rescales a Decimal to a given number of decimals, and writes it as text with a comma in place of
 * the decimal point.
 */
#include "core/decimal.h"
#include "records/field_format.h"

namespace sagres
{

Decimal Arredonda(int decimals, const Decimal &value)
{
    return value.rescaled(decimals);
}

QString FormataDecimal(int decimals, const Decimal &value)
{
    QString text = value.rescaled(decimals).toString();
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

} // namespace sagres
