// A character's save record: the maximum health, then the party's inventory, read back in the same
// order; a load the save service reports as failed leaves the inventory empty.
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zMain.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "zCommonPlayerTestSupport.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Writes a character through Save into the serial buffer and reads it back through Load, comparing
// the health and the shared inventory. Each save or load takes a new cursor from PlayerClient, so
// both start at the same place in the buffer. The inventory and the save service's success flag
// are global: set-up keeps them and wipes the buffer, and tear-down restores them before it shuts
// the serial system down. Load depends on that flag, so a test sets it before loading.
class zCommonPlayerSaveTest : public CommonPlayerTest {
protected:
    void SetUp() override {
        CommonPlayerTest::SetUp();
        ASSERT_GE(xSerialStartup(80, g_xser_sizeinfo), 1);
        savedInventory_ = zPlayer::inventory;
        savedSucceeded_ = TRC::trcModule->saveLoad.lastRequestSucceeded;
        xSerialWipeMainBuffer();
    }
    void TearDown() override {
        zPlayer::inventory = savedInventory_;
        TRC::trcModule->saveLoad.lastRequestSucceeded = savedSucceeded_;
        xSerialShutdown();
        CommonPlayerTest::TearDown();
    }
    /// A cursor at the start of the player client's area.
    static xSerial PlayerClient() {
        xSerial s;
        s.setClient(xSerialMakeId("PLYE"));
        return s;
    }
    /// An inventory with something in every saved field and in some unsaved ones.
    static void Fill(zPlayerInventory& inv) {
        // Counters get different values so that two fields read in the wrong order show up, and
        // one is negative to check that the sign survives. The last badge points and numTank are
        // among the fields the record leaves out.
        inv.totalBadgePoint = 99999;
        inv.lastBadgePoint = 99000;
        inv.DogKilled = 1;
        inv.FreeBuddyCount = 2;
        inv.DestroyDestructible = 3;
        inv.numUseCanteen = 4;
        inv.numUseSheetMusic = 5;
        inv.numSquishBug = -6;
        for (int i = 0; i < kInventoryCollectibles; ++i) inv.uniqueCollectibleList[i] = static_cast<int8_t>(i % 2);
        for (int i = 0; i < kInventoryBugs; ++i) inv.bugList[i] = static_cast<int16_t>(100 * i);
        for (int i = 0; i < kInventoryLevels; ++i) inv.LevelFlag[i].finished = static_cast<int8_t>(i);
        inv.numTank = 5;
    }
    zPlayerInventory savedInventory_;
    bool savedSucceeded_ = false;
};

TEST_F(zCommonPlayerSaveTest, TheRecordIsTheMaximumHealthThenTheInventorysSevenHundredFortyFourBits) {
    p_.SetMaximumHitPoints(4.5f);
    Fill(zPlayer::inventory);
    xSerial out = PlayerClient();
    p_.Save(&out);
    // The maximum health takes 32 bits and the inventory 744, so the cursor stands at 776.
    EXPECT_EQ(out.bittally, 32 + 744);
    EXPECT_EQ(out.warned, 0);

    // Empties the inventory so that what is found later came from the record. numTank gets 2
    // instead of the saved run's 5, to show that Load leaves it alone.
    zPlayer::inventory = zPlayerInventory{};
    zPlayer::inventory.numTank = 2;
    p_.SetMaximumHitPoints(3.0f);
    // Health starts below both maximums, so ending at 4.5 proves that it was refilled and not
    // merely kept.
    p_.SetCurrentHitPoints(1.0f);
    TRC::trcModule->saveLoad.lastRequestSucceeded = true;
    xSerial in = PlayerClient();
    p_.Load(&in);
    // Load must consume exactly what Save wrote, or whatever is read after it would start at the
    // wrong bit.
    EXPECT_EQ(in.bittally, 32 + 744);
    EXPECT_EQ(p_.GetMaximumHitPoints(), 4.5f);
    EXPECT_EQ(p_.GetCurrentHitPoints(), 4.5f) << "a load fills the health to the read maximum";

    const zPlayerInventory& inv = zPlayer::inventory;
    EXPECT_EQ(inv.totalBadgePoint, 99999);
    // Fill had set this to 99000, but it is not in the record, so it keeps the 0 of the emptied
    // inventory.
    EXPECT_EQ(inv.lastBadgePoint, 0);
    EXPECT_EQ((std::vector<int>{inv.DogKilled, inv.FreeBuddyCount, inv.DestroyDestructible, inv.numUseCanteen, inv.numUseSheetMusic,
                                inv.numSquishBug}),
              (std::vector<int>{1, 2, 3, 4, 5, -6}));
    for (int i = 0; i < kInventoryCollectibles; ++i) EXPECT_EQ(inv.uniqueCollectibleList[i], i % 2) << "collectible " << i;
    for (int i = 0; i < kInventoryBugs; ++i) EXPECT_EQ(inv.bugList[i], 100 * i) << "bug " << i;
    for (int i = 0; i < kInventoryLevels; ++i) EXPECT_EQ(inv.LevelFlag[i].finished, i) << "level " << i;
    EXPECT_EQ(inv.numTank, 2) << "the ability items are not in the record";
}

