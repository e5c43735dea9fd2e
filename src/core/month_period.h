#pragma once

#include <QDate>

// A reference month of a fiscal year: its first and last day.
struct MonthPeriod {
    QDate first;
    QDate last;

    // The month of the year; both days invalid for a month outside 1 to 12 or a year that
    // is not positive.
    static MonthPeriod of(int year, int month);
    bool isValid() const { return first.isValid(); }
};
