#pragma once

#include "records/record_field.h"

// Field values several files compute alike.
namespace record_rules
{

// A law or decree number: four digits at least, followed by the fiscal year.
RecordField::Rule numberOfTheYear(const QString &column);

// The four-digit year of a date column (a timestamp too) in a plain field of 4. A null
// date gives a blank year, as its date field is blank: no year the database does not hold.
RecordField yearOf(const QString &name, const QString &dateColumn);

// The budget unit's court code and the program classification (function, subfunction,
// program, action), codes of 5, 2, 3, 4 and 4.
QList<RecordField> programClassification();

// The economic classification: category, group, modality and element, codes of 1, 1, 2, 2.
QList<RecordField> economicClassification();

// The bank account number CONTA, trimmed, as a code of 12.
RecordField bankAccountNumber();

// The bank-account class of the row's BALCO and CLASSPI, one character.
RecordField bankAccountClass();

} // namespace record_rules
