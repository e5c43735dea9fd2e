#pragma once

#include "sagres/record_field.h"

// Field values several files compute alike.
namespace record_rules
{

// A law or decree number: four digits at least, followed by the fiscal year.
RecordField::Rule numberOfTheYear(const QString &column);

// The bank account number CONTA, trimmed, as a code of 12.
RecordField bankAccountNumber();

// The bank-account class of the row's BALCO and CLASSPI, one character.
RecordField bankAccountClass();

} // namespace record_rules
