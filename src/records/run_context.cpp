/*
 * Fills a run's fiscal year and month bounds, and builds its file names from unit, two-digit month
 * and period-end year, inside the output folder.
 */
#include "records/run_context.h"

#include "core/month_period.h"

#include <QDir>

RunContext RunContext::forMonth(int year, int month)
{
    RunContext c;
    c.mexer = QString::number(year);
    c.month = month;
    const MonthPeriod period = MonthPeriod::of(year, month);
    c.periodStart = period.first;
    c.periodEnd = period.last;
    return c;
}

QString RunContext::outputPrefix() const
{
    // Unit "201001", month 3 and a period ending in 2012 give "201001032012".
    return unit + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) +
           QString::number(periodEnd.year());
}

QString RunContext::filePath(const QString &ownName) const
{
    return QDir(outputFolder).filePath(outputPrefix() + ownName);
}
