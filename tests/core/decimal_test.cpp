/*
 * Tests Decimal, a value held as an integer and a scale: Decimal(-5, 3) prints -0.005, so the
 * integer counts units of ten to the minus scale. The cases cover parsing, rounding to a new
 * scale, arithmetic across scales and the round trip through QVariant.
 */
#include "core/decimal.h"

#include <QVariant>
#include <gtest/gtest.h>

// A dot or a comma is the decimal sign but not both, the scale is the count of digits written
// after it, and twenty digits are too many.
TEST(Decimal, ParsesAndPrints)
{
    struct Case { QString in; bool ok; QString out; int scale; };
    const std::vector<Case> cases = {
        {"1234.56", true, "1234.56", 2},  {"-0,01", true, "-0.01", 2},
        {"12", true, "12", 0},            {" 7.50 ", true, "7.50", 2},
        {"+3.", true, "3", 0},            {",5", true, "0.5", 1},
        {"1.234,56", false, {}, 0},       {"", false, {}, 0},
        {"-", false, {}, 0},              {"1e3", false, {}, 0},
        {"12a", false, {}, 0},            {"99999999999999999999", false, {}, 0},
    };
    for (const Case &c : cases) {
        // ok starts opposite to the expected result, so a fromString that left it untouched would
        // fail the check.
        bool ok = !c.ok;
        const Decimal d = Decimal::fromString(c.in, &ok);
        EXPECT_EQ(ok, c.ok) << c.in.toStdString();
        if (c.ok) {
            EXPECT_EQ(d.toString(), c.out);
            EXPECT_EQ(d.scale(), c.scale);
        }
    }
    EXPECT_EQ(Decimal(-5, 3).toString(), "-0.005");
    EXPECT_EQ(Decimal(0, 2).toString(), "0.00");
}

TEST(Decimal, RescalesHalfAwayFromZero)
{
    struct Case { QString in; int scale; QString out; };
    // 1.005 to two places becomes 1.01 and -1.005 becomes -1.01; -0.001 becomes 0.00 with no minus
    // sign.
    const std::vector<Case> cases = {
        {"1.005", 2, "1.01"},  {"-1.005", 2, "-1.01"}, {"1.004", 2, "1.00"},
        {"-1.004", 2, "-1.00"}, {"2.5", 0, "3"},        {"-2.5", 0, "-3"},
        {"0.49", 0, "0"},       {"12", 2, "12.00"},     {"-0.001", 2, "0.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Decimal::fromString(c.in).rescaled(c.scale).toString(), c.out) << c.in.toStdString();
}

TEST(Decimal, ArithmeticAndComparisonUseACommonScale)
{
    const Decimal a = Decimal::fromString("10.5");
    const Decimal b = Decimal::fromString("0.25");
    EXPECT_EQ((a + b).toString(), "10.75");
    EXPECT_EQ((b - a).toString(), "-10.25");
    EXPECT_EQ((-a).toString(), "-10.5");
    EXPECT_EQ(Decimal::fromString("1.50"), Decimal::fromString("1.5"));
    EXPECT_LT(Decimal::fromString("0.99"), Decimal::fromInt(1));
    EXPECT_GT(Decimal::fromString("-0.5"), Decimal::fromString("-0.51"));
    // Ten additions of 0.10 give exactly 1, which binary doubles would not.
    Decimal sum;
    for (int i = 0; i < 10; ++i)
        sum += Decimal::fromString("0.10");
    EXPECT_EQ(sum, Decimal::fromInt(1));
    EXPECT_DOUBLE_EQ(Decimal::fromString("-1234.56").toDouble(), -1234.56);
}

TEST(Decimal, TravelsInQVariant)
{
    // Registered before any QVariant conversion; equality then holds across scales, and integers
    // beyond 32 bits convert.
    Decimal::registerMetaType();
    const QVariant v = QVariant::fromValue(Decimal::fromString("-1234.56"));
    EXPECT_EQ(v.value<Decimal>(), Decimal(-123456, 2));
    EXPECT_EQ(v.toString(), "-1234.56");
    EXPECT_DOUBLE_EQ(v.toDouble(), -1234.56);
    EXPECT_EQ(v, QVariant::fromValue(Decimal(-1234560, 3)));
    EXPECT_EQ(QVariant(42).value<Decimal>(), Decimal::fromInt(42));
    EXPECT_EQ(QVariant(qlonglong(1) << 40).value<Decimal>(), Decimal::fromInt(qlonglong(1) << 40));
}
