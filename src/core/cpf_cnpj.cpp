/*
 * Validates CPF and CNPJ numbers by pulling out their digits and comparing the last two with
 * modulus-11 check digits computed from per-type weights. digitsOf returns an empty list for a
 * text with any stray character, so every check then fails on the digit count. The shared helper
 * also rejects digits that are all equal before it compares the check digits.
 */
#include "core/cpf_cnpj.h"

#include <QList>
#include <algorithm>

namespace
{

bool onlyNumberCharacters(const QString &text)
{
    for (const QChar c : text) {
        if (!(c >= '0' && c <= '9') && c != ' ' && c != '-' && c != '.' && c != '/' && c != '_')
            return false;
    }
    return true;
}

// The digits as numbers, or none when the text holds a character a number cannot.
QList<int> digitsOf(const QString &text)
{
    QList<int> digits;
    if (!onlyNumberCharacters(text))
        return digits;
    for (const QChar c : text) {
        if (c >= '0' && c <= '9')
            digits << c.digitValue();
    }
    return digits;
}

bool allSame(const QList<int> &digits)
{
    return std::all_of(digits.cbegin(), digits.cend(), [&](int d) { return d == digits.front(); });
}

// The modulus-11 check digit of the first `count` digits, weighted by `weights` from the
// left: remainder below 2 gives 0, otherwise 11 minus the remainder.
int checkDigit(const QList<int> &digits, const QList<int> &weights)
{
    // Only the first weights.size() digits are summed. For a CPF, the first check covers nine
    // digits and the second covers ten, including the first check digit. A sum of 295 leaves
    // remainder 9, which gives 2; a remainder of 0 or 1 gives 0.
    int sum = 0;
    for (qsizetype i = 0; i < weights.size(); ++i)
        sum += digits[i] * weights[i];
    const int remainder = sum % 11;
    return remainder < 2 ? 0 : 11 - remainder;
}

bool checkDigitsRight(const QList<int> &digits, const QList<int> &firstWeights,
                      const QList<int> &secondWeights)
{
    // The callers check the size first, so n is at least 11 here.
    const qsizetype n = digits.size();
    return !allSame(digits) && checkDigit(digits, firstWeights) == digits[n - 2] &&
           checkDigit(digits, secondWeights) == digits[n - 1];
}

bool cpfDigitsValid(const QList<int> &digits)
{
    return digits.size() == 11 &&
           checkDigitsRight(digits, {10, 9, 8, 7, 6, 5, 4, 3, 2}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
}

bool cnpjDigitsValid(const QList<int> &digits)
{
    return digits.size() == 14 && checkDigitsRight(digits, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2},
                                                   {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
}

} // namespace

bool isValidCpf(const QString &text)
{
    return cpfDigitsValid(digitsOf(text));
}

bool isValidCnpj(const QString &text)
{
    return cnpjDigitsValid(digitsOf(text));
}

bool isValidCpfOrCnpj(const QString &text)
{
    const QList<int> digits = digitsOf(text);
    // Any count other than 11 goes to the CNPJ check, which fails unless there are 14 digits.
    return digits.size() == 11 ? cpfDigitsValid(digits) : cnpjDigitsValid(digits);
}

bool isAcceptableCpfEntry(const QString &text)
{
    // This test must come first: digitsOf returns an empty list for a bad character, and that
    // would otherwise pass as an unfilled field.
    if (!onlyNumberCharacters(text))
        return false;
    return digitsOf(text).isEmpty() || isValidCpf(text);
}