TEST_F(zCommonPlayerSaveTest, ALoadTheSaveServiceReportsAsFailedLeavesTheInventoryEmpty) {
    // The inventory stays filled up to the load, so the zeros below show that a failed load clears
    // it and does not just skip reading.
    Fill(zPlayer::inventory);
    xSerial out = PlayerClient();
    p_.Save(&out);
    TRC::trcModule->saveLoad.lastRequestSucceeded = false;
    xSerial in = PlayerClient();
    p_.Load(&in);
    const zPlayerInventory& inv = zPlayer::inventory;
    EXPECT_EQ(inv.totalBadgePoint, 0);
    EXPECT_EQ(inv.lastBadgePoint, 0);
    EXPECT_EQ(inv.numSquishBug, 0);
    // The entries checked here and below held 1, 1300 and 14 after Fill, so none of them was 0
    // already.
    EXPECT_EQ(inv.uniqueCollectibleList[1], 0);
    EXPECT_EQ(inv.bugList[13], 0);
    EXPECT_EQ(inv.LevelFlag[14].finished, 0);
    EXPECT_EQ(inv.numTank, 5) << "the ability items are not the record's";
}

TEST_F(zCommonPlayerSaveTest, ASavedMaximumThatIsNoHealthIsRefusedWithAReport) {
    TRC::trcModule->saveLoad.lastRequestSucceeded = true;
    // The character is set explicitly because its number appears in the expected report as
    // "character 0".
    p_.eName = PLAYER_OSRIC;
    const struct {
        float saved;
        const char* report;
    } cases[] = {{-1.0f, "character 0 save: damaged field maximum health: -1 is below 0; it keeps its default\n"},
                 {std::nanf(""), "character 0 save: damaged field maximum health: a number that is not finite; it keeps its default\n"},
                 {std::numeric_limits<float>::infinity(), "character 0 save: damaged field maximum health: a number that is not finite; it keeps its default\n"}};
    for (const auto& [saved, report] : cases) {
        // Each load as the first of its scene, so its report is not one already given.
        Util::ForgetReportedFields();
        // The bad value goes in through the setter, so Save writes it into an otherwise ordinary
        // record.
        p_.SetMaximumHitPoints(saved);
        xSerial out = PlayerClient();
        p_.Save(&out);
        // These are the values held when the load starts. The refused field leaves the maximum at
        // 6, and the current health is still raised from 2 to that maximum.
        p_.SetMaximumHitPoints(6.0f);
        p_.SetCurrentHitPoints(2.0f);
        ClearCaptured();
        xSerial in = PlayerClient();
        p_.Load(&in);
        EXPECT_EQ(p_.GetMaximumHitPoints(), 6.0f) << saved;
        EXPECT_EQ(p_.GetCurrentHitPoints(), 6.0f) << saved;
        EXPECT_EQ(Captured(), report) << saved;
    }
    // Clears the reported fields once more, so the last case does not silence the same report in a
    // later test.
    Util::ForgetReportedFields();
}

TEST_F(zCommonPlayerSaveTest, ALoadAppliesTheThirdUpgradeAgain) {
    // Records each call and then forwards it, so the character still behaves as usual while the
    // test sees what Load asked for.
    struct Spy : TestCommonPlayer {
        void SetUpgrade(int type, uint32_t level) override {
            calls.push_back({type, static_cast<int>(level)});
            TestCommonPlayer::SetUpgrade(type, level);
        }
        std::vector<std::pair<int, int>> calls;
    } spy;
    spy.InitCombat();
    // The level is written straight into the table, not through SetUpgrade, so this step adds no
    // entry to the recorded calls.
    spy.powerUpTbl[3] = 2;
    TRC::trcModule->saveLoad.lastRequestSucceeded = true;
    xSerial out = PlayerClient();
    spy.Save(&out);
    xSerial in = PlayerClient();
    spy.Load(&in);
    // Exactly one call is expected: type 3 at its level 2. The other types are not applied again.
    EXPECT_EQ(spy.calls, (std::vector<std::pair<int, int>>{{3, 2}}));
    // A direct call checks the forwarding: the base version must still store level 4 in the table.
    spy.SetUpgrade(1, 4);
    EXPECT_EQ(spy.powerUpTbl[1], 4u);
}

} // namespace
