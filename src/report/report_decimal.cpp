/*
 * Turns report values into exact Decimals. A Decimal is returned unchanged, integer types become
 * whole units, floats are rounded to six decimal places, and text is read digit by digit. Any
 * other type sets ok to false.
 */
#include "report/report_decimal.h"

#include <cmath>

namespace report_decimal {

namespace {

Decimal fromText(QString text, bool *ok)
{
    // A comma counts as the decimal point: "-12,50" gives units -1250 with 2 decimal places.
    // "1.234,5" fails, because its fraction still holds a dot.
    text = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    const QString digits = whole + fraction;
    // Allowing at most 18 digits keeps toLongLong inside 64 bits.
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
    // ok is true unless a case falls through to the end or fromText clears it.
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
        // The 9e12 limit keeps d * 1e6 under about 9e18, within int64. For example, 1.5 becomes
        // 1500000 with 6 decimal places.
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

} // namespace report_decimal
