/*
 * Checks the report formatting helpers. formatNumber applies a picture with positive, negative and
 * zero sections, and formatValue picks a rendering by the variant's type. The expected strings use
 * a dot for thousands and a comma for decimals whatever the default QLocale is, and show dates as
 * day/month/year. Text stays as it is unless a picture is given.
 */
#include "report/report_format.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// One row of the number table: the value, the picture it is formatted with, and the exact string
// it must give.
struct NumberCase
{
    Decimal value;
    const char *picture;
    const char *expected;
};

} // namespace

TEST(ReportFormat, NumbersUseBrazilianSeparatorsWhateverTheLocale)
{
    // Decimal(unscaled, scale) reads as unscaled × 10^-scale, so Decimal(123456, 2) is 1234.56.
    // Digits marked # after the point drop trailing zeros (123.0000 gives "123"). A third section
    // replaces zero outright. A literal prefix such as "R$ " is copied through.
    const NumberCase cases[] = {
        {Decimal(123456, 2), "#,0.00;-#,0.00", "1.234,56"},
        {Decimal(-123456, 2), "#,0.00;-#,0.00", "-1.234,56"},
        {Decimal(0, 2), "#,0.00;-#,0.00", "0,00"},
        {Decimal(-1, 3), "#,0.00;-#,0.00", "0,00"}, // rounds to zero: no sign
        {Decimal(123456789012, 2), "#,0.00;-#,0.00", "1.234.567.890,12"},
        {Decimal(5, 3), "#,0.00;-#,0.00", "0,01"}, // half away from zero
        {Decimal(-5, 3), "#,0.00;-#,0.00", "-0,01"},
        {Decimal(12345, 1), "#,0.00;-#,0.00", "1.234,50"},
        {Decimal(1234567, 4), "#,0.####", "123,4567"},
        {Decimal(1230000, 4), "#,0.####", "123"},
        {Decimal(12345000, 4), "#,0.####", "1.234,5"},
        {Decimal(15, 1), "#,0.00#", "1,50"},
        {Decimal(15125, 4), "#,0.00#", "1,513"},
        {Decimal(42, 0), "00000", "00042"},
        {Decimal(123456, 0), "00000", "123456"},
        {Decimal(-700, 2), "#,0.00", "-7,00"}, // one section shows the sign itself
        {Decimal(0, 0), "#,0.00;-#,0.00;zero", "zero"},
        {Decimal(-123456, 2), "#,0.00;-#0,0.00", "-1.234,56"},
        {Decimal(2500, 2), "R$ #,0.00", "R$ 25,00"},
    };
    // The process locale plays no part.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Streaming the picture and the expected text makes a failure name its row.
    for (const NumberCase &c : cases)
        EXPECT_EQ(report_format::formatNumber(c.value, c.picture), QString(c.expected))
            << c.picture << " " << c.expected;
    EXPECT_EQ(report_format::money(Decimal(100, 2)), "1,00");
    // Restores the C locale so later tests do not inherit the US default set above.
    QLocale::setDefault(QLocale::c());
}

// kMoney formats a double, a Decimal and a numeric string alike. -0.004 rounds to zero and loses
// its sign, and a plain int prints without grouping ("2012").
TEST(ReportFormat, ValuesOfEveryKind)
{
    using report_format::formatValue;
    EXPECT_EQ(formatValue(QDate(2012, 3, 5)), "05/03/2012");
    EXPECT_EQ(formatValue(QDateTime(QDate(2012, 12, 31), QTime(10, 0))), "31/12/2012");
    EXPECT_EQ(formatValue(QVariant(1234.5), report_format::kMoney), "1.234,50");
    EXPECT_EQ(formatValue(QVariant(-0.004), report_format::kMoney), "0,00");
    EXPECT_EQ(formatValue(QVariant(7), "00000"), "00007");
    EXPECT_EQ(formatValue(QVariant::fromValue(Decimal(-99, 2)), report_format::kMoney), "-0,99");
    EXPECT_EQ(formatValue(QVariant(QStringLiteral("Caixa"))), "Caixa");
    EXPECT_EQ(formatValue(QVariant(QStringLiteral("12"))), "12"); // text stays text
    EXPECT_EQ(formatValue(QVariant(QStringLiteral("1234.5")), report_format::kMoney), "1.234,50");
    EXPECT_EQ(formatValue(QVariant()), "");
    EXPECT_EQ(formatValue(QVariant(2012)), "2012");
}
