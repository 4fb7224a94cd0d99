/*
 * Adds the cheat, dash, win and lose actions to the manager beside the common ones and checks how
 * each is entered, held and left. The player's fields act as the requests: cheatMode and
 * awardState are set by hand, and the next Animate call takes the matching transition. The dash is
 * tested through its gauge, which depends on whether the dash is the manager's current action when
 * Timestep runs. The manager is reset in SetUp and again between cases, so that each case starts
 * from idle.
 */
#include "Engine/Game/zCommonPlayerActionSpecial.h"

#include "zCommonPlayerActionTestSupport.h"

#include <gtest/gtest.h>

namespace {

class zCommonPlayerSpecialActionsTest : public CommonActionTest {
protected:
    void SetUp() override {
        CommonActionTest::SetUp();
        M().Reset();
    }
    void AddActionsUnderTest() override {
        // The element type is spelled out because the four pointers have different types, from
        // which no common list type could be deduced.
        for (zPlayerAction* a : std::initializer_list<zPlayerAction*>{&cheat_, &dash_, &win_, &lose_}) M().Add(&p_, a);
    }

    zPlayerCheat cheat_;
    zCommonPlayerDash dash_;
    zPlayerMGWin win_;
    zPlayerMGLose lose_;
};

TEST_F(zCommonPlayerSpecialActionsTest, TheFlyCheatTakesOverFromAnyStateAtOnceAndGivesBackToIdleWhenOff) {
    for (const char* from : {"Idle01", "Walk01", "FallIdle01"}) {
        SCOPED_TRACE(from);
        M().Reset();
        xAnimPlaySetState(&anim_->Single[0], State(from), 0.0f);
        p_.fallingTime = 3.0f;
        p_.cheatMode = true;
        // No time passes, so the cheat has to be entered from the middle of a state and not at its
        // end.
        Animate(0.0f);
        EXPECT_STREQ(Playing(), "Cheat01");
        EXPECT_EQ(M().GetCurrentActionID(), zCommonActionID::Cheat);
        EXPECT_EQ(p_.fallingTime, 0.0f);
        // All three bits are set, so that leaving the cheat can be seen to clear the two locked
        // ones and keep the forced one.
        p_.bodyFormBits = zCommonPlayer::kFormLockedRigidBody | zCommonPlayer::kFormLockedInCharProxy | zCommonPlayer::kFormForcedCharProxy;
        p_.cheatMode = false;
        Animate(0.0f);
        EXPECT_STREQ(Playing(), "Idle01");
        EXPECT_EQ(p_.bodyFormBits, zCommonPlayer::kFormForcedCharProxy);
    }
    const std::vector<xAnimTransition*> in = Between("Walk01", "Cheat01", false);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0]->Priority, 64000);
    EXPECT_EQ(in[0]->BlendRecip, 0.0f);
}

TEST_F(zCommonPlayerSpecialActionsTest, TheDashGaugeDrainsInThreeSecondsWhileCurrentAndRefillsInOneOtherwiseButIsNeverEntered) {
    EXPECT_EQ(dash_.dashAmount, 1.0f);
    struct Step {
        bool current;
        float dt, gauge;
    };
    // The gauge carries over from row to row. Draining at a third per second, 1.5 s takes it from
    // 1.0 to 0.5; refilling at one per second, 0.5 s gives 0.5 back. Time beyond either end leaves
    // it at 0 or 1.
    const Step steps[] = {{true, 1.5f, 0.5f}, {true, 1.5f, 0.0f}, {true, 1.0f, 0.0f}, {false, 0.5f, 0.5f}, {false, 0.5f, 1.0f}, {false, 1.0f, 1.0f}};
    for (const Step& s : steps) {
        // Written straight into the field, so no action is begun or ended and Timestep alone
        // changes the gauge.
        M().currentAction = s.current ? static_cast<zPlayerAction*>(&dash_) : &idle_;
        dash_.Timestep(s.dt);
        EXPECT_FLOAT_EQ(dash_.dashAmount, s.gauge);
    }
    M().currentAction = &idle_;
    p_.speed = 2;
    Animate(0.0f);
    EXPECT_STRNE(Playing(), "DashStart01");
    // The transition is in the table, even though the step above at running speed did not take it.
    EXPECT_FALSE(Between("Idle01", "DashStart01", false).empty());
}

TEST_F(zCommonPlayerSpecialActionsTest, AnAwardPlaysItsPoseWithoutBlendThenHoldsItsIdle) {
    struct Case {
        zMGAwardState award;
        const char* first;
        const char* idle;
    };
    for (const Case& c : {Case{MGAward_Win, "Victory", "VictoryIdle"}, Case{MGAward_Lose, "Lose", "LoseIdle"}}) {
        SCOPED_TRACE(c.first);
        M().Reset();
        // Cleared first, so that the flag found set below comes from entering the award.
        p_.zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
        p_.awardState = c.award;
        Animate(0.0f);
        EXPECT_STREQ(Playing(), c.first);
        EXPECT_EQ(Between("Idle01", c.first, false).at(0)->BlendRecip, 0.0f);
        EXPECT_TRUE(p_.zPlayerFlags & kPlayerFlagNoSlopeGravity);
        Animate(1.1f);
        EXPECT_STREQ(Playing(), c.idle);
        p_.awardState = MGAward_None;
        // Taking the award away does not end the pose: its idle is still playing 5 seconds later.
        Animate(5.0f);
        EXPECT_STREQ(Playing(), c.idle);
    }
}

} // namespace
