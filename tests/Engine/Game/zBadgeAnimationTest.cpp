// Badge flights: their delays, pools that drop what does not fit, the points that arrive at the end
// of a flight and the health a health badge gives.
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zPlayerInventory.h"
#include "zVYRNPlayerTestSupport.h"

#include <cmath>
#include <cstdint>

namespace {

// The inventory is a static member of zPlayer and the achievements manager is global, so the
// fixture saves the first and prepares the second on both sides of a case to keep badges and
// awards from leaking into other tests.
class zBadgeAnimationTest : public VYRNPlayerTest {
protected:
    void SetUp() override {
        VYRNPlayerTest::SetUp();
        saved_ = zPlayer::inventory;
        zPlayer::inventory = zPlayerInventory{};
        gAchievementsMgr.ModulePrepUse();
        // A health badge pays out to the player in slot 0, so the fixture's player has to be
        // registered there.
        globals.players.playerArray[0] = &p_;
        globals.players.numPlayers = 1;
    }
    void TearDown() override {
        zPlayer::inventory = saved_;
        gAchievementsMgr.ModulePrepUse();
        VYRNPlayerTest::TearDown();
    }
    static void Run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) zPlayer::inventory.Update(dt);
    }
    zPlayerInventory saved_;
};

TEST_F(zBadgeAnimationTest, TwentyOneGoldAndASilverStartTwentyGoldFlightsOneAfterAnotherAndTheSilverLast) {
    zPlayerInventory& inv = zPlayer::inventory;
    // The counts are gold, silver, bronze and health, in that order. Each badge waits 0.15 seconds
    // longer than the one before it: the twentieth gold gets 3.0, the dropped twenty-first would
    // get 3.15, and the silver, as the twenty-second, gets 3.3.
    inv.CollectBadge(xVec3{1.0f, 2.0f, 3.0f}, 21, 1, 0, 0, 1.0f);
    for (int i = 0; i < kBadgeFlights; ++i) {
        EXPECT_TRUE(inv.goldBadge[i].isPlaying) << i;
        EXPECT_NEAR(inv.goldBadge[i].delayTime, 0.15f * static_cast<float>(i + 1), 1e-5f) << i;
        EXPECT_EQ(inv.goldBadge[i].value, 10);
        EXPECT_GE(inv.goldBadge[i].randomPathParameter, -1.0f);
        EXPECT_LT(inv.goldBadge[i].randomPathParameter, 1.0f);
    }
    EXPECT_NEAR(inv.goldBadge[19].delayTime, 3.0f, 1e-5f);
    EXPECT_TRUE(inv.silverBadge[0].isPlaying);
    EXPECT_NEAR(inv.silverBadge[0].delayTime, 3.3f, 1e-5f) << "the dropped 21st gold badge still counts in the order";
    EXPECT_FALSE(inv.silverBadge[1].isPlaying);
    EXPECT_EQ(inv.totalBadgePoint, 0) << "nothing is added at collection";
}

TEST_F(zBadgeAnimationTest, TheLargestCountsFillThePoolsAtOnceAndStillOrderTheNextKind) {
    zPlayerInventory& inv = zPlayer::inventory;
    inv.CollectBadge(xVec3{}, INT32_MAX, 1, INT32_MAX, 0, 1.0f);
    EXPECT_TRUE(inv.goldBadge[kBadgeFlights - 1].isPlaying);
    ASSERT_TRUE(inv.silverBadge[0].isPlaying);
    // The silver badge is number INT32_MAX + 1, or 2147483648, which no longer fits a 32-bit
    // signed int, so the running order has to be counted in a wider type or its delay would turn
    // negative.
    EXPECT_FLOAT_EQ(inv.silverBadge[0].delayTime, 0.15f * 2147483648.0f);
    EXPECT_FALSE(inv.silverBadge[1].isPlaying);
    EXPECT_TRUE(inv.bronzeBadge[kBadgeFlights - 1].isPlaying);
    EXPECT_FALSE(inv.healthBadge[0].isPlaying);
}

TEST_F(zBadgeAnimationTest, AGoldBadgeAddsItsPointsSixTenthsOfASecondAfterItsDelay) {
    zPlayerInventory& inv = zPlayer::inventory;
    inv.CollectBadge(xVec3{}, 1, 0, 0, 0, 1.0f);
    // The points are due at 0.15 + 0.6 = 0.75 seconds. The eighth update tests a timer of 0.7 and
    // then steps it to 0.8; the ninth tests 0.8 and pays.
    Run(8, 0.1f); // timer 0.8 after the eighth step; the arrival test runs before the step
    EXPECT_EQ(inv.totalBadgePoint, 0);
    Run(1, 0.1f);
    EXPECT_EQ(inv.totalBadgePoint, 10);
    EXPECT_FALSE(inv.goldBadge[0].isPlaying);
}

TEST_F(zBadgeAnimationTest, AnArrivalThatCrossesSixThousandPointsAwardsTwice) {
    zPlayerInventory& inv = zPlayer::inventory;
    inv.totalBadgePoint = 5995;
    inv.CollectBadge(xVec3{}, 1, 0, 0, 0, 1.0f);
    Run(9, 0.1f);
    EXPECT_EQ(inv.totalBadgePoint, 6005);
    ASSERT_EQ(gAchievementsMgr.PendingCount(), 2);
    // A single arrival, 5995 + 10 = 6005, queues the same number twice, so the pending list must
    // not merge equal entries.
    EXPECT_EQ(gAchievementsMgr.Pending(0), 35);
    EXPECT_EQ(gAchievementsMgr.Pending(1), 35);
}

TEST_F(zBadgeAnimationTest, AHealthBadgeGivesTheFirstPlayerOneHitPointAndNoPoints) {
    zPlayerInventory& inv = zPlayer::inventory;
    // The maximum lies well above the expected 4, so a clamp to it cannot hide a wrong amount.
    p_.SetMaximumHitPoints(6.0f);
    p_.SetCurrentHitPoints(3.0f);
    inv.CollectBadge(xVec3{}, 0, 0, 0, 1, 1.0f);
    EXPECT_TRUE(inv.healthBadge[0].isPlaying);
    Run(9, 0.1f);
    EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), 4.0f);
    EXPECT_EQ(inv.totalBadgePoint, 0);
}

TEST_F(zBadgeAnimationTest, AFlightTurnsFifteenRadiansASecond) {
    zBadgeAnimation flight;
    flight.timer = 0.1f;
    // A timer of 0.1 gives an angle of 1.5 radians about the vertical axis, and the scale of 0.5
    // multiplies each axis. The up axis and the position take no part in the turn, so they are
    // compared exactly.
    const xMat4x3 m = flight.getMatrix(xVec3{1.0f, 2.0f, 3.0f}, 0.5f);
    EXPECT_NEAR(m.right.x, 0.5f * std::cos(1.5f), 1e-6f);
    EXPECT_NEAR(m.right.z, 0.5f * std::sin(1.5f), 1e-6f);
    EXPECT_NEAR(m.at.x, -0.5f * std::sin(1.5f), 1e-6f);
    EXPECT_EQ(m.up.y, 0.5f);
    EXPECT_EQ(m.pos.z, 3.0f);
}

} // namespace
