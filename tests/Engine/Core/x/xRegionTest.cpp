/*
 * Checks that each row of the region flag table has its own bit, and that setting disc languages
 * gathers such bits in the global gDiscConfig.
 */
#include "Engine/Core/x/xRegion.h"

#include <gtest/gtest.h>

namespace {

TEST(xRegion, TableRowsCarryConsecutiveFlags) {
    EXPECT_STREQ(gRegionFlagTable[0].code, "EN_US");
    EXPECT_STREQ(gRegionFlagTable[19].code, "PO_PO");
    for (int i = 0; i < gRegionFlagTableSize; ++i) EXPECT_EQ(gRegionFlagTable[i].flag, 1 << i) << gRegionFlagTable[i].code;
}

TEST(xRegionSetDiscLanguage, AddsExactCodesOnly) {
    // Nothing here resets the global, so an earlier change in the same process would fail this.
    EXPECT_EQ(gDiscConfig, 0);
    xRegionSetDiscLanguage("FR_FR");
    xRegionSetDiscLanguage("DE_DE");
    EXPECT_EQ(gDiscConfig, 0x60);
    xRegionSetDiscLanguage("fr_fr");
    xRegionSetDiscLanguage("XX_XX");
    xRegionSetDiscLanguage("FR_FR");
    EXPECT_EQ(gDiscConfig, 0x60);
    xRegionSetDiscLanguage("PO_PO");
    // Row 19 adds 1 << 19 = 0x80000 to the 0x60 already there.
    EXPECT_EQ(gDiscConfig, 0x80060);
}

} // namespace
