/*
 * Table tests for the CPF and CNPJ checks: blanks and the mask's dots, dash and slash may surround
 * the digits, while letters or commas make a text invalid, and a number of the wrong length, with
 * a wrong check digit or with all digits alike fails.
 */
#include "core/cpf_cnpj.h"

#include <gtest/gtest.h>

TEST(CpfCnpj, Cpf)
{
    struct Case {
        const char *text;
        bool valid;
    };
    const Case cases[] = {
        {"123.456.789-09", true},
        {"12345678909", true},
        {" 529 982 247 25 ", true},
        {"529.982.247-2_", false}, // mask not filled in: 10 digits
        {"123.456.789-08", false}, // second check digit wrong
        {"123.456.789-19", false}, // first check digit wrong
        {"111.111.111-11", false}, // every digit the same
        {"000.000.000-00", false},
        {"123.456.789-09x", false}, // a letter is not part of a number
        {"123,456,789-09", false},
        {"", false},
        {"...-", false},
        {"0123.456.789-09", false}, // 12 digits
    };
    for (const Case &c : cases)
        EXPECT_EQ(isValidCpf(c.text), c.valid) << c.text;
}

// A valid CPF passes the either check but not the CNPJ one; all zeros fail both.
TEST(CpfCnpj, CnpjAndEither)
{
    struct Case {
        const char *text;
        bool cnpj, either;
    };
    const Case cases[] = {
        {"11.222.333/0001-81", true, true},   {"11222333000181", true, true},
        {"11.444.777/0001-61", true, true},   {"11.222.333/0001-82", false, false},
        {"11.222.333/0001-91", false, false}, {"00.000.000/0000-00", false, false},
        {"123.456.789-09", false, true}, // a CPF
        {"123.456.789-08", false, false},     {"", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isValidCnpj(c.text), c.cnpj) << c.text;
        EXPECT_EQ(isValidCpfOrCnpj(c.text), c.either) << c.text;
    }
}

// An empty field or an unfilled mask, in blanks or underscores, is accepted; anything typed must
// be a valid CPF.
TEST(CpfCnpj, RegisterEntryAcceptsAnUnfilledField)
{
    EXPECT_TRUE(isAcceptableCpfEntry(""));
    EXPECT_TRUE(isAcceptableCpfEntry("   .   .   -  "));
    EXPECT_TRUE(isAcceptableCpfEntry("___.___.___-__"));
    EXPECT_TRUE(isAcceptableCpfEntry("123.456.789-09"));
    EXPECT_FALSE(isAcceptableCpfEntry("123.456.789-00"));
    EXPECT_FALSE(isAcceptableCpfEntry("abc"));
    EXPECT_FALSE(isAcceptableCpfEntry("111.111.111-11"));
}
