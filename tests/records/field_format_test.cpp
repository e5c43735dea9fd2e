/*
 * Table-driven checks of the sagres helpers that build fixed-width record fields: numeric cleaning
 * and zero padding, signed amounts, text cleaning and accent folding, padding and cutting,
 * commitment-number formatting, account-type and bank-class codes, and dates. CampoNumericoTable
 * runs one parameterised test over TextCase rows, and PrintTo gives gtest a readable label for
 * each row in failure output. The other tests call the helpers directly with literal inputs and
 * the outputs expected from them.
 */
#include "records/field_format.h"
#include "support/qstring_print.h"

#include <gtest/gtest.h>

using namespace sagres;

namespace
{

// One case: the raw input, the field width, and the expected field.
struct TextCase {
    QString input;
    int width;
    QString expected;
};

// Sits in the same namespace as TextCase, so gtest finds it by argument-dependent lookup.
void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << '"' << c.input.toStdString() << "\" width " << c.width;
}

} // namespace

class CampoNumericoTable : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(CampoNumericoTable, CleansAndPadsWithoutCutting)
{
    // From the cases: dots, hyphens, slashes and blanks are removed, while digits, letters, commas
    // and tabs stay, and the rest is zero-padded on the left. A result longer than the width is
    // never cut: "123456" at width 5 keeps six characters.
    EXPECT_EQ(CampoNumerico(GetParam().input, GetParam().width), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, CampoNumericoTable,
    ::testing::Values(TextCase{"123456", 5, "123456"},             // padding never cuts
                      TextCase{"12.345-6", 8, "00123456"},         // dots and hyphens vanish
                      TextCase{"ABC 12", 8, "000ABC12"},           // blanks vanish
                      TextCase{"1234,56", 16, "0000000001234,56"}, // a comma stays
                      TextCase{"", 5, "00000"}, TextCase{"12/34", 6, "001234"},
                      TextCase{"123.456.789-01", 11, "12345678901"},
                      TextCase{"-12,5", 6, "0012,5"}, // a money text loses its minus
                      TextCase{"1-2-3", 5, "00123"}, TextCase{"--", 3, "000"},
                      TextCase{"1\t2", 4, "01\t2"})); // a tab inside stays for the record

TEST(FieldFormat, CampoNumericoSinalKeepsTheSignInFront)
{
    // The width includes the sign: "1234,50" is seven characters and gets nine zeros to reach 16,
    // while the negative one gets eight zeros plus the minus.
    EXPECT_EQ(CampoNumericoSinal("-1234,50", 16), "-000000001234,50");
    EXPECT_EQ(CampoNumericoSinal("1234,50", 16), "0000000001234,50");
    EXPECT_EQ(CampoNumericoSinal("-1.234,50", 16), "-000000001234,50");
    EXPECT_EQ(CampoNumerico("-1234,50", 16), "0000000001234,50");
}

TEST(FieldFormat, LimpaTextoCleansAsTheCourtExpects)
{
    // Hyphens vanish, but the blanks around them stay, which gives "ACAO  SAO" with two spaces;
    // CompletaEspacos then cuts the result to 12 characters.
    EXPECT_EQ(CompletaEspacos(12, LimpaTexto("Ação - São João/PI")), "ACAO  SAO JO");
    // Apostrophes, double quotes and backslashes become blanks; the ends are trimmed.
    EXPECT_EQ(LimpaTexto("  d'água \"x\"\\y\r "), "D AGUA  X  Y");
    EXPECT_EQ(LimpaTexto("pré`fixo´s"), "PREFIXOS");
    // Only a-z are upper-cased; other characters stay as they are.
    EXPECT_EQ(LimpaTexto("nº 5 ß"), "Nº 5 ß");
    EXPECT_EQ(LimpaTexto("\t texto \n"), "TEXTO");
    EXPECT_EQ(LimpaTexto("--``"), "");
    EXPECT_EQ(LimpaTexto(""), "");
}

TEST(FieldFormat, TiraAcentosFoldsTheTable)
{
    EXPECT_EQ(TiraAcentos("áâãàäå ÁÂÃÀÄÅ éêèë ÉÊÈË íîìï ÍÎÌÏ óôõòö ÓÔÕÒÖ úûùü ÚÛÙÜ çÇñÑýÿÝ"),
              "aaaaaa AAAAAA eeee EEEE iiii IIII ooooo OOOOO uuuu UUUU cCnNyyY");
    EXPECT_EQ(TiraAcentos("º ª €"), "º ª €");
}

TEST(FieldFormat, PaddingRoutines)
{
    // ZerosEsquerda never cuts. CompletaEspacos and CompletaZerosDireita take the width first and
    // cut longer input to it.
    EXPECT_EQ(ZerosEsquerda("12", 4), "0012");
    EXPECT_EQ(ZerosEsquerda("12345", 4), "12345");
    EXPECT_EQ(CompletaEspacos(5, "abcdefg"), "abcde");
    EXPECT_EQ(CompletaEspacos(5, "ab"), "ab   ");
    EXPECT_EQ(CompletaZerosDireita(14, "3111019901"), "31110199010000");
    EXPECT_EQ(CompletaZerosDireita(4, "123456"), "1234");
    EXPECT_EQ(TiraQuebras("a\r\nb\nc\rd"), "abcd");
    EXPECT_EQ(SoDigitos("123.456-7/a"), "1234567");
    // Each control character becomes a blank without trimming, so the trailing blank stays.
    EXPECT_EQ(BlankControlCharacters("a\tb\nc\x01"), "a b c ");
}

TEST(FieldFormat, FormataNempg)
{
    struct Case {
        const char *number, *format, *expected;
    };
    // "P" and an empty format return the number unchanged, and "M" pads six digits to seven; the
    // other outputs are fixed by the cases.
    for (const Case &c :
         {Case{"123/456", "D", "0123456"}, Case{"2012/345", "D", "3452012"}, Case{"12", "D", "12"},
          Case{"", "D", ""}, Case{"123456", "M", "0123456"}, Case{"1234567", "M", "1234567"},
          Case{"123/456", "P", "123/456"}, Case{"123/456", "", "123/456"}})
        EXPECT_EQ(FORMATA_NEMPG(c.number, c.format), c.expected) << c.number << ' ' << c.format;
    // The commitment-number kind then pads to seven.
    EXPECT_EQ(CampoNumerico(FORMATA_NEMPG("12", "M"), 7), "0000012");
}

TEST(FieldFormat, TipoContaContabilFirstMatchingRuleWins)
{
    struct Case {
        const char *account, *type;
    };
    // 1111 and 1119 give "2" while 1113 falls through to "7", like the empty account.
    for (const Case &c :
         {Case{"31110199", "1"}, Case{"3121", "1"}, Case{"1111", "2"}, Case{"1531", "2"},
          Case{"1621", "2"}, Case{"4112", "2"}, Case{"1211", "3"}, Case{"1631", "3"},
          Case{"1521", "3"}, Case{"1119", "2"}, Case{"4119", "2"}, Case{"2411", "5"},
          Case{"3211", "6"}, Case{"2511", "7"}, Case{"2611", "7"}, Case{"", "7"},
          Case{"1113", "7"}})
        EXPECT_EQ(TIPO_CONTA_CONTABIL(c.account), c.type) << c.account;
}

TEST(FieldFormat, ClasseContaBancaria)
{
    // A class given as a single digit, even with blanks around it, is used. An empty or non-digit
    // class falls back to the account's prefix: 3114 gives 2, 3121 and 3113 give 5, and 3112 and
    // 3111 give 1.
    EXPECT_EQ(CLASSE_CONTA_BANCARIA("3121", "2"), "2");
    EXPECT_EQ(CLASSE_CONTA_BANCARIA("3111", " 3 "), "3");
    EXPECT_EQ(CLASSE_CONTA_BANCARIA("31140001", ""), "2");
    EXPECT_EQ(CLASSE_CONTA_BANCARIA("31210001", "x"), "5");
    EXPECT_EQ(CLASSE_CONTA_BANCARIA("31130001", ""), "5");
    EXPECT_EQ(CLASSE_CONTA_BANCARIA("31120001", ""), "1");
    EXPECT_EQ(CLASSE_CONTA_BANCARIA("31110001", ""), "1");
}

TEST(FieldFormat, Dates)
{
    EXPECT_EQ(DiasNoMes(2, 2012), 29);
    EXPECT_EQ(DiasNoMes(2, 2011), 28);
    EXPECT_EQ(DiasNoMes(12, 2012), 31);
    EXPECT_EQ(DiasNoMes(4, 2012), 30);
    EXPECT_EQ(DataDDMMAAAA(QDate(2012, 3, 5)), "05032012");
    // An invalid QDate formats as 30121899, a date DataValida also rejects. Years below 1000 get a
    // leading zero, so 999 becomes "0999".
    EXPECT_EQ(DataDDMMAAAA(QDate()), "30121899");
    EXPECT_EQ(DataDDMMAAAA(QDate(1000, 1, 1)), "01011000");
    EXPECT_EQ(DataDDMMAAAA(QDate(9999, 12, 31)), "31129999");
    EXPECT_EQ(DataDDMMAAAA(QDate(999, 5, 6)), "06050999");
    EXPECT_FALSE(DataValida(QDate()));
    EXPECT_FALSE(DataValida(QDate(1899, 12, 30)));
    EXPECT_TRUE(DataValida(QDate(2012, 2, 29)));
}

// DEL and the five bytes Windows-1252 leaves unassigned are blanked like the control
// characters, and trimmed at the ends of a cleaned text.
TEST(FieldFormat, DelAndUnassignedCharactersAreBlanked)
{
    EXPECT_EQ(BlankControlCharacters(QStringLiteral("a\x7F" "b") + QChar(0x81) + "c" + QChar(0x9D)),
              "a b c ");
    // € Š Ž are left as they are.
    EXPECT_EQ(BlankControlCharacters(QStringLiteral("€ ŠŽ")), QStringLiteral("€ ŠŽ"));
    // The blanks made from the characters at the ends are trimmed away.
    EXPECT_EQ(LimpaTexto(QChar(0x7F) + QStringLiteral(" ana ") + QChar(0x8D)), "ANA");
}
