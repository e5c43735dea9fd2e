#pragma once

#include "core/decimal.h"

#include <QString>
#include <QVariant>

// Display formats of the reports, always in Brazilian Portuguese whatever the process
// locale: "." groups thousands, "," separates decimals, dates read dd/mm/yyyy.
namespace report_format {

inline const QString kMoney = QStringLiteral("#,0.00;-#,0.00");
inline const QString kQuantity = QStringLiteral("#,0.####");
inline const QString kDate = QStringLiteral("dd/mm/yyyy");

// A number through a picture of the platform's kind: up to three sections
// "positive;negative;zero", "0" a digit always shown, "#" a digit shown when needed,
// "," anywhere among the digits turns thousands grouping on, "." the decimal point;
// other characters before or after the digits are copied. Rounds half away from zero.
QString formatNumber(const Decimal &value, const QString &picture);

// A date through a picture made of dd, mm, yyyy (or yy) and separators.
QString formatDate(const QDate &date, const QString &picture = kDate);

// Any report value: numbers through a number picture (plain digits when no picture),
// dates through a date picture, text as it is, null as empty.
QString formatValue(const QVariant &value, const QString &picture = QString());

inline QString money(const Decimal &value) { return formatNumber(value, kMoney); }

} // namespace report_format
