// The party inventory: badge points and their cap, lost badges and their effects, collectibles,
// bugs, abilities, finishes and the counted achievements, with the inventory trace.
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zCheats.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zVyrnQuestCard.h"
#include "Platform/Host/Harness.h"
#include "Source/Shared/FourCC.h"
#include "TestSupport.h"

#include <cstdio>
#include <string>

namespace {

// Gives each test a fresh inventory together with clean global state: cheats off, effect pools
// open and no achievements pending.
class zPlayerInventoryTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The cheats are global and several tests switch them on, so the old values are kept for
        // the tear-down to put back.
        savedCheats_ = gGameCheats;
        gGameCheats = {};
        pools_.Open();
        // Empties the pending awards, which the tests count from zero.
        gAchievementsMgr.ModulePrepUse();
    }
    void TearDown() override {
        Host::GetHarness().SetTraces(0);
        gGameCheats = savedCheats_;
        // The pools close here, while the effect templates are still alive; those are members and
        // are destroyed only after the tear-down.
        pools_.Close();
        gAchievementsMgr.ModulePrepUse();
        EngineTest::TearDown();
    }
    // Starts a capture that TraceLines ends. Call the two in pairs, because the test library
    // allows only one capture of standard output at a time.
    static void TraceInventory() {
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Inventory));
        testing::internal::CaptureStdout();
    }
    // The trace lines printed since TraceInventory. A closing line keeps the capture from being
    // empty, which the capture cannot read back.
    static std::string TraceLines() {
        std::fputs("end\n", stdout);
        std::fflush(stdout);
        std::string lines = testing::internal::GetCapturedStdout();
        // Cuts off the four characters of the closing line, its newline included.
        return lines.substr(0, lines.size() - 4);
    }

    FXSpawnTestPools pools_;
    FXSpawnTestTemplate gold_, silver_, bronze_; // the effects lent from the pools refer to them until they close
    zPlayerInventory inv_;
    zGameCheats savedCheats_{};
};

TEST_F(zPlayerInventoryTest, BadgesAreWorthTenFiveAndOneUpToTheCapAndTheCheatDoublesThem) {
    struct Case {
        int gold, silver, bronze;
        int32_t start;
        bool doubled;
        int32_t total;
        const char* line;
    };
    // The fourth row reaches the cap: three gold badges are worth 30, but from 99990 only 9 fit
    // below 99999, and the trace reports the 9 that were added. The last row doubles one gold
    // badge from 10 to 20.
    const Case cases[] = {
        {1, 0, 0, 0, false, 10, "inventory badge +10 total=10\n"},
        {0, 1, 0, 0, false, 5, "inventory badge +5 total=5\n"},
        {0, 0, 1, 0, false, 1, "inventory badge +1 total=1\n"},
        {3, 0, 0, 99990, false, 99999, "inventory badge +9 total=99999\n"},
        {1, 0, 0, 0, true, 20, "inventory badge +20 total=20\n"},
    };
    for (const Case& c : cases) {
        // The total is set directly, so one inventory serves all rows.
        inv_.totalBadgePoint = c.start;
        gGameCheats.vyrnDoubleBadgePoints = c.doubled;
        TraceInventory();
        inv_.AddBadge(c.gold, c.silver, c.bronze);
        EXPECT_EQ(TraceLines(), c.line);
        EXPECT_EQ(inv_.totalBadgePoint, c.total);
        // This field keeps the total from before the badge was added, not the amount gained.
        EXPECT_EQ(inv_.lastBadgePoint, c.start);
    }
}

TEST_F(zPlayerInventoryTest, LostBadgesShowHalfTheLossInGoldSilverAndBronzeEffects) {
    struct Case {
        int amount;
        int gold, silver, bronze;
    };
    // Losing 100 shows 50 points: 2 gold, 5 silver and 5 bronze make 20 + 25 + 5. Losing 9 shows
    // 4, the half rounded down, which is too little for a silver badge and becomes 4 bronze.
    for (const Case& c : {Case{100, 2, 5, 5}, Case{9, 0, 0, 4}}) {
        // The pool counts lent effects without telling their kind, so each kind is tried alone,
        // with the other two assets null.
        const struct {
            FX::zFXSpawn** slot;
            FX::zFXSpawn* asset;
            int expected;
        } kinds[] = {{&inv_.lostGoldFxAsset, gold_.get(), c.gold}, {&inv_.lostSilverFxAsset, silver_.get(), c.silver}, {&inv_.lostBronzeFxAsset, bronze_.get(), c.bronze}};
        for (const auto& kind : kinds) {
            inv_.lostGoldFxAsset = inv_.lostSilverFxAsset = inv_.lostBronzeFxAsset = nullptr;
            *kind.slot = kind.asset;
            inv_.totalBadgePoint = 150;
            // Returns the count to zero, so that effects lent in the previous round are not
            // counted again.
            zFXScriptSpawnPtMgr::Reset();
            TraceInventory();
            EXPECT_TRUE(inv_.LostBadge(c.amount, xVec3{1.0f, 2.0f, 3.0f}));
            EXPECT_EQ(TraceLines(), "inventory lost " + std::to_string(c.amount) + " total=" + std::to_string(150 - c.amount) + "\n");
            EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), kind.expected) << c.amount;
        }
    }
}

