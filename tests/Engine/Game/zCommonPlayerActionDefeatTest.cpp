/*
 * Follows a player into defeat or the fall to death and on to the restart of the level that ends
 * both. The fixture links Idle01 to the two actions, and the tests set the hit type, the health
 * and the height above the last floor, which together decide the entry. Choose picks a transition
 * without moving time, for testing entries alone; Frame runs time on, for testing how each action
 * ends.
 */
#include "Engine/Game/zCommonPlayerActionDefeat.h"
#include "zVYRNPlayerActionTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A game character with the engine-level defeat and fall to death, as every character has them,
// alone in the party.
class zPlayerDefeatTest : public VYRNActionTest {
protected:
    void SetUp() override {
        VYRNActionTest::SetUp();
        // The standing player is led into both as the game's actions lead theirs.
        defeated_.AddStandardTransitionsFrom(table_, "Idle01");
        fallToDeath_.AddStandardTransitionsFrom(table_, "Idle01");
        globals.players.playerArray[0] = &p_;
        globals.players.numPlayers = 1;
        // Health is static, shared by the players and not held in p_, so each test sets it on the
        // class.
        zVYRNPlayer::MAXplayerHP = zVYRNPlayer::playerHP = 4.0f;
        // The last floor starts at the player's own height, so no drop counts until a test moves
        // one of the two.
        p_.floor_pos = frame_.mat.pos;
    }
    void AddActionsUnderTest() override {
        M().Add(&p_, &defeated_);
        M().Add(&p_, &fallToDeath_);
    }
    void Choose() { xAnimPlayChooseTransition(anim_); }

    zPlayerDefeated defeated_;
    zPlayerFallToDeath fallToDeath_;
};

TEST_F(zPlayerDefeatTest, TheDeadDrownedAndLostEachEnterTheirOwnEnd) {
    struct Case {
        const char* what;
        HitType hit;
        float health, floorY, y;
        const char* playing;
    };
    // An endless drop leads to the fall whether or not health is left. Without such a hit the
    // distance decides: 10 - (-190) = 200 falls, 10 - (-189.9) = 199.9 does not.
    const Case cases[] = {
        {"killed", eHitType_Light, 0.0f, 1.0f, 1.0f, "DefeatedBeginStand01"},
        {"drowned", eHitType_Drown, 0.0f, 1.0f, 1.0f, "DefeatedBeginLiquid01"},
        {"killed by an endless drop", eHitType_InfiniteFall, 0.0f, 1.0f, 1.0f, "DeathFallFalling01"},
        {"in an endless drop", eHitType_InfiniteFall, 4.0f, 1.0f, 1.0f, "DeathFallFalling01"},
        {"200 below the last floor", eHitType_None, 4.0f, 10.0f, -190.0f, "DeathFallFalling01"},
        {"199.9 below the last floor", eHitType_None, 4.0f, 10.0f, -189.9f, "Idle01"},
        {"alive", eHitType_Light, 4.0f, 1.0f, 1.0f, "Idle01"},
    };
    for (const Case& c : cases) {
        // Brings back the idle, since the case before may have left the player in an end of its
        // own.
        M().Reset();
        p_.currentHitType = c.hit;
        zVYRNPlayer::playerHP = c.health;
        p_.floor_pos.y = c.floorY;
        frame_.mat.pos.y = c.y;
        Choose();
        EXPECT_STREQ(Playing(), c.playing) << c.what;
    }
}

// Three frames of 0.4 s: the first enters the defeat, the second reaches 0.8 s, and the third
// passes the one-second animation and restarts. The count is compared with its starting value
// again at the end, so counting once per frame would fail.
TEST_F(zPlayerDefeatTest, TheDefeatIsCountedAndTheLevelRestartsWhenItsAnimationHasPlayedOut) {
    p_.currentHitType = eHitType_Light;
    zVYRNPlayer::playerHP = 0.0f;
    const int defeats = p_.playStats.timesDefeated;
    Frame(0.4f);
    ASSERT_STREQ(Playing(), "DefeatedBeginStand01");
    EXPECT_EQ(M().GetCurrentActionID(), zCommonActionID::Defeated);
    EXPECT_EQ(p_.playStats.timesDefeated, defeats + 1);
    EXPECT_TRUE(p_.zPlayerFlags & 0x8000u);
    Frame(0.4f);
    EXPECT_EQ(M().GetCurrentActionID(), zCommonActionID::Defeated) << "0.8 s of a one-second defeat";
    Frame(0.4f);
    EXPECT_EQ(M().currentAction, &idle_) << "the restart made the idle current";
    EXPECT_STREQ(Playing(), "Idle01");
    EXPECT_EQ(p_.currentHitType, eHitType_None);
    EXPECT_EQ(p_.playStats.timesDefeated, defeats + 1);
}

TEST_F(zPlayerDefeatTest, ALostPlayerTakesThePartyWithItAndTheLevelRestartsFiveSecondsLater) {
    ground_ = 0;
    // Lifts the last floor instead of dropping the player, which makes him lost by distance alone.
    p_.floor_pos.y = 250.0f;
    Frame(0.5f);
    ASSERT_STREQ(Playing(), "DeathFallFalling01");
    EXPECT_TRUE(p_.IsDead()) << "every player of the party dies";
    // Eight more frames make nine, 4.5 s with the entering frame counted. Steps of 0.5 add up
    // exactly in a float, so the timer can be compared for equality, and the tenth frame reaches 5
    // s.
    for (int i = 1; i < 9; ++i) Frame(0.5f);
    EXPECT_EQ(fallToDeath_.timer, 4.5f);
    EXPECT_EQ(M().GetCurrentActionID(), zCommonActionID::FallToDeath);
    Frame(0.5f);
    EXPECT_EQ(M().currentAction, &idle_) << "the restart replaced the fall at 5 s";
}

} // namespace
