#include "widgets/sql_filters.h"
#include "core/text_routines.h"

#include <QListWidget>
#include <gtest/gtest.h>

TEST(TextRoutines, CompletaTexto)
{
    struct Case {
        const char *text;
        int length;
        char pad;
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
    EXPECT_EQ(asciiUpper("são joão, ç"), "SãO JOãO, ç");
    EXPECT_EQ(asciiUpper("ação fk_"), "AçãO FK_");
}

TEST(SqlFilters, FiltroLike)
{
    struct Case {
        const char *text, *expected;
    };
    const Case cases[] = {
        {"silva;jose", " (Upper(NOME) like 'SILVA%') AND  (Upper(NOME) like '%JOSE%')"},
        {" silva ; jose ", " (Upper(NOME) like 'SILVA%') AND  (Upper(NOME) like '% JOSE %')"},
        {"", " (Upper(NOME) like '%')"},
        {"são", " (Upper(NOME) like 'SãO%')"},
        {"silva;", " (Upper(NOME) like 'SILVA%') AND  (Upper(NOME) like '%%')"},
        // A quote cannot close the literal: it is doubled.
        {"d'avila", " (Upper(NOME) like 'D''AVILA%')"},
        {"x') or (1=1", " (Upper(NOME) like 'X'') OR (1=1%')"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FiltroLike("NOME", c.text), QString(c.expected)) << c.text;
}

TEST(SqlFilters, FiltroMarcados)
{
    EXPECT_EQ(FiltroMarcados(QStringList{"001", ""}, "CONTA"),
              "(  CONTA = '001' or   CONTA IS NULL)");
    EXPECT_EQ(FiltroMarcados(QStringList{}, "CONTA"), "");
    EXPECT_EQ(FiltroMarcados(QStringList{"O'Hara"}, "NOME"), "(  NOME = 'O''Hara')");

    QStringList many;
    for (int i = 1; i <= 20; ++i)
        many << QString::number(i);
    const QString all = FiltroMarcados(many, "C");
    EXPECT_EQ(all.count(" or "), 19); // no limit on the number of ticked items
    EXPECT_TRUE(all.endsWith("  C = '20')"));

    QListWidget list;
    for (const char *text : {"001", "002", ""}) {
        auto *item = new QListWidgetItem(text, &list);
        item->setCheckState(QString(text) == "002" ? Qt::Unchecked : Qt::Checked);
    }
    EXPECT_EQ(FiltroMarcados(list, "CONTA"), "(  CONTA = '001' or   CONTA IS NULL)");
}
