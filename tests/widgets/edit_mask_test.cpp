/*
 * Checks the edit_mask helpers: toQt rewrites a product mask of the form mask;flag;blank into a Qt
 * input mask, while fillOf and maskedText judge a typed text against such a mask as complete,
 * incomplete or empty and give back the text kept.
 */
#include "widgets/edit_mask.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using edit_mask::Fill;

// Each row traces one mapping: '0' becomes '9' and '9' becomes '0', the middle flag is dropped
// while the blank character is kept, a mask without one gains ';_', and an empty mask stays empty.
TEST(EditMask, TranslatesTheProductsMaskLettersToQts)
{
    const struct {
        const char *product;
        const char *qt;
    } cases[] = {
        {"0.0.00.00.000;1;_", "9.9.99.99.999;_"}, // '0' required, as Qt's '9'
        {"00/00/0000;1;_", "99/99/9999;_"},
        {"!99/99/0000;1;_", "00/00/9999;_"}, // '9' optional, as Qt's '0'; '!' dropped
        {"#########;1;_", "#########;_"},
        {"999", "000;_"},
        {"000.000.000-00;0; ", "999.999.999-99; "},
        {">LL<>aa", ">AA!nn;_"},
        {"\\0A-CCc", "\\0N-XXx;_"}, // an escaped literal stays a literal
        {"D9h", "\\D0\\h;_"},      // literals that Qt reads as mask letters are escaped
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(edit_mask::toQt(QString::fromUtf8(c.product)), QString::fromUtf8(c.qt))
            << c.product;
}

TEST(EditMask, AFieldIsCompleteOrEmpty)
{
    const struct {
        QString mask;
        QString text;
        Fill fill;
        QString kept;
    } cases[] = {
        {"0.0.00.00.000;1;_", "3.3.90.39.001", Fill::Complete, "3.3.90.39.001"},
        {"0.0.00.00.000;1;_", "3.3.90.39.01", Fill::Incomplete, "3.3.90.39.01"},
        {"0.0.00.00.000;1;_", "", Fill::Empty, "...."},
        {"0.0.00.00.000;1;_", " . .  .  .", Fill::Empty, "...."},
        {edit_mask::kDate, "05/03/2012", Fill::Complete, "05/03/2012"},
        {edit_mask::kDate, "05/03/12", Fill::Incomplete, "05/03/12"},
        {edit_mask::kDate, "", Fill::Empty, "//"},
        {edit_mask::kMonth, "03.2012", Fill::Complete, "03.2012"},
        {edit_mask::kMonth, "3.2012", Fill::Incomplete, "3.2012"},
        {edit_mask::kMonth, "", Fill::Empty, "."},
        // Optional positions: a partial value is a whole one.
        {"#########", "12", Fill::Complete, "12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.mask + " | " + c.text).toStdString());
        EXPECT_EQ(edit_mask::fillOf(c.mask, c.text), c.fill);
        // An empty or blank-only text keeps just the literals, so an empty date gives '//'.
        EXPECT_EQ(edit_mask::maskedText(c.mask, c.text), c.kept);
    }
    // A line edit without an input mask is judged complete.
    QLineEdit plain;
    plain.setText("3.3");
    EXPECT_EQ(edit_mask::fillOf(plain), Fill::Complete); // no mask, nothing to fill
}
