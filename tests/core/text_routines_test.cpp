/*
 * Checks small text helpers on fixed inputs: padding to a length on a chosen side, replacing
 * spaces with underscores, keeping only ASCII digits, dropping dots, and raising only ASCII
 * letters to upper case.
 */
#include "core/text_routines.h"

#include <gtest/gtest.h>

TEST(TextRoutines, CompletaTexto)
{
    struct Case {
        const char *text;
        int length;
        char pad;
        // A side of "-" pads on the left and "+" on the right, so "12" padded to 5 with '0' on "-"
        // gives "00012".
        const char *side, *expected;
    };
    const Case cases[] = {
        {"12", 5, '0', "-", "00012"},
        {"12", 5, ' ', "+", "12   "},
        {"123456", 5, '0', "-", "123456"}, // longer texts unchanged
        {"", 3, '*', "+", "***"},
        {"12", 5, '0', "x", "12"}, // an unknown side leaves the text alone
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompletaTexto(c.text, c.length, QChar(c.pad), c.side), QString(c.expected))
            << c.text << " " << c.side;
}

TEST(TextRoutines, SmallTextRoutines)
{
    EXPECT_EQ(TrocaEspacos(" a b  c "), "_a_b__c_");
    EXPECT_EQ(SoDigitos("123.456.789-09"), "12345678909");
    EXPECT_EQ(SoDigitos("CNPJ: 11.222/0001-x"), "112220001");
    EXPECT_EQ(SoDigitos("abc"), "");
    EXPECT_EQ(SoDigitos("٣٤"), ""); // other scripts' digits are not 0 to 9
    EXPECT_EQ(TiraPontos("3.1.90.01"), "319001");
    // Only a to z are raised; ã and ç stay as typed.
    EXPECT_EQ(asciiUpper("são joão, ç"), "SãO JOãO, ç");
    EXPECT_EQ(asciiUpper("ação fk_"), "AçãO FK_");
}
