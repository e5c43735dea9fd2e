/*
 * Checks that MonthPeriod::of gives the first and last day of a month, including a leap February,
 * and marks a zero month or zero year as invalid.
 */
#include "core/month_period.h"

#include <gtest/gtest.h>

TEST(MonthPeriod, FirstAndLastDayOfTheMonth)
{
    EXPECT_EQ(MonthPeriod::of(2012, 2).last, QDate(2012, 2, 29));
    EXPECT_EQ(MonthPeriod::of(2011, 2).last, QDate(2011, 2, 28));
    EXPECT_EQ(MonthPeriod::of(2012, 12).first, QDate(2012, 12, 1));
    EXPECT_EQ(MonthPeriod::of(2012, 12).last, QDate(2012, 12, 31));
    EXPECT_FALSE(MonthPeriod::of(2012, 0).isValid());
    EXPECT_FALSE(MonthPeriod::of(0, 3).isValid());
}
