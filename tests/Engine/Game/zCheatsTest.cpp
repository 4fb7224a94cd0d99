/*
 * Checks that button presses are read into a history, that a code standing at its end switches on
 * its cheat, and that the cheats which forbid saving do so until the next init. The tests either
 * press buttons through zCheatReadButtons or call zCheatProcess directly, then read the flags in
 * gGameCheats and the globals. That state outlives a test, so the fixture initialises it before
 * and after each one.
 */
#include "Engine/Game/zCheats.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "TestSupport.h"

#include <initializer_list>

namespace {

class zCheatsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        zCheatInit();
        zCheatInitButtons();
    }
    void TearDown() override {
        zCheatInit();
        EngineTest::TearDown();
    }
    // Presses each button (its bit number) alone and lets it go.
    static void Press(std::initializer_list<int> buttons) {
        for (int b : buttons) {
            zCheatReadButtons(1u << b, nullptr);
            // The release in between is what lets the same button count again, as in the 8, 8 of
            // the unlock code.
            zCheatReadButtons(0, nullptr);
        }
    }
};

// The codes of the cheat-entry screen, press by press.
constexpr std::initializer_list<int> kUnlockAllLevels = {8, 9, 10, 8, 8, 9, 9, 10, 10, 11, 11};
constexpr std::initializer_list<int> kActionOsric = {0, 1, 2, 3, 0, 1, 2, 3};
constexpr std::initializer_list<int> kActionJory = {3, 2, 1, 0, 3, 2, 1, 0};

TEST_F(zCheatsTest, HeldButtonsCountOnceAndButtonsOfOneFrameEnterLowestFirst) {
    zCheatReadButtons(0x2, nullptr);
    zCheatReadButtons(0x2, nullptr);
    zCheatReadButtons(0x2, nullptr);
    EXPECT_EQ(zCheatNS::buttonHistory, 0x1u);
    zCheatReadButtons(0x0, nullptr);
    zCheatReadButtons(0x8004, nullptr);
    // Each new press shifts the history up by four bits and adds its bit number: 0x8004 holds bits
    // 2 and 15, so 0x1 becomes 0x12 and then 0x12F.
    EXPECT_EQ(zCheatNS::buttonHistory, 0x12Fu);
    // Bits 2 and 15 are still held from the frame before, so only bit 0 is new, and it adds a zero
    // digit.
    zCheatReadButtons(0x8005, nullptr);
    EXPECT_EQ(zCheatNS::buttonHistory, 0x12F0u);
    EXPECT_EQ(zCheatNS::lastFrameButtons, 0x8005u);
    zCheatReadButtons(0x10000, nullptr); // only the low 16 bits are buttons
    EXPECT_EQ(zCheatNS::lastFrameButtons, 0u);
}

TEST_F(zCheatsTest, ACodeAfterOtherPressesIsRecognisedAndEmptiesTheHistory) {
    Press({5, 6, 7});
    Press(kActionOsric);
    EXPECT_TRUE(gGameCheats.vyrnActionOsric);
    EXPECT_EQ(zCheatNS::buttonHistory, 0u);
    EXPECT_TRUE(zCheatGetSaveAllowed());
    EXPECT_TRUE(achievmentsAllowed);
}

TEST_F(zCheatsTest, TheEndOfOneCodeDoesNotStartTheNext) {
    // After a code the history is empty: presses before it never count towards the next one.
    Press({3, 2, 1, 0});
    Press(kActionOsric);
    Press({3, 2, 1, 0});
    EXPECT_FALSE(gGameCheats.vyrnActionJory);
    // The four presses just entered are already the first half of this code, so it completes at
    // the fourth press here and the last four go into an emptied history.
    Press(kActionJory);
    EXPECT_TRUE(gGameCheats.vyrnActionJory);
}

TEST_F(zCheatsTest, UnlockingAllLevelsForbidsSavingUntilTheNextInit) {
    globals.autoSaveSlot = 2;
    Press(kUnlockAllLevels);
    EXPECT_TRUE(gGameCheats.vyrnUnlockAllLevel);
    EXPECT_FALSE(zCheatGetSaveAllowed());
    EXPECT_FALSE(achievmentsAllowed);
    EXPECT_EQ(globals.autoSaveSlot, 0);
    zCheatInit();
    EXPECT_TRUE(zCheatGetSaveAllowed());
    EXPECT_TRUE(achievmentsAllowed);
    EXPECT_FALSE(gGameCheats.vyrnUnlockAllLevel);
}

TEST_F(zCheatsTest, EachCheatSetsItsFlagAndItsImmediateEffect) {
    EXPECT_EQ(globals.settings.TakeDamage, 1);
    zCheatProcess(zCheat_unlimitedHealth);
    EXPECT_TRUE(gGameCheats.unlimitedHealth);
    EXPECT_EQ(globals.settings.TakeDamage, 0);
    zCheatProcess(zCheat_giveAllUnlockables);
    EXPECT_TRUE(gGameCheats.giveAllUnlockables && gGameCheats.unlockMultiplayerMaps && gGameCheats.unlockBonusMaterials);
    EXPECT_TRUE(zCheatGetSaveAllowed());
    for (eCheats forbidding : {zCheat_vyrnDoubleBadgePoints, zCheat_vyrnUnlimitedSpecialAbility, zCheat_vyrnUnlockAllLevel}) {
        zCheatInit();
        zCheatProcess(forbidding);
        EXPECT_FALSE(zCheatGetSaveAllowed()) << forbidding;
    }
    zCheatInit();
    // Neither value names a cheat, so the flags and the save permission stay as the init left
    // them.
    zCheatProcess(zCheat_MaxCheats);
    zCheatProcess(static_cast<eCheats>(-1));
    EXPECT_TRUE(zCheatGetSaveAllowed());
    EXPECT_FALSE(gGameCheats.unlimitedHealth);
}

TEST_F(zCheatsTest, TheInventoryCheatsFillTheInventory) {
    const zPlayerInventory saved = zPlayer::inventory;
    zPlayer::inventory = zPlayerInventory{};
    zCheatProcess(zCheat_VyrnCollect100Badges);
    zCheatProcess(zCheat_VyrnCollectCanteen);
    zCheatProcess(zCheat_VyrnCollectBalloonAnimals);
    EXPECT_EQ(zPlayer::inventory.totalBadgePoint, 110) << "5 gold, 8 silver and 20 bronze";
    EXPECT_EQ(zPlayer::inventory.numCanteen, 5);
    EXPECT_EQ(zPlayer::inventory.numTank, 5);
    // The inventory is static and outlives the test. Only EXPECT checks stand above, so a failed
    // one still reaches this line.
    zPlayer::inventory = saved;
}

} // namespace
