#include "records/run_context.h"

#include "records/field_format.h"

#include <QDir>

RunContext RunContext::forMonth(int year, int month)
{
    RunContext c;
    c.mexer = QString::number(year);
    c.month = month;
    c.periodStart = QDate(year, month, 1);
    c.periodEnd = QDate(year, month, sagres::DiasNoMes(month, year));
    return c;
}

QString RunContext::outputPrefix() const
{
    return unit + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) +
           QString::number(periodEnd.year());
}

QString RunContext::filePath(const QString &ownName) const
{
    return QDir(outputFolder).filePath(outputPrefix() + ownName);
}