TEST_F(zPlayerInventoryTest, ALossAboveTheTotalOrBelowZeroIsRefusedAndZeroIsTaken) {
    inv_.totalBadgePoint = 50;
    TraceInventory();
    // One more than the total is already too much. A refused loss prints nothing and changes
    // nothing.
    EXPECT_FALSE(inv_.LostBadge(51, xVec3{}));
    EXPECT_FALSE(inv_.LostBadge(-100, xVec3{})) << "a negative loss would raise the total past the cap";
    EXPECT_EQ(TraceLines(), "");
    EXPECT_EQ(inv_.totalBadgePoint, 50);
    EXPECT_TRUE(inv_.LostBadge(0, xVec3{}));
    EXPECT_EQ(inv_.totalBadgePoint, 50);
}

TEST_F(zPlayerInventoryTest, BugsAreFoundByGroupAndKindAndOutOfRangeIndicesAreRefused) {
    // Each entry holds its index plus one, so a query's answer tells which entry was read. Group
    // 1, kind 6 is 1 * 7 + 6 = 13 and holds 14.
    for (int i = 0; i < kInventoryBugs; ++i) inv_.bugList[i] = static_cast<int16_t>(i + 1);
    EXPECT_EQ(inv_.QueryBug(1, 6), 14) << "entry 13";
    EXPECT_EQ(inv_.QueryBug(0, 0), 1);
    // Both numbers are checked on their own, not just the sum: group 0 with kind -1 is refused,
    // and so is group 1 with kind 7, which would land on entry 14, one past the end.
    for (auto [group, kind] : {std::pair{2, 0}, std::pair{1, 7}, std::pair{-1, 6}, std::pair{0, -1}}) EXPECT_EQ(inv_.QueryBug(group, kind), -1) << group << " " << kind;
    inv_.CollectBug(-1, 5);
    inv_.CollectBug(14, 5);
    for (int i = 0; i < kInventoryBugs; ++i) EXPECT_EQ(inv_.bugList[i], i + 1);
    // The counts are 16-bit, so 40000 would not fit; the count stops at the largest value instead
    // of turning negative.
    inv_.CollectBug(13, 40000);
    EXPECT_EQ(inv_.bugList[13], 32767) << "a count saturates";
}

TEST_F(zPlayerInventoryTest, TheBugPercentageWithoutTargetsIsZero) {
    EXPECT_EQ(inv_.GetBugPercentage(), 0) << "no quest card";
    zVyrnQuestCard card;
    inv_.QuestCard = &card;
    // Bugs have been collected but none are asked for, so the total to divide by is zero and the
    // answer has to be 0.
    inv_.bugList[3] = 7;
    EXPECT_EQ(inv_.GetBugPercentage(), 0) << "no card asks for a bug";
}

TEST_F(zPlayerInventoryTest, TheCollectiblePercentageCountsMementosAndLevelArtifactsOutOfTwentyEight) {
    TraceInventory();
    // The four items 0, 6, 13 and 33 count towards the percentage; 7, 8, 11 and 12 are collected
    // but do not. -1 and 34 are out of range, and the second 0 is a repeat; none of these three
    // prints a line.
    for (int item : {0, 6, 13, 33, 7, 8, 11, 12, -1, 34, 0}) inv_.CollectUniqueCollectible(item);
    EXPECT_EQ(TraceLines(), "inventory item 0\ninventory item 6\ninventory item 13\ninventory item 33\ninventory item 7\ninventory item 8\n"
                            "inventory item 11\ninventory item 12\n");
    // Whole-number division: 400 / 28 gives 14.
    EXPECT_EQ(inv_.GetCollectiblePercentage(), 4 * 100 / 28);
    // Being collected is separate from being counted: item 7 adds nothing to the percentage but is
    // still remembered.
    EXPECT_EQ(inv_.IsThisCollected(7), 1);
    EXPECT_EQ(inv_.IsThisCollected(-1), 0);
    EXPECT_EQ(inv_.IsThisCollected(34), 0);
    EXPECT_STREQ(zPlayerInventory::GetMemorabiliaOrArtifactString(8), "=GLOBAL_ARTIFACTCOCKROACH_COLLECT_DG01");
    EXPECT_STREQ(zPlayerInventory::GetMemorabiliaOrArtifactString(33), "=GLOBAL_ARTIFACTBRONZE_COLLECT_DG01");
    EXPECT_STREQ(zPlayerInventory::GetMemorabiliaOrArtifactString(12), "");
    EXPECT_STREQ(zPlayerInventory::GetMemorabiliaOrArtifactString(-3), "");
}

