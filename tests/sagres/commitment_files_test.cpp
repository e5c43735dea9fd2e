/*
 * Checks the pure rules behind the commitment files with table-driven cases: the bidding number
 * read from the process text, the same number gated by modality, the modality read from the
 * bidding description, the commitment type and the expense kind. Each failing case prints its own
 * input, so a broken row names itself.
 */
#include "sagres/commitment_files.h"

#include <gtest/gtest.h>

using namespace commitment_files;

TEST(CommitmentRules, BiddingNumberFromTheProcessText)
{
    // Each row pairs a process text with its exact result. Most results are nine zero-padded
    // characters, but '45/2012' and '3/' expect only the text before the slash, and the empty text
    // expects nine zeros.
    const struct {
        const char *numlic, *expected;
    } cases[] = {
        {"12/09", "000122009"},     {"123456/98", "234561998"}, {"45/2012", "45"},
        {"12", "000000012"},        {"", "000000000"},          {"7/ 1", "000007201"},
        {"3/", "3"},                {"12/9 ", "000012199"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(biddingNumber(c.numlic), QString(c.expected)) << c.numlic;
}

TEST(CommitmentRules, BiddingNumberOnlyForAModalityThatNumbersAProcess)
{
    // The commitments' modalities ("0" to "5", "9") and the restos' ("6" a dispensation, "8"
    // an unenforceable bidding) share one rule.
    const QueryRow row{{"NUMLIC", "12/09"}};
    const struct {
        const char *modality, *expected;
    } cases[] = {{"0", "000122009"}, {"5", "000122009"}, {"8", "000122009"},
                 {"6", ""},          {"9", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(biddingNumberOf(row, c.modality), QString(c.expected)) << c.modality;
}

TEST(CommitmentRules, ModalityTypeAndExpenseKind)
{
    const struct {
        const char *licit, *modality;
    } modalities[] = {
        {"PREGÃO PRESENCIAL", "0"}, {"CONCORRÊNCIA", "1"},      {"TOMADA DE PREÇOS", "2"},
        {"CONVITE", "3"},           {"CONCURSO", "4"},          {"LEILÃO", "5"},
        {"DISPENSA DE LICITAÇÃO", "9"}, {"INEXIGIBILIDADE", "9"}, {"", "9"},
        {"pregão", "9"}, // case-sensitive
        {"CONVITE APÓS PREGÃO DESERTO", "0"}, // the first word of the list wins
    };
    // biddingModality takes a QString, so the accented UTF-8 literals go through fromUtf8 first.
    for (const auto &c : modalities)
        EXPECT_EQ(biddingModality(QString::fromUtf8(c.licit)), QString(c.modality)) << c.licit;

    // Two codes map to each of types 1 and 2 and one maps to 3; an unknown or empty code gives an
    // empty type, not a default.
    EXPECT_EQ(commitmentType("OR"), "1");
    EXPECT_EQ(commitmentType("AD"), "1");
    EXPECT_EQ(commitmentType("ES"), "2");
    EXPECT_EQ(commitmentType("RD"), "2");
    EXPECT_EQ(commitmentType("GL"), "3");
    EXPECT_EQ(commitmentType("EX"), "");
    EXPECT_EQ(commitmentType(""), "");

    EXPECT_EQ(expenseKind("1", "39"), "6"); // personnel, whatever the element
    // Group 3 splits by element: 35, 36 and 39 give kind 1, 30 gives 3 and 14 gives 7. Group 4
    // gives 3 for element 52 and 4 for element 51.
    EXPECT_EQ(expenseKind("3", "35"), "1");
    EXPECT_EQ(expenseKind("3", "36"), "1");
    EXPECT_EQ(expenseKind("3", "39"), "1");
    EXPECT_EQ(expenseKind("3", "30"), "3");
    EXPECT_EQ(expenseKind("4", "52"), "3");
    EXPECT_EQ(expenseKind("4", "51"), "4");
    EXPECT_EQ(expenseKind("3", "14"), "7");
}
