/*
 * Checks the entity and month combo boxes. The entity cases run against a private database: a
 * client row and two entity rows are seeded, and each item is then checked for how its number,
 * code and name are read. A dropped table shows what a failed load() leaves behind. The month case
 * covers setMonth and reading the month back from typed text.
 */
#include "database/product_records.h"
#include "support/test_database.h"
#include "widgets/entity_combo_box.h"
#include "widgets/month_combo_box.h"

#include <gtest/gtest.h>

namespace
{

TEST(EntityComboBox, EachItemCarriesTheEntitysNumberAndName)
{
    TestDatabase db;
    db.exec("INSERT INTO CADCLI (CGC, MEXER, CLNT1) VALUES ('1', '2012', 'PREFEITURA')");
    db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (3, 'FUNDO  DE SAÚDE')");
    db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (123, 'CONSÓRCIO')");
    EXPECT_EQ(product_records::fiscalYearText(db.connection()), QString("2012"));
    EXPECT_EQ(product_records::fiscalYear(db.connection()), 2012);

    EntityComboBox combo;
    // Before load() nothing is chosen: entity() is -1, yet the code still reads "00".
    EXPECT_EQ(combo.entity(), -1);
    EXPECT_EQ(combo.entityCode(), QString("00"));
    combo.load(db.connection());
    // The consolidated item plus the two seeded rows, ordered 3 then 123.
    ASSERT_EQ(combo.count(), 3);
    struct Case {
        int index;
        const char *text;
        int entity;
        const char *code, *name;
    };
    // A number of three digits is its own code, not the text's first two characters.
    const Case cases[] = {{0, "00 - CONSOLIDADO", 0, "00", "CONSOLIDADO"},
                          {1, "03 - FUNDO  DE SAÚDE", 3, "03", "FUNDO  DE SAÚDE"},
                          {2, "123 - CONSÓRCIO", 123, "123", "CONSÓRCIO"}};
    for (const Case &c : cases) {
        // Example: entity 3 is shown padded as "03", while 123 keeps all three digits; the double
        // space stored in the name is kept.
        combo.setCurrentIndex(c.index);
        EXPECT_EQ(combo.currentText(), QString(c.text));
        EXPECT_EQ(combo.entity(), c.entity) << c.text;
        EXPECT_EQ(combo.entityCode(), QString(c.code)) << c.text;
        EXPECT_EQ(combo.entityName(), QString(c.name)) << c.text;
    }
}

TEST(EntityComboBox, ADatabaseErrorLeavesTheConsolidatedChosen)
{
    TestDatabase db;
    // Without this table load() throws DbError.
    db.exec("DROP TABLE TABEMPRESA");
    EntityComboBox combo;
    EXPECT_THROW(combo.load(db.connection()), DbError);
    // After the throw, one item is left and it stays chosen: the consolidated one, entity 0.
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.entity(), 0);
    EXPECT_EQ(product_records::fiscalYear(db.connection()), 0); // no client record
}

TEST(MonthComboBox, TheMonthIsReadFromTheTextShown)
{
    MonthComboBox combo;
    EXPECT_EQ(combo.count(), 12);
    EXPECT_EQ(combo.month(), 0);
    // setMonth(3) selects the item shown as "03 - Março"; 13 lies outside 1..12 and leaves month()
    // at 0.
    combo.setMonth(3);
    EXPECT_EQ(combo.currentText(), QString("03 - Março"));
    EXPECT_EQ(combo.month(), 3);
    combo.setMonth(13);
    EXPECT_EQ(combo.month(), 0);
    combo.setEditable(true);
    // In edit mode the month comes from the leading number of the typed text: "12 - dez" gives 12
    // and "3" gives 3, while "x" and "00" give 0.
    for (const auto &[typed, month] : {std::pair{"12 - dez", 12}, {"3", 3}, {"x", 0}, {"00", 0}}) {
        combo.setEditText(typed);
        EXPECT_EQ(combo.month(), month) << typed;
    }
}

} // namespace