TEST_F(zPlayerInventoryTest, CrossingSixThousandPointsAwardsItsAchievementOnce) {
    // The first gold badge goes from 5995 to 6005 and crosses the limit. The second starts above
    // it, so no further award is made.
    inv_.totalBadgePoint = 5995;
    TraceInventory();
    inv_.AddBadge(1, 0, 0);
    inv_.AddBadge(1, 0, 0);
    EXPECT_EQ(TraceLines(), "inventory badge +10 total=6005\ninventory award 35\ninventory badge +10 total=6015\n");
    // Stops the test if nothing is pending, before the first entry is read.
    ASSERT_EQ(gAchievementsMgr.PendingCount(), 1);
    EXPECT_EQ(gAchievementsMgr.Pending(0), 35);
}

TEST_F(zPlayerInventoryTest, CountedAchievementsAwardAtTheirThresholdsAndTheirCountersSaturate) {
    struct Case {
        int type;
        // A pointer to the counter's member lets one loop drive four different counters.
        int16_t zPlayerInventory::*counter;
        int threshold;
    };
    const Case cases[] = {{eAchievementType_18, &zPlayerInventory::DogKilled, 10},
                          {eAchievementType_37, &zPlayerInventory::FreeBuddyCount, 5},
                          {eAchievementType_38, &zPlayerInventory::DestroyDestructible, 500},
                          {eAchievementType_39, &zPlayerInventory::numSquishBug, 10}};
    for (const Case& c : cases) {
        gAchievementsMgr.ModulePrepUse();
        // Starting two below shows both sides of the threshold. For 10, the counter goes from 8 to
        // 9 without an award, then to 10 and 11 with one each.
        inv_.*c.counter = static_cast<int16_t>(c.threshold - 2);
        inv_.CheckAchievement(c.type);
        EXPECT_EQ(gAchievementsMgr.PendingCount(), 0) << c.type;
        inv_.CheckAchievement(c.type);
        inv_.CheckAchievement(c.type);
        EXPECT_EQ(gAchievementsMgr.PendingCount(), 2) << c.type << ": at the threshold and every count after";
        // One more would overflow the 16-bit counter, so it must stay where it is.
        inv_.*c.counter = 32767;
        inv_.CheckAchievement(c.type);
        EXPECT_EQ(inv_.*c.counter, 32767) << c.type;
    }
}

TEST_F(zPlayerInventoryTest, AbilityItemsStopAtFiveAndAreUsedOneAtATime) {
    inv_.numTank = 4;
    // 4 + 3 would be 7; the surplus above five is dropped.
    inv_.CollectTank(3);
    EXPECT_EQ(inv_.numTank, 5);
    inv_.numBattery = 0;
    // Using an item that is not there fails and leaves the count at 0 instead of taking it below.
    EXPECT_FALSE(inv_.UseBattery());
    EXPECT_EQ(inv_.numBattery, 0);
    EXPECT_TRUE(inv_.UseTank());
    EXPECT_EQ(inv_.numTank, 4);
    gGameCheats.vyrnUnlimitedSpecialAbility = true;
    // With the cheat on, the use succeeds with none left and the count does not move.
    EXPECT_TRUE(inv_.UseBattery());
    EXPECT_EQ(inv_.numBattery, 0);
}

TEST_F(zPlayerInventoryTest, FinishingALevelCountsItsFinishesByItsSceneId) {
    // The level list gets its scene ids here, and finishing a level looks them up, so this has to
    // come first.
    inv_.Init();
    inv_.FinishLevel(Shared::FourCC("JU01"));
    inv_.FinishLevel(Shared::FourCC("JU01"));
    inv_.FinishLevel(Shared::FourCC("XXXX"));
    int finished = 0;
    // Summing over the whole list shows that the unknown id was not counted under some other
    // level.
    for (const LevelFlagType& level : inv_.LevelFlag) finished += level.finished;
    EXPECT_EQ(inv_.LevelFlag[1].levelID, Shared::FourCC("JU01"));
    EXPECT_EQ(inv_.LevelFlag[1].finished, 2);
    EXPECT_EQ(finished, 2);
}

TEST_F(zPlayerInventoryTest, WithoutAQuestCardItsStepsAreOffAndNoMultiplayerLevelIsUnlocked) {
    inv_.Init();
    EXPECT_EQ(inv_.QuestCard, nullptr);
    EXPECT_EQ(inv_.questCardUnlockTextBoxGroup, nullptr);
    EXPECT_EQ(inv_.questCardCompleteTextBoxGroup, nullptr);
    // These two calls also have to work while the quest card is null.
    inv_.AddBadge(100);
    inv_.CollectUniqueCollectible(3);
    EXPECT_EQ(inv_.IsMultiPlayerLevelUnlocked(1), 0);
    // The cheat is honoured even though there is no quest card to ask.
    gGameCheats.vyrnUnlockAllLevel = true;
    EXPECT_EQ(inv_.IsMultiPlayerLevelUnlocked(1), 1);
}

} // namespace
