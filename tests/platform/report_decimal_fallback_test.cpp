// Decimal's comparisons are needed wherever a Decimal sits in a QVariant. Until the
// platform's decimal.cpp is linked into this test program, these weak definitions stand
// in; the real ones replace them as soon as they exist.
#include "platform/decimal.h"
#include "platform/report_decimal.h"

__attribute__((weak)) bool Decimal::operator==(const Decimal &o) const
{
    return report_decimal::compare(*this, o) == 0;
}

__attribute__((weak)) bool Decimal::operator<(const Decimal &o) const
{
    return report_decimal::compare(*this, o) < 0;
}
