/*
 * Turns report values of any kind into Decimal and adds, subtracts and compares them exactly. Each
 * operand is brought to the larger of the two scales as 64-bit integer units, and lowering a scale
 * rounds half away from zero.
 */
#include "platform/report_decimal.h"

#include <cmath>

namespace report_decimal {

namespace {

std::int64_t powerOfTen(int exponent)
{
    std::int64_t result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

// Parses signed text that uses a comma or a dot as separator. For example, " -1,50" gives units
// -150 at scale 2. The 18-digit cap keeps the units inside a 64-bit integer.
Decimal fromText(QString text, bool *ok)
{
    text = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    const QString digits = whole + fraction;
    // A second dot stays in the fraction and fails the digit check, so "1.2.3" is rejected, and so
    // is a bare sign, which leaves no digits.
    bool valid = !digits.isEmpty() && digits.size() <= 18 && fraction.size() <= 9;
    for (QChar c : digits)
        valid = valid && c.isDigit();
    if (ok)
        *ok = valid;
    if (!valid)
        return Decimal();
    const std::int64_t units = digits.toLongLong();
    return Decimal(negative ? -units : units, int(fraction.size()));
}

} // namespace

Decimal fromVariant(const QVariant &value, bool *ok)
{
    if (ok)
        *ok = true;
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Decimal(value.toLongLong(), 0);
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // The bound keeps d times 1e6 below about 9.2e18, the 64-bit limit, so llround cannot
        // overflow; larger or non-finite values fall through to failure.
        if (std::isfinite(d) && std::fabs(d) < 9e12)
            return Decimal(std::llround(d * 1e6), 6);
        break;
    }
    case QMetaType::QString:
        return fromText(value.toString(), ok);
    default:
        break;
    }
    if (ok)
        *ok = false;
    return Decimal();
}

Decimal rescaled(const Decimal &value, int scale)
{
    if (scale >= value.scale())
        return Decimal(value.units() * powerOfTen(scale - value.scale()), scale);
    const std::int64_t divisor = powerOfTen(value.scale() - scale);
    std::int64_t quotient = value.units() / divisor;
    const std::int64_t remainder = value.units() % divisor;
    // Example: 12.345 (units 12345, scale 3) to scale 2 gives quotient 1234 and remainder 5, and
    // 2*5 >= 10 rounds it to 1235; -12.345 gives -1235.
    if (2 * (remainder < 0 ? -remainder : remainder) >= divisor)
        quotient += value.units() < 0 ? -1 : 1;
    return Decimal(quotient, scale);
}

Decimal add(const Decimal &a, const Decimal &b)
{
    const int scale = std::max(a.scale(), b.scale());
    return Decimal(rescaled(a, scale).units() + rescaled(b, scale).units(), scale);
}

Decimal subtract(const Decimal &a, const Decimal &b)
{
    return add(a, Decimal(-b.units(), b.scale()));
}

int compare(const Decimal &a, const Decimal &b)
{
    const std::int64_t d = subtract(a, b).units();
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

} // namespace report_decimal
