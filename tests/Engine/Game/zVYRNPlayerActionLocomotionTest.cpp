/*
 * Drives a player's animation table through walking, running, stopping, turning, falling and
 * jumping, and checks which state plays and which action is current afterwards. A typical test
 * puts the player into a named state with Play, sets the fields that the transitions depend on
 * (speed, flick timer, ground, flags), steps with Animate and reads Playing(). Those fields live
 * in the shared player and keep their values from one table row to the next, so a loop has to set
 * again whatever its rows vary. The last test animates nothing: it compares the recorded
 * transition entries with fixed lists of ids.
 */
#include "zVYRNPlayerLocomotionTestSupport.h"

#include "Engine/Game/zPlayerInputAI.h"

#include <string>

namespace {

// Adds an AI input and an id lookup to the shared locomotion rig. Reset runs after the base setup,
// so a test starts from a reset action manager and not from whatever that setup left in it.
class zVYRNPlayerActionLocomotionTest : public VYRNLocomotionTest {
protected:
    void SetUp() override {
        VYRNLocomotionTest::SetUp();
        M().Reset();
    }
    /// The ids asked for entries from the source, in order.
    std::vector<uint32_t> IdsFrom(const std::string& source) const {
        // Order and duplicates are both kept, so comparing the result with a list also catches an
        // entry that was asked for twice or in another place.
        std::vector<uint32_t> ids;
        for (const AskedEntry& e : AskedFrom(source)) ids.push_back(e.id);
        return ids;
    }

