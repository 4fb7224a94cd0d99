#include "Engine/Core/x/xTextDepot.h"

#include "TestSupport.h"

#include <string>

namespace {

class xTextDepotTest : public EngineTest {
protected:
    void TearDown() override {
        gTextDepot.Clear();
        EngineTest::TearDown();
    }
};

TEST_F(xTextDepotTest, AReplacedTextMovesToTheEndAndTheOthersKeepTheirTexts) {
    xTextDepot& d = gTextDepot;
    d.SetString(0, "alpha");
    d.SetString(5, "beta");
    d.SetString(31, "gamma");
    d.SetString(5, "a longer beta");
    d.SetString(0, "");
    EXPECT_STREQ(d.GetString(0), "");
    EXPECT_STREQ(d.GetString(5), "a longer beta");
    EXPECT_STREQ(d.GetString(31), "gamma");
    EXPECT_STREQ(d.GetString(1), "");
    // The buffer has no holes: the last text set lies right after the others.
    EXPECT_EQ(d.GetString(0), d.GetString(5) + std::string("a longer beta").size() + 1);
}

TEST_F(xTextDepotTest, SlotsOutsideTheDepotAndTextsBeyondItsBufferAreRefused) {
    xTextDepot& d = gTextDepot;
    struct Case {
        int slot;
        const char* report;
    };
    for (const Case& c : {Case{-1, "slot 0 refused"}, Case{32, "slot 33 refused"}}) {
        d.SetString(c.slot, "x");
        EXPECT_STREQ(d.GetString(c.slot), "");
        EXPECT_NE(Captured().find(c.report), std::string::npos) << Captured();
    }
    const std::string half(511, 'h'); // 512 bytes with its terminator
    d.SetString(0, half.c_str());
    d.SetString(1, half.c_str());
    d.SetString(2, "y");
    EXPECT_STREQ(d.GetString(2), "");
    EXPECT_NE(Captured().find("refused for slot 3, the depot holds 1024 bytes"), std::string::npos);
    d.SetString(1, (half + "z").substr(1).c_str()); // a replacement may reuse its own room
    EXPECT_EQ(std::string(d.GetString(1)).back(), 'z');
}

} // namespace

namespace xTextDepotSlotsTest {

TEST(xTextDepotSlotsTest, ALongerTextForSlot3MovesSlot7DownBySlot3sOldSizeAndEndsTheBuffer) {
    xTextDepot& d = gTextDepot;
    d.SetString(3, "three");
    d.SetString(7, "seven");
    const char* sevenBefore = d.GetString(7);
    const char* threeBefore = d.GetString(3);
    d.SetString(3, "three, longer");
    // "three" and its terminator: 6 bytes.
    EXPECT_EQ(sevenBefore - d.GetString(7), 6);
    EXPECT_STREQ(d.GetString(7), "seven");
    EXPECT_EQ(d.GetString(7), threeBefore);
    EXPECT_EQ(d.GetString(3), d.GetString(7) + 6);
    EXPECT_STREQ(d.GetString(3), "three, longer");
    // The same text again moves it to the end and leaves the bytes in use as they were.
    d.SetString(7, "seven");
    EXPECT_EQ(d.GetString(7), d.GetString(3) + 14);
    gTextDepot.Clear();
}

} // namespace xTextDepotSlotsTest
