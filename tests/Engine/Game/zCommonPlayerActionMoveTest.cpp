/*
 * Covers moving on foot and in the air: walk, run, slip, first steps, jump, double jump, fall and
 * landing. Some tests play whole sequences, setting speed, flags, velocity and height on the
 * player and its frame and letting Animate choose the transitions. Others call one check or one of
 * Begin, Move, Update, Timestep and End directly, so that a single condition or number decides the
 * result. The actions share the player, the frame and the manager, and some write to each other's
 * fields, such as the fall's start height, so a test sets what it relies on before it calls.
 */
#include "zCommonPlayerActionTestSupport.h"

#include <cmath>
#include <string>

namespace {

using zCommonPlayerActionMoveTest = CommonActionTest;

TEST_F(zCommonPlayerActionMoveTest, TheStickTakesThePlayerFromIdleThroughWalkAndRunIntoAHighFallAndLanding) {
    M().Reset();
    // Speed is a step and not a velocity: 0 stands, 1 walks and 2 runs.
    p_.speed = 1;
    Animate(1.0f / 60.0f);
    EXPECT_STREQ(Playing(), "Walk01");
    EXPECT_EQ(M().currentAction, &walk_);

    // Reaching running speed within the walk's cycle runs on from the walk's time.
    Animate(0.3f);
    // Taken just before a step of zero length, which adds nothing to the time, so the two values
    // can be compared directly.
    const float walkTime = anim_->Single[0].Time;
    p_.speed = 2;
    Animate(0.0f);
    EXPECT_STREQ(Playing(), "Run01");
    EXPECT_EQ(M().currentAction, &run_);
    EXPECT_FLOAT_EQ(anim_->Single[0].Time, walkTime);

    // Running off an edge: the moving fall once unsupported for more than 0.15 s.
    p_.zPlayerFlags = 0;
    p_.fallingTime = 0.15f;
    Animate(1.0f / 60.0f);
    EXPECT_STREQ(Playing(), "Run01");
    p_.fallingTime = 0.16f;
    // The height is set before the fall begins, because the drop is measured from it: starting at
    // 9, a height of -3 is a drop of 12.
    frame_.mat.pos.y = 9.0f;
    Animate(1.0f / 60.0f);
    EXPECT_STREQ(Playing(), "FallMoving01");
    EXPECT_EQ(fall_.fallYPos, 9.0f);

    frame_.mat.pos.y = 9.0f - 12.0f;
    Animate(1.0f / 60.0f);
    EXPECT_STREQ(Playing(), "FallMoving01") << "a drop of exactly 12 is not high";
    frame_.mat.pos.y = 9.0f - 12.01f;
    Animate(1.0f / 60.0f);
    EXPECT_STREQ(Playing(), "FallHighMoving01");
    EXPECT_EQ(M().currentAction, &fall_);

    // Ground support together with a velocity that does not rise lets the landing through, and the
    // high fall leads to the high landing.
    p_.zPlayerFlags = kPlayerFlagGroundSupport;
    frame_.vel.y = -20.0f;
    Animate(1.0f / 60.0f);
    EXPECT_STREQ(Playing(), "LandHighIdle01");
    EXPECT_EQ(M().currentAction, &land_);

    // Moving cuts the high landing short at its end.
    Animate(1.0f);
    // Speed is still 2 from the run above, so the high landing ends in the run instead of
    // "LandHighOut01".
    EXPECT_STREQ(Playing(), "Run01");
}

TEST_F(zCommonPlayerActionMoveTest, TheRunTimerCountsOnlyFullDeflectionAndTheFastRunIsNeverReached) {
    M().Reset();
    struct Case {
        xVec2 stick;
        float expected;
    };
    // The timer carries over from row to row: 0.95 forward gives 0.5, -0.95 sideways makes it 1.0,
    // 0.94 on both axes sets it back to 0, and full backward starts again at 0.5. One axis has to
    // reach 0.95 in either direction. The length of the stick does not count, since (0.94, 0.94)
    // is about 1.33 long and still fails.
    const Case cases[] = {{{0.0f, 0.95f}, 0.5f}, {{-0.95f, 0.2f}, 1.0f}, {{0.94f, 0.94f}, 0.0f}, {{0.0f, -1.0f}, 0.5f}};
    run_.Begin();
    for (const Case& c : cases) {
        human_.SetAnalog(0, c.stick);
        run_.Update(0.5f);
        EXPECT_FLOAT_EQ(run_.runTimer, c.expected) << c.stick.x << "," << c.stick.y;
    }
    EXPECT_EQ(zPlayerRun::anFastRunCheck(Into("RunFastStart01"), nullptr, nullptr), 0u);
    // The slow-run check passes just below 5 seconds and refuses at exactly 5.
    run_.runTimer = 4.99f;
    EXPECT_NE(zPlayerRun::anSlowRunCheck(Into("RunFastEnd01"), nullptr, nullptr), 0u);
    run_.runTimer = 5.0f;
    EXPECT_EQ(zPlayerRun::anSlowRunCheck(Into("RunFastEnd01"), nullptr, nullptr), 0u);

    // Held at full stick for long, the run still never enters the fast run.
    xAnimPlaySetState(&anim_->Single[0], State("Run01"), 0.0f);
    M().SetCurrentAction(&run_);
    p_.zPlayerFlags = kPlayerFlagGroundSupport | kPlayerFlagFloorReady;
    p_.speed = 2;
    human_.SetAnalog(0, {0.0f, 1.0f});
    // 600 frames of a sixtieth make 10 seconds, twice the 5 at which the slow-run check changes
    // its answer.
    for (int frame = 0; frame < 600; ++frame) {
        run_.Update(1.0f / 60.0f);
        Animate(1.0f / 60.0f);
        ASSERT_STREQ(Playing(), "Run01") << frame;
    }
}

TEST_F(zCommonPlayerActionMoveTest, TheSlipIsDeclaredButNothingMakesThePlayerSlip) {
    M().Reset();
    EXPECT_EQ(slip_.slipping, 0);
    // Moving and slipping are both needed: this speed without slipping is refused, and so is
    // slipping at speed 0.
    p_.speed = 1;
    EXPECT_EQ(zPlayerSlip::anSlipCheck(Into("Slip01"), nullptr, nullptr), 0u);
    slip_.slipping = 1;
    EXPECT_NE(zPlayerSlip::anSlipCheck(Into("Slip01"), nullptr, nullptr), 0u);
    p_.speed = 0;
    EXPECT_EQ(zPlayerSlip::anSlipCheck(Into("Slip01"), nullptr, nullptr), 0u);
    M().Reset();
    EXPECT_EQ(slip_.slipping, 0) << "a reset stops the slip";
}

TEST_F(zCommonPlayerActionMoveTest, TheFirstStepsNeedAStandStillLastFrameAndPlayAtTheirOwnPace) {
    struct Case {
        int8_t lastSpeed, speed;
        bool starts;
    };
    M().Reset();
    // The check compares two frames: from 0 to 1 or 2 is a first step, while 1 to 1 is a walk
    // already going on and 0 to 0 is no step at all.
    for (const Case& c : {Case{0, 1, true}, Case{0, 2, true}, Case{1, 1, false}, Case{0, 0, false}}) {
        p_.lastSpeed = c.lastSpeed;
        p_.speed = c.speed;
        EXPECT_EQ(zPlayerWalkStart::anStartWalkCheck(Into("StartWalk01"), nullptr, nullptr) != 0, c.starts)
            << int(c.lastSpeed) << int(c.speed);
    }
    // A rate other than 1, so that Update can be seen to put it back.
    anim_->Single[0].CurrentSpeed = 2.5f;
    walkStart_.Update(1.0f / 60.0f);
    EXPECT_EQ(anim_->Single[0].CurrentSpeed, 1.0f);
}

TEST_F(zCommonPlayerActionMoveTest, AJumpNeedsTheContextPressOnSupportedGroundAndNoJumpUnderWay) {
    struct Case {
        const char* what;
        int ignoreInput;
        bool jumped;
        bool pressed;
        uint32_t flags;
        bool jumps;
    };
    // The first row meets all conditions and each later row breaks one of them, so a failing row
    // names the condition at fault.
    const Case cases[] = {
        {"all met", 0, false, true, kPlayerFlagGroundSupport, true},
        {"input ignored", 1, false, true, kPlayerFlagGroundSupport, false},
        {"jump under way", 0, true, true, kPlayerFlagGroundSupport, false},
        {"no press", 0, false, false, kPlayerFlagGroundSupport, false},
        {"no support", 0, false, true, 0, false},
    };
    for (const Case& c : cases) {
        M().Reset();
        // The input object outlives a case, so its buttons are cleared before the next case
        // presses one or leaves it alone.
        human_.ClearButtons();
        human_.ClearButtons();
        if (c.pressed) human_.SetButtons(zPlayerInputNS::GAMEACTION_CONTEXT, true);
        p_.ignoreInputThisFrame = c.ignoreInput;
        jump_.jumped = c.jumped;
        p_.zPlayerFlags = c.flags;
        EXPECT_EQ(zPlayerJump::anJumpCheck(Into("JumpStart01"), nullptr, nullptr) != 0, c.jumps) << c.what;
        // The check has a side effect: when it allows the jump it sets jumped itself, and from
        // then on it would refuse. A refusal leaves the flag as it was.
        EXPECT_EQ(jump_.jumped, c.jumped || c.jumps) << c.what;
    }
}

TEST_F(zCommonPlayerActionMoveTest, AJumpStartsFromItsHeightCountsItsTimeAndEnds) {
    Speeds();
    p_.zPlayerFlags = kPlayerFlagGroundSupport;
    frame_.mat.pos.y = 3.0f;
    // A leftover time, so that the 0 checked below has to come from Begin.
    jump_.time = 9.0f;
    jump_.Begin();
    EXPECT_TRUE(jump_.jumped);
    EXPECT_EQ(jump_.y, 3.0f);
    EXPECT_EQ(jump_.time, 0.0f);
    jump_.Move(nullptr, 0.25f, &frame_);
    jump_.Move(nullptr, 0.25f, &frame_);
    EXPECT_EQ(jump_.time, 0.5f);
    jump_.End();
    EXPECT_FALSE(jump_.jumped);

    jump_.gustTime = 0.1f;
    // 0.1 less 0.25 would be negative; the gust time stops at 0.
    jump_.Timestep(0.25f);
    EXPECT_EQ(jump_.gustTime, 0.0f);
}

TEST_F(zCommonPlayerActionMoveTest, AirControlStandsAPlayerThatCannotBeSteered) {
    Speeds();
    struct Case {
        const char* what;
        float hp;
        LedgeState ledge;
        zInteractionStateVYRN interaction;
        uint32_t stateFlags;
        bool steered;
    };
    // The first row leaves the player free and each other row takes away one condition: life, no
    // ledge, no walk to a device, or a state that allows control.
    const Case cases[] = {
        {"free", 6.0f, LedgeState_None, eInteractionStateInactive, 0x414, true},
        {"dead", 0.0f, LedgeState_None, eInteractionStateInactive, 0x414, false},
        {"on a ledge", 6.0f, LedgeState_Grab, eInteractionStateInactive, 0x414, false},
        {"walking to a device", 6.0f, LedgeState_None, eInteractionStateMoveTo, 0x414, false},
        {"in a state without control", 6.0f, LedgeState_None, eInteractionStateInactive, 0x80, false},
    };
    xAnimState* jumpState = State("JumpStart01");
    for (const Case& c : cases) {
        p_.SetCurrentHitPoints(c.hp);
        p_.ledge.state = c.ledge;
        p_.interactionManager.state = c.interaction;
        // Whether the player can be steered is read from the playing state's user flags, so the
        // row's value goes into the state before the call.
        jumpState->UserFlags = c.stateFlags;
        xAnimPlaySetState(&anim_->Single[0], jumpState, 0.0f);
        human_.SetAnalog(0, {0.0f, 1.0f});
        // Starts at running speed, so the 0 expected of an unsteered player is the air control's
        // doing.
        p_.speed = 2;
        zCommonPlayerAirControl(&p_, 1.0f / 60.0f);
        if (c.steered) EXPECT_GT(p_.stickMagnitude, 0.0f) << c.what;
        else EXPECT_EQ(p_.speed, 0) << c.what;
        // A steered row leaves this above 0, so it is cleared to keep the next row independent.
        p_.stickMagnitude = 0.0f;
    }
}

TEST_F(zCommonPlayerActionMoveTest, TheDoubleJumpLaunchesAtTheRootOf228Point8AndIsPulledHardestAtLaunch) {
    Speeds();
    zPlayerDoubleJump doubleJump(0x14);
    // This action is not one the manager was given, so its manager and player have to be linked by
    // hand before Begin uses them.
    doubleJump.manager = &M();
    doubleJump.player = &p_;
    // Nonzero, to show that the double jump's Begin clears a field of the fall action.
    fall_.beginFall = 3;
    doubleJump.Begin();
    // The root of 228.8 is about 15.126, so the checks on the frame's velocity and on
    // LaunchSpeed() pin the same number.
    const float launch = std::sqrt(228.8f);
    EXPECT_NEAR(frame_.vel.y, 15.126f, 0.001f);
    EXPECT_NEAR(zPlayerDoubleJump::LaunchSpeed(), launch, 1e-4f);
    EXPECT_EQ(doubleJump.timer, 0.62f);
    EXPECT_EQ(fall_.beginFall, 0);
    EXPECT_TRUE(doubleJump.doubleJumped);

    // The pull follows the size of the vertical velocity and not its sign: half the launch speed
    // gives -65, and falling at launch speed gives -130 again. At 1.0 the proportion would be
    // about -8.6, so -25 is used instead. Over the step of 0.01 s a pull of -130 takes 1.3 off the
    // velocity.
    struct Case {
        float vy;
        float pull;
    };
    // -130 at the launch speed, proportional below it, never weaker than -25.
    for (const Case& c : {Case{launch, -130.0f}, Case{launch / 2.0f, -65.0f}, Case{1.0f, -25.0f}, Case{0.0f, -25.0f}, Case{-launch, -130.0f}}) {
        frame_.vel.y = c.vy;
        // Cleared in each round, so the bit checked below was set by this very Move.
        p_.zPlayerFlags = 0;
        doubleJump.Move(nullptr, 0.01f, &frame_);
        EXPECT_EQ(p_.zPlayerFlags & 0x10u, 0x10u) << "the pull replaces gravity";
        EXPECT_NEAR(frame_.vel.y, c.vy + c.pull * 0.01f, 1e-3f) << c.vy;
    }
    doubleJump.End();
    EXPECT_EQ(p_.zPlayerFlags & 0x10u, 0u);

    // Not falling: the double jump is over at the next time step; the timer runs down to 0.
    M().SetCurrentAction(&walk_);
    doubleJump.Timestep(0.5f);
    EXPECT_FALSE(doubleJump.doubleJumped);
    // 0.62 less 0.5 leaves 0.12, and the same step again would go below zero, so the timer stops
    // there.
    EXPECT_NEAR(doubleJump.timer, 0.12f, 1e-6f);
    doubleJump.Timestep(0.5f);
    EXPECT_EQ(doubleJump.timer, 0.0f);
    EXPECT_EQ(doubleJump.GetID(), 0x14u);
    EXPECT_EQ(zPlayerDoubleJump().GetID(), 0u) << "without an id of its own it answers the idle's";
}

TEST_F(zCommonPlayerActionMoveTest, AFallAfterADashKeepsTheHeightMeasuredBefore) {
    struct Case {
        uint32_t previous;
        float expected;
    };
    for (const Case& c : {Case{zCommonActionID::Dash, 20.0f}, Case{zCommonActionID::Run, 4.0f}}) {
        fall_.fallYPos = 20.0f;
        frame_.mat.pos.y = 4.0f;
        // Begin decides by the action before it: after a dash the 20 measured earlier stays, after
        // a run the current height of 4 replaces it.
        M().prevActionID = c.previous;
        fall_.Begin();
        EXPECT_EQ(fall_.fallYPos, c.expected) << c.previous;
    }
}

TEST_F(zCommonPlayerActionMoveTest, ALandingPicksTheFileOfItsHintOrDefaultAndUsesTheHintUp) {
    xAnimFile own{}, dflt{}, grass{};
    xAnimMultiFile files{};
    files.Count = 2;
    files.Files[0] = {zPlayerLand::kDefaultHint, &dflt};
    files.Files[1] = {0x47525353, &grass}; // "GRSS"
    xAnimState* landing = State("LandIdle01");
    struct Case {
        uint32_t hint;
        bool multi;
        const xAnimFile* played;
    };
    // A hint found in the list picks its file, and hint 0 picks the default entry. A hint that is
    // not listed leaves the state's own file, as does a state without a list.
    const Case cases[] = {{0x47525353, true, &grass}, {0, true, &dflt}, {0x534E4F57, true, &own}, {0x47525353, false, &own}};
    for (const Case& c : cases) {
        // The callback overwrites Data, so each row starts again from the state's own file.
        landing->Data = &own;
        landing->MultiFile = c.multi ? &files : nullptr;
        land_.landHint = c.hint;
        zPlayerLand::anLandBeforeEnter(anim_, landing, nullptr);
        EXPECT_EQ(landing->Data, c.played) << std::hex << c.hint;
        EXPECT_EQ(land_.landHint, 0u) << "the hint is used up";
    }
    landing->MultiFile = nullptr;
}

TEST_F(zCommonPlayerActionMoveTest, ALandingChoosesTheMovingStateAtRunningSpeed) {
    M().Reset();
    // Support without upward velocity satisfies the landing itself, which leaves speed to decide
    // between the two checks.
    p_.zPlayerFlags = kPlayerFlagGroundSupport;
    frame_.vel.y = 0.0f;
    struct Case {
        int8_t speed;
        bool walk, run;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, true, false}, Case{2, false, true}}) {
        p_.speed = c.speed;
        // The walk check also accepts a player standing still: speeds 0 and 1 go to "LandIdle01",
        // speed 2 to "LandMoving01".
        EXPECT_EQ(zPlayerLand::anLandWalkCheck(Into("LandIdle01"), nullptr, nullptr) != 0, c.walk) << int(c.speed);
        EXPECT_EQ(zPlayerLand::anLandRunCheck(Into("LandMoving01"), nullptr, nullptr) != 0, c.run) << int(c.speed);
    }
}

} // namespace
