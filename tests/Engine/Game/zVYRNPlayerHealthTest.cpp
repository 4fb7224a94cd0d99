// The party's health as the HUD hears it, its regeneration against the fatigue account, and the
// player save record: the maximum health, the inventory and the quest cards.
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zMain.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zVyrnQuestCard.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "zVYRNPlayerTestSupport.h"

#include <cstdio>
#include <string>

namespace {

// Checks how hit points, their maximum and the fatigue account move together, and how the player's
// record passes through the serializer. The first fixture reads the HUD trace from captured
// standard output; the second builds on it with a quest card of its own and puts the global
// inventory and request flag back afterwards. A record case starts the serializer, fills the
// inventory, saves, sets the request flag and only then loads, because the outcome of the load
// depends on that flag.
class zVYRNPlayerHealthTest : public VYRNPlayerTest {
protected:
    void TearDown() override {
        Host::GetHarness().SetTraces(0);
        VYRNPlayerTest::TearDown();
    }
    // Ends the capture, so each call needs its own CaptureStdout before it. The marker is four
    // characters with its newline, which is what the substr cuts off again; without any hud line
    // the result is an empty string.
    static std::string HudLines() {
        std::fputs("end\n", stdout);
        std::fflush(stdout);
        std::string lines = testing::internal::GetCapturedStdout();
        return lines.substr(0, lines.size() - 4);
    }
};

TEST_F(zVYRNPlayerHealthTest, TheHudHearsASliverOfHealthAsOneAndANewMaximumRefills) {
    p_.SetMaximumHitPoints(6.0f);
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Hud));
    testing::internal::CaptureStdout();
    p_.SetCurrentHitPoints(0.4f);
    p_.SetMaximumHitPoints(4.5f);
    // The maximum goes out as a whole number, 4.5 as 4, while the refilled current value goes out
    // as 4.5. The maximum of 6 is absent because it was set before the trace was switched on.
    EXPECT_EQ(HudLines(), "hud \"Set Current Health\" 1\nhud \"Set Max Health\" 4\nhud \"Set Current Health\" 4.5\n");
    EXPECT_FLOAT_EQ(zVYRNPlayer::MAXplayerHP, 4.5f);
    EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), 4.5f);
    p_.SetCurrentHitPoints(0.4f);
    EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), 0.4f) << "the stored value stays";
}

TEST_F(zVYRNPlayerHealthTest, RegenerationPaysBackFatigueButNeverAboveZero) {
    p_.SetMaximumHitPoints(6.0f);
    p_.playerFatigue = 0.0f;
    p_.SetCurrentHitPoints(3.0f);
    EXPECT_FLOAT_EQ(p_.playerFatigue, -3.0f);
    // Two points a second over half a second give 1 point: health goes from 3 to 4 and fatigue
    // from -3 to -2.
    p_.RegenHealth(2.0f, 0.5f);
    EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), 4.0f);
    EXPECT_FLOAT_EQ(p_.playerFatigue, -2.0f);
    // Ten points are offered but only 2 fit under the maximum of 6, and fatigue is paid back by
    // those 2, from -2 to 0.
    p_.RegenHealth(10.0f, 1.0f);
    EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), 6.0f);
    EXPECT_FLOAT_EQ(p_.playerFatigue, 0.0f);
    p_.SetCurrentHitPoints(1.0f);
    EXPECT_TRUE(p_.checkFatigue()) << "below a fifth of the maximum";
    p_.SetCurrentHitPoints(0.0f);
    p_.playerFatigue = -1.0f;
    p_.RegenHealth(1.0f, 1.0f);
    EXPECT_EQ(p_.GetCurrentHitPoints(), 0.0f) << "the dead regenerate nothing";
    EXPECT_EQ(p_.playerFatigue, -1.0f);
}

