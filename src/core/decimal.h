#pragma once

#include <QMetaType>
#include <QString>
#include <cstdint>
#include <ostream>

// An exact decimal number: an integer count of 10^-scale units. Firebird's NUMERIC and
// DECIMAL columns arrive as this, so money never passes through binary floating point.
class Decimal
{
public:
    Decimal() = default;
    Decimal(std::int64_t units, int scale) : m_units(units), m_scale(scale) {}
    static Decimal fromInt(std::int64_t value) { return Decimal(value, 0); }
    // Parses "1234.56", "-0,01", "12" (either separator, no thousands separators).
    // Returns false through ok on anything else.
    static Decimal fromString(const QString &text, bool *ok = nullptr);

    std::int64_t units() const { return m_units; }
    int scale() const { return m_scale; }

    // The same value with another scale, rounded half away from zero when digits are lost.
    Decimal rescaled(int scale) const;
    // "-1234.56": plain digits, "." as separator, as many decimals as the scale.
    QString toString() const;
    double toDouble() const;
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }

    Decimal operator+(const Decimal &o) const;
    Decimal operator-(const Decimal &o) const;
    Decimal operator-() const { return Decimal(-m_units, m_scale); }
    Decimal &operator+=(const Decimal &o) { return *this = *this + o; }
    Decimal &operator-=(const Decimal &o) { return *this = *this - o; }
    bool operator==(const Decimal &o) const;
    bool operator<(const Decimal &o) const;
    bool operator!=(const Decimal &o) const { return !(*this == o); }
    bool operator>(const Decimal &o) const { return o < *this; }
    bool operator<=(const Decimal &o) const { return !(o < *this); }
    bool operator>=(const Decimal &o) const { return !(*this < o); }

    // Registers the type with Qt's meta-type system, with its conversions to QString and
    // double and from int and qlonglong (done at start-up; calling it again is harmless).
    static void registerMetaType();

private:
    std::int64_t m_units = 0;
    int m_scale = 0;
};

// Lets test frameworks and streams print a Decimal.
inline std::ostream &operator<<(std::ostream &out, const Decimal &value)
{
    return out << value.toString().toStdString();
}

Q_DECLARE_METATYPE(Decimal)
