#pragma once

#include <QString>

// Check-digit validation of Brazilian taxpayer numbers: the CPF of a person (11 digits)
// and the CNPJ of a company (14 digits). A number may be typed plain or punctuated: only
// digits, blanks and the characters "-", "." , "/" and "_" (an edit mask's placeholder)
// are allowed; any other character makes it invalid. A number whose digits are all the
// same (111.111.111-11, 00.000.000/0000-00) passes the arithmetic but is no one's, and is
// invalid.

// 11 digits with both check digits right.
bool isValidCpf(const QString &text);
// 14 digits with both check digits right.
bool isValidCnpj(const QString &text);
// A valid CPF or a valid CNPJ, told apart by the number of digits.
bool isValidCpfOrCnpj(const QString &text);

// The agent register's check as the user leaves the CPF edit: a text without any digit
// (the field not filled in yet) passes there; anything else must be a valid CPF.
bool isAcceptableCpfEntry(const QString &text);
