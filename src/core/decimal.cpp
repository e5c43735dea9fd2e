/*
 * Implements Decimal by widening both operands' units to 128 bits at the larger of their scales,
 * so sums, differences and comparisons across scales are exact. Results are narrowed back to 64
 * bits with saturation. Parsing builds its value in the same wide integer and counts the digits
 * after the separator as the scale. Rescaling rounds half away from zero. Qt conversions are
 * registered by a namespace-level initialiser, and registerMetaType reads the flag that
 * initialiser sets.
 */
#include "core/decimal.h"

#include <QMetaType>
#include <limits>

namespace {

using Wide = __int128;

// Returns 1 for an exponent of zero or below.
Wide power10(int exponent)
{
    Wide p = 1;
    for (int i = 0; i < exponent; ++i)
        p *= 10;
    return p;
}

// The units of value at a larger or equal scale, exact in 128 bits for comparisons.
Wide widened(const Decimal &value, int scale)
{
    // The caller passes a scale at least as large as the value's own; widened() cannot scale down.
    return Wide(value.units()) * power10(scale - value.scale());
}

std::int64_t narrowed(Wide value)
{
    // Money never comes near 9.2e18 units; saturating keeps a fault visible without UB.
    if (value > std::numeric_limits<std::int64_t>::max())
        return std::numeric_limits<std::int64_t>::max();
    if (value < std::numeric_limits<std::int64_t>::min())
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// Lets QVariant::toString() and toDouble() work on a Decimal value, as they do on numbers,
// and value<Decimal>() on a whole number.
bool registerConversions()
{
    qRegisterMetaType<Decimal>();
    QMetaType::registerConverter<Decimal, QString>(&Decimal::toString);
    QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
    // Whole numbers (a SUM or COUNT of integers) read as money stay exact.
    QMetaType::registerConverter<int, Decimal>([](int v) { return Decimal::fromInt(v); });
    QMetaType::registerConverter<qlonglong, Decimal>([](qlonglong v) { return Decimal::fromInt(v); });
    return true;
}

const bool conversionsRegistered = registerConversions();

}

void Decimal::registerMetaType()
{
    static const bool once = conversionsRegistered;
    (void)once;
}

Decimal Decimal::fromString(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    if (ok)
        *ok = false;
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        negative = t[i] == '-';
        ++i;
    }
    Wide units = 0;
    int scale = 0;
    int digits = 0;
    bool separator = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == '.' || c == ',') {
            if (separator)
                return {};
            separator = true;
        } else if (c >= '0' && c <= '9') {
            units = units * 10 + (c.unicode() - '0');
            ++digits;
            if (separator)
                ++scale;
            // The magnitude is kept within int64's maximum, so negating it at the end cannot
            // overflow. More than 18 decimals are refused.
            if (units > std::numeric_limits<std::int64_t>::max() || scale > 18)
                return {};
        } else {
            return {};
        }
    }
    // A lone sign or separator has no digits and is refused, as is an empty text. "5." and ".5"
    // are accepted; for example, "-0,01" gives units -1 at scale 2.
    if (digits == 0)
        return {};
    if (ok)
        *ok = true;
    return Decimal(static_cast<std::int64_t>(negative ? -units : units), scale);
}

Decimal Decimal::rescaled(int scale) const
{
    // A negative scale is treated as 0.
    if (scale < 0)
        scale = 0;
    if (scale >= m_scale)
        return Decimal(narrowed(widened(*this, scale)), scale);
    const Wide divisor = power10(m_scale - scale);
    // Division truncates toward zero, so the remainder has the dividend's sign. For 1.235 to scale
    // 2, quotient 123 and remainder 5 of divisor 10 round up to 1.24; -1.235 becomes -1.24.
    Wide quotient = Wide(m_units) / divisor;
    const Wide remainder = Wide(m_units) % divisor;
    // Half away from zero: a remainder of at least half a unit moves away from zero.
    if (remainder * 2 >= divisor)
        ++quotient;
    else if (remainder * 2 <= -divisor)
        --quotient;
    return Decimal(narrowed(quotient), scale);
}

QString Decimal::toString() const
{
    // The magnitude is taken in 128 bits, so the int64 minimum negates without overflow.
    Wide magnitude = m_units < 0 ? -Wide(m_units) : Wide(m_units);
    QString digits;
    do {
        digits.prepend(QChar('0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude > 0);
    if (m_scale > 0) {
        // Zeros are padded so one digit stays before the point: units 5 at scale 2 become "005"
        // and then "0.05".
        if (digits.size() <= m_scale)
            digits = QString(m_scale - digits.size() + 1, '0') + digits;
        digits.insert(digits.size() - m_scale, '.');
    }
    return m_units < 0 ? "-" + digits : digits;
}

double Decimal::toDouble() const
{
    // This is the only conversion here that leaves exact arithmetic; the result is a binary
    // approximation.
    return double(m_units) / double(power10(m_scale));
}

Decimal Decimal::operator+(const Decimal &o) const
{
    const int scale = std::max(m_scale, o.m_scale);
    // For example, 1.5 (15, 1) plus 0.25 (25, 2) is worked at scale 2 as 150 + 25 = 175, which is
    // 1.75.
    return Decimal(narrowed(widened(*this, scale) + widened(o, scale)), scale);
}

Decimal Decimal::operator-(const Decimal &o) const
{
    const int scale = std::max(m_scale, o.m_scale);
    return Decimal(narrowed(widened(*this, scale) - widened(o, scale)), scale);
}

bool Decimal::operator==(const Decimal &o) const
{
    const int scale = std::max(m_scale, o.m_scale);
    // The scale is not part of equality: 1.50 equals 1.5 because both are compared at scale 2.
    return widened(*this, scale) == widened(o, scale);
}

bool Decimal::operator<(const Decimal &o) const
{
    const int scale = std::max(m_scale, o.m_scale);
    return widened(*this, scale) < widened(o, scale);
}
