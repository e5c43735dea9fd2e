/*
 * Gives the first and last day of a year's month.
 */
#include "core/month_period.h"

MonthPeriod MonthPeriod::of(int year, int month)
{
    if (year <= 0 || month < 1 || month > 12)
        return {};
    const QDate first(year, month, 1);
    return {first, QDate(year, month, first.daysInMonth())};
}