class zVYRNPlayerSaveRecordTest : public zVYRNPlayerHealthTest {
protected:
    // The inventory and the request flag are global, so both are kept for TearDown. The inventory
    // must not go on pointing at card_ once the fixture is gone.
    void SetUp() override {
        zVYRNPlayerHealthTest::SetUp();
        saved_ = zPlayer::inventory;
        savedSucceeded_ = TRC::trcModule->saveLoad.lastRequestSucceeded;
        zPlayer::inventory = zPlayerInventory{};
        zPlayer::inventory.QuestCard = &card_;
    }
    void TearDown() override {
        zPlayer::inventory = saved_;
        TRC::trcModule->saveLoad.lastRequestSucceeded = savedSucceeded_;
        if (started_) xSerialShutdown();
        zVYRNPlayerHealthTest::TearDown();
    }
    /// The serializer afresh over the size table.
    void Start(const st_SERIAL_PERCID_SIZE* sizes) {
        if (started_) xSerialShutdown();
        ASSERT_EQ(xSerialStartup(80, sizes), 1);
        started_ = true;
        xSerialWipeMainBuffer();
    }
    /// Writes the record as the scene save does (the presence bit first); the bits written.
    static int SaveRecord() {
        xSerial s;
        s.setClient(xSerialMakeId("PLYE"));
        s.Write_b1(1);
        zVYRNPlayer::SaveStatic(&s);
        return s.bittally;
    }
    // The presence bit has to be read first, as SaveRecord wrote it first; otherwise LoadStatic
    // would start one bit early.
    static int LoadRecord() {
        xSerial s;
        s.setClient(xSerialMakeId("PLYE"));
        int present = 0;
        s.Read_b1(&present);
        zVYRNPlayer::LoadStatic(&s);
        return s.bittally;
    }
    // Gives the entries checked later values that differ from an empty inventory: bugList[13] is
    // 1300, cardStatus[14] is 14 % 3 = 2. QuestCard must already point at a card.
    static void Fill(zPlayerInventory& inv) {
        inv.totalBadgePoint = 99999;
        inv.lastBadgePoint = 99000;
        inv.DogKilled = 1;
        inv.numSquishBug = 6;
        for (int i = 0; i < kInventoryCollectibles; ++i) inv.uniqueCollectibleList[i] = static_cast<int8_t>(i % 2);
        for (int i = 0; i < kInventoryBugs; ++i) inv.bugList[i] = static_cast<int16_t>(100 * i);
        for (int i = 0; i < kInventoryLevels; ++i) inv.LevelFlag[i].finished = static_cast<int8_t>(i);
        for (int i = 0; i < kQuestCardCount; ++i) inv.QuestCard->cardStatus[i] = static_cast<int8_t>(i % 3);
    }

    zVyrnQuestCard card_;
    zPlayerInventory saved_;
    bool started_ = false;
    bool savedSucceeded_ = false;
};

TEST_F(zVYRNPlayerSaveRecordTest, TheRecordIsEightHundredNinetySevenBitsAndLoadsBackWhole) {
    Start(g_xser_sizeinfo);
    p_.SetMaximumHitPoints(4.5f);
    Fill(zPlayer::inventory);
    EXPECT_EQ(SaveRecord(), 1 + 32 + 744 + 120);

    // Everything saved is wiped or changed before the load, so the values found afterwards come
    // from the record. Assigning a fresh inventory also replaces the QuestCard pointer, which is
    // therefore set again.
    zPlayer::inventory = zPlayerInventory{};
    zPlayer::inventory.QuestCard = &card_;
    card_ = zVyrnQuestCard{};
    p_.SetMaximumHitPoints(3.0f);
    TRC::trcModule->saveLoad.lastRequestSucceeded = true;
    EXPECT_EQ(LoadRecord(), 897);
    EXPECT_EQ(zVYRNPlayer::MAXplayerHP, 4.5f);
    const zPlayerInventory& inv = zPlayer::inventory;
    EXPECT_EQ(inv.totalBadgePoint, 99999);
    // Was 99000 when the record was saved, yet is 0 after the load, unlike the total.
    EXPECT_EQ(inv.lastBadgePoint, 0);
    EXPECT_EQ(inv.numSquishBug, 6);
    EXPECT_EQ(inv.bugList[13], 1300);
    EXPECT_EQ(inv.LevelFlag[14].finished, 14);
    EXPECT_EQ(inv.uniqueCollectibleList[33], 1);
    EXPECT_EQ(card_.cardStatus[14], 2);
}

TEST_F(zVYRNPlayerSaveRecordTest, AFailedShortOrCorruptLoadLeavesTheInventoryEmpty) {
    struct Case {
        const char* name;
        int areaBytes;
        bool succeeded;
        int32_t total;
    };
    // The record's 897 bits need 113 bytes: 328 hold them, 64 (512 bits) do not. A total of 100000
    // is one more than the 99999 that loads whole in the test above.
    const Case cases[] = {{"failed", 328, false, 500}, {"short", 64, true, 500}, {"corrupt total", 328, true, 100000}};
    for (const Case& c : cases) {
        const st_SERIAL_PERCID_SIZE sizes[] = {{xSerialMakeId("PLYE"), c.areaBytes}, {0, 0}};
        Start(sizes);
        Fill(zPlayer::inventory);
        zPlayer::inventory.totalBadgePoint = c.total;
        SaveRecord();
        TRC::trcModule->saveLoad.lastRequestSucceeded = c.succeeded;
        // The inventory is still filled here, so the zeros below show that a rejected load clears
        // it and the quest card rather than leaving them alone.
        LoadRecord();
        const zPlayerInventory& inv = zPlayer::inventory;
        EXPECT_EQ(inv.totalBadgePoint, 0) << c.name;
        EXPECT_EQ(inv.bugList[13], 0) << c.name;
        EXPECT_EQ(inv.uniqueCollectibleList[1], 0) << c.name;
        EXPECT_EQ(inv.LevelFlag[14].finished, 0) << c.name;
        EXPECT_EQ(card_.cardStatus[2], 0) << c.name;
    }
}

} // namespace
