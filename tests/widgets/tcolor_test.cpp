/*
 * Checks that fromTColor takes an integer's low byte as red and its third byte as blue.
 */
#include "widgets/tcolor.h"

#include <gtest/gtest.h>

TEST(TColor, ReadsBlueGreenRed)
{
    // 12966618 is 0xC5DADA, so red and green are 0xDA (218) and blue is 0xC5 (197).
    EXPECT_EQ(fromTColor(12966618), QColor(218, 218, 197));
    EXPECT_EQ(fromTColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(fromTColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(fromTColor(0), QColor(0, 0, 0));
}