    // Assigned to p_.playerInput in place of human_ when a row needs a player that no person
    // controls.
    zPlayerInputAI ai_;
};

TEST_F(zVYRNPlayerActionLocomotionTest, AWalkReachingRunSpeedEarlyJoinsTheRunCycleAt13Of30Seconds) {
    struct Case {
        float walkTime;
        float runTime, blend;
    };
    const Case cases[] = {{0.0f, 13.0f / 30.0f, 4.0f / 30.0f},
                          {0.3f, 13.0f / 30.0f, 4.0f / 30.0f},
                          {0.5f, 13.0f / 30.0f, 4.0f / 30.0f},
                          {0.51f, 0.0f, 0.15f},
                          {0.9f, 0.0f, 0.15f}};
    for (const Case& c : cases) {
        Play("Walk01", c.walkTime);
        p_.speed = 2;
        // A step of zero takes the transition without advancing the new state, so the time read
        // below is exactly the time at which the run was entered.
        Animate(0.0f);
        ASSERT_EQ(Playing(), "Run01") << c.walkTime;
        EXPECT_EQ(M().currentAction, &run_);
        EXPECT_NEAR(anim_->Single[0].Time, c.runTime, 1e-6f) << c.walkTime;
        // A null transition would be dereferenced by the next check, so the test has to stop here.
        ASSERT_NE(anim_->Single[0].Tran, nullptr);
        // The transition is read through the reciprocal of its blend time: 4/30 s gives 7.5 and
        // 0.15 s about 6.67. The tolerance is wider than for the time because the reciprocal
        // enlarges rounding differences.
        EXPECT_NEAR(anim_->Single[0].Tran->BlendRecip, 1.0f / c.blend, 1e-3f) << c.walkTime;
    }
    // At walking speed the walk goes on.
    Play("Walk01", 0.3f);
    p_.speed = 1;
    Animate(0.0f);
    EXPECT_EQ(Playing(), "Walk01");
}

// Two separate reasons end a run. With the controls off a person's run stops even at speed 2 and
// even when hidden, while an AI's goes on. With the controls on, speed 0 stops it once the flick
// timer is above 0.1, unless the player is hidden, which keeps the run, or is turning about, which
// plays the turn instead.
TEST_F(zVYRNPlayerActionLocomotionTest, APersonWhoseControlsAreOffStopsRunningAtOnceAnAIDrivenPlayerDoesNot) {
    struct Case {
        const char* what;
        bool ai;
        uint32_t controlOff;
        int8_t speed;
        // Written to stickFlickMaxTimer. The limit is strict: 0.1 still runs on, 0.11 stops.
        float flickWindow;
        bool is180, hidden;
        const char* playing;
    };
    const Case cases[] = {
        {"person, controls off, stick held", false, 1, 2, 0.0f, false, false, "RunStop01"},
        {"person, controls off, hidden", false, 1, 2, 0.0f, false, true, "RunStop01"},
        {"AI, controls off, stick held", true, 1, 2, 0.0f, false, false, "Run01"},
        {"person, stick released after the window", false, 0, 0, 0.11f, false, false, "RunStop01"},
        {"person, stick released within the window", false, 0, 0, 0.1f, false, false, "Run01"},
        {"person, stick released while hidden", false, 0, 0, 0.2f, false, true, "Run01"},
        {"person, stick released while turning about", false, 0, 0, 0.2f, true, false, "Run180Turn01"},
        {"person, running on", false, 0, 2, 0.2f, false, false, "Run01"},
    };
    for (const Case& c : cases) {
        // The cast gives both arms of the conditional the same pointer type.
        p_.playerInput = c.ai ? static_cast<zPlayerInput*>(&ai_) : &human_;
        p_.controlOff = c.controlOff;
        p_.speed = c.speed;
        p_.stickFlickMaxTimer = c.flickWindow;
        p_.is180 = c.is180;
        p_.hidden = c.hidden;
        // Restarting the run in each row discards the stop or turn that the row before may have
        // ended in.
        Play("Run01", 0.2f);
        Animate(1.0f / 60.0f);
        EXPECT_EQ(Playing(), c.playing) << c.what;
    }
}

// The turn belongs to the run action, so run_ stays current while it plays. How it is left depends
// on the speed: at 2 it plays to its end and returns to the run, at 0 it is cut short by the stop.
TEST_F(zVYRNPlayerActionLocomotionTest, AFlickTurnsTheRunAboutAndTheRunGoesOnOrStopsAfterwards) {
    p_.speed = 2;
    p_.is180 = true;
    Play("Run01", 0.2f);
    Animate(1.0f / 60.0f);
    EXPECT_EQ(Playing(), "Run180Turn01");
    EXPECT_EQ(M().currentAction, &run_);
    p_.is180 = false;
    Animate(1.0f); // the turn ends at run speed
    EXPECT_EQ(Playing(), "Run01");

    p_.is180 = true;
    Animate(1.0f / 60.0f);
    ASSERT_EQ(Playing(), "Run180Turn01");
    // With the flag cleared and the speed at 0, a single frame of 1/60 s is enough to leave the
    // turn, whereas the turn at run speed above was given a whole second to finish.
    p_.is180 = false;
    p_.speed = 0;
    Animate(1.0f / 60.0f);
    EXPECT_EQ(Playing(), "RunStop01");
    Animate(1.0f); // the stop ends into the idle
    EXPECT_EQ(Playing(), "Idle01");
    EXPECT_EQ(M().currentAction, &idle_);
}

// Slowing to speed 1 waits for the flick timer (0.2 walks, 0.05 still runs), but a change of
// surface does not: the sticky and slippery rows switch with the timer at 0. Running onto slippery
// ground leads to the slippery stop even though the speed is still 2.
TEST_F(zVYRNPlayerActionLocomotionTest, SlowingAfterTheFlickWindowWalksAndTheSurfaceSwitchesTheWalkFamily) {
    struct Case {
        const char* from;
        // In these rows 0.5 selects the slippery family; 1.0 selects the regular one, or the
        // sticky one when sticky is set.
        float friction;
        bool sticky;
        int8_t speed;
        float flickWindow;
        const char* playing;
        zPlayerAction* action;
    };
    const Case cases[] = {
        {"Run01", 1.0f, false, 1, 0.2f, "Walk01", &walk_},
        {"Run01", 1.0f, false, 1, 0.05f, "Run01", &run_},
        {"Run01", 1.0f, true, 2, 0.0f, "WalkSticky01", &walk_},
        {"Run01", 0.5f, false, 2, 0.0f, "WalkSlipperyStop01", &walk_},
        {"RunStart01", 0.5f, false, 2, 0.0f, "WalkSlipperyStop01", &walk_},
        {"Walk01", 1.0f, true, 1, 0.0f, "WalkSticky01", &walk_},
        {"WalkStop01", 1.0f, false, 1, 0.0f, "Walk01", &walk_},
        {"WalkSticky01", 1.0f, false, 1, 0.0f, "Walk01", &walk_},
        {"WalkSlipperyStart01", 1.0f, true, 1, 0.0f, "WalkSticky01", &walk_},
        {"WalkSticky01", 0.5f, false, 1, 0.0f, "WalkSlippery01", &walk_},
    };
    for (const Case& c : cases) {
        Ground(c.friction, c.sticky);
        p_.speed = c.speed;
        p_.stickFlickMaxTimer = c.flickWindow;
        Play(c.from, 0.2f);
        Animate(1.0f / 60.0f);
        EXPECT_EQ(Playing(), c.playing) << c.from << " " << c.friction << " " << c.sticky;
        EXPECT_EQ(M().currentAction, c.action) << c.from;
    }
}

// The idle is chosen by the ground underfoot when the stop ends, not by the family of the stop.
// WalkStickyStop01 on friction 0.5 therefore ends in IdleSlippery01, and on plain ground in
// Idle01.
TEST_F(zVYRNPlayerActionLocomotionTest, AStopOnASurfaceEndsInThatSurfacesIdleOrTheRegularOne) {
    struct Case {
        const char* stop;
        float friction;
        bool sticky;
        const char* idle;
    };
    const Case cases[] = {
        {"WalkStickyStop01", 1.0f, true, "IdleSticky01"},     {"WalkStickyStop01", 0.5f, false, "IdleSlippery01"},
        {"WalkStickyStop01", 1.0f, false, "Idle01"},          {"WalkSlipperyStop01", 0.5f, false, "IdleSlippery01"},
        {"WalkSlipperyStop01", 1.0f, true, "IdleSticky01"},   {"WalkSlipperyStop01", 1.0f, false, "Idle01"},
        {"WalkStop01", 1.0f, false, "Idle01"},                {"RunStop01", 1.0f, false, "Idle01"},
    };
    for (const Case& c : cases) {
        Ground(c.friction, c.sticky);
        p_.speed = 0;
        // Starting at 0.5 s lets the one step of 0.6 s below carry the stop past its end.
        Play(c.stop, 0.5f);
        Animate(0.6f); // the stop ends
        EXPECT_EQ(Playing(), c.idle) << c.stop << " " << c.friction << " " << c.sticky;
        EXPECT_EQ(M().currentAction, &idle_) << c.stop;
    }
}

// Both speeds share IdleMoveStart01 and part only at its end, where speed 1 leads to WalkStart01
// and speed 2 to RunStart01. The speed that counts is the one held at that end, as the release at
// the bottom shows.
TEST_F(zVYRNPlayerActionLocomotionTest, FromStandingTheStickLeadsThroughTheMoveStartIntoWalkOrRun) {
    struct Case {
        int8_t speed;
        const char* first;
    };
    for (const Case& c : {Case{1, "WalkStart01"}, Case{2, "RunStart01"}}) {
        Play("Idle01", 0.2f);
        p_.speed = c.speed;
        Animate(1.0f / 60.0f);
        ASSERT_EQ(Playing(), "IdleMoveStart01");
        Animate(1.0f);
        EXPECT_EQ(Playing(), c.first);
        Animate(1.0f);
        EXPECT_EQ(Playing(), c.speed == 1 ? "Walk01" : "Run01");
    }
    // Let go during the move start: its end leads into the walk's stop.
    Play("Idle01", 0.2f);
    p_.speed = 1;
    Animate(1.0f / 60.0f);
    // The speed drops only after the move start is already playing, so its end finds 0 and goes to
    // WalkStop01 instead of WalkStart01.
    p_.speed = 0;
    Animate(1.0f);
    EXPECT_EQ(Playing(), "WalkStop01");
    EXPECT_EQ(M().currentAction, &walk_);
}

TEST_F(zVYRNPlayerActionLocomotionTest, RunningOffWalkableGroundFallsAfterMoreThan150Milliseconds) {
    p_.speed = 2;
    Play("Run01", 0.2f);
    p_.zPlayerFlags &= ~kPlayerFlagWalkable;
    p_.fallingTime = 0.15f;
    Animate(1.0f / 60.0f);
    EXPECT_EQ(Playing(), "Run01");
    p_.fallingTime = 0.16f;
    Animate(1.0f / 60.0f);
    EXPECT_EQ(Playing(), "FallMoving01");
    EXPECT_EQ(M().GetCurrentActionID(), zCommonActionID::Fall);
}

// One frame follows a fixed order: the collection is opened, the jump is asked for, the collection
// is closed, and only then does the animation choose its transitions. Without a chosen jump the
// same walk or run simply goes on.
TEST_F(zVYRNPlayerActionLocomotionTest, AWalkOrRunJumpsOnTheMoveOnlyWhenTheJumpIsTheChosenNavigation) {
    M().contextManager.SceneSetup();
    struct Case {
        const char* from;
        int8_t speed;
        bool chosen;
        const char* playing;
    };
    const Case cases[] = {
        {"Walk01", 1, true, "JumpCycleMoving01"}, {"Run01", 2, true, "JumpCycleMoving01"}, {"RunStart01", 2, true, "JumpCycleMoving01"},
        {"Walk01", 1, false, "Walk01"},           {"Run01", 2, false, "Run01"},
    };
    for (const Case& c : cases) {
        p_.speed = c.speed;
        Play(c.from, 0.2f);
        zVyrnContextActionManager& ctx = M().contextManager;
        ctx.CollectionBegin();
        // The buttons are cleared in each row so that a navigation press from one row does not
        // reach the next.
        human_.ClearButtons();
        human_.ClearButtons();
        if (c.chosen) {
            human_.SetButtons(zPlayerInputNS::GAMEACTION_NAVIGATION, true);
            // The jump has to be asked for between CollectionBegin and CollectionEnd, since
            // closing the collection settles which action is chosen.
            ASSERT_NE(ctx.GetFreeNavigation(&p_, Zozu::eContextActionID_Jump), nullptr);
        }
        ctx.CollectionEnd(&p_);
        Animate(1.0f / 60.0f);
        EXPECT_EQ(Playing(), c.playing) << c.from << " " << c.chosen;
        if (c.chosen) {
            EXPECT_EQ(M().GetCurrentActionID(), zCommonActionID::Jump) << c.from;
        }
    }
    M().contextManager.SceneExit();
}

// The order of the ids is part of what is checked, not just their presence, so adding, removing or
// moving an entry in either list needs a matching change here.
TEST_F(zVYRNPlayerActionLocomotionTest, WalkAndRunOfferTheGamesActionsInTheirOrder) {
    // The jump standing (with the stop test), the companion's jump, then each one's list.
    const std::vector<uint32_t> walk = {0x05, 0x26, 0x25, 0x17, 0x18, 0x19, 0x06, 0x22, 0x0a, 0x15, 0x1a, 0x1b,
                                        0x16, 0x1c, 0x1e, 0x1d, 0x20, 0x0b, 0x0c, 0x21, 0x23, 0x1f, 0x24};
    // Compared with the walk, the run lacks 0x17 and 0x06, has 0x19 before 0x18, and has 0x1d
    // before 0x1c and 0x1e.
    const std::vector<uint32_t> run = {0x05, 0x26, 0x25, 0x19, 0x18, 0x22, 0x0a, 0x15, 0x1a, 0x1b, 0x16,
                                       0x1d, 0x1c, 0x1e, 0x20, 0x0b, 0x0c, 0x21, 0x23, 0x1f, 0x24};
    EXPECT_EQ(IdsFrom("Walk*"), walk);
    EXPECT_EQ(IdsFrom("Run*"), run);
    for (const char* source : {"Walk*", "Run*"}) {
        for (const AskedEntry& e : AskedFrom(source)) {
            // Entry 0x1c is the exception in both lists: its priority is 1001 instead of 1000 and
            // it carries AnimTran_Default where the others have no flags.
            const bool summon = e.id == 0x1c;
            EXPECT_EQ(e.priority, summon ? 1001 : 1000) << source << std::hex << e.id;
            EXPECT_FLOAT_EQ(e.blend, 0.15f) << source << std::hex << e.id;
            EXPECT_EQ(e.flags, summon ? AnimTran_Default : 0u) << source << std::hex << e.id;
            // The stop test hangs on entry 0x05 alone; the others must be registered without a
            // check.
            EXPECT_EQ(e.check, e.id == 0x05 ? &zCommonPlayerAction::anStopCheck : nullptr) << source << std::hex << e.id;
        }
    }
    // The melee from the stops and the turn; pushing or pulling from the first steps, last.
    EXPECT_EQ(IdsFrom("Walk*Stop01"), std::vector<uint32_t>{0x14});
    EXPECT_EQ(IdsFrom("RunStop01 Run180Turn01"), std::vector<uint32_t>{0x14});
    // Calling back() on an empty vector is undefined, so an empty list has to end the test before
    // the next line.
    ASSERT_FALSE(IdsFrom("StartWalk#").empty());
    EXPECT_EQ(IdsFrom("StartWalk#").back(), 0x22u);
}

} // namespace
