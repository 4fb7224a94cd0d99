/*
 * Drives the idle action through the shared CommonActionTest fixture: a test sets player fields or
 * scene counts, steps the animation with Animate, then reads the playing state's name and the
 * action's fields. M().Reset() restarts "Idle01" and makes idle current, so it comes first where a
 * test depends on that state. The next extra idle is drawn at random, so the tests check its range
 * and its change rather than a fixed number.
 */
#include "zCommonPlayerActionTestSupport.h"

#include "Engine/Core/x/xrand.h"

#include <string>

namespace {

using zCommonPlayerActionIdleTest = CommonActionTest;

TEST_F(zCommonPlayerActionIdleTest, ResetPlaysIdle01FromItsStartAndMakesIdleCurrent) {
    // Starts from another state at a nonzero time, so the reset has to change both to pass.
    xAnimPlaySetState(&anim_->Single[0], State("Run01"), 0.7f);
    M().Reset();
    EXPECT_STREQ(Playing(), "Idle01");
    EXPECT_EQ(anim_->Single[0].Time, 0.0f);
    EXPECT_EQ(M().currentAction, &idle_);
    // The value is the digit in the state's name: 3 leads to "Idle03", so 2 to 5 covers the four
    // extra idles.
    EXPECT_GE(idle_.nextExtraIdle, 2);
    EXPECT_LE(idle_.nextExtraIdle, 5);
}

TEST_F(zCommonPlayerActionIdleTest, AnExtraIdlePlaysOnceTheSceneDelayHasPassedAndThePlayerIsNotBadlyHurt) {
    struct Case {
        uint8_t delay;
        float idled;
        float hp;
        bool extra;
    };
    const Case cases[] = {
        {5, 5.0f, 6.0f, true},  {5, 4.9f, 6.0f, false}, {0, 0.0f, 6.0f, true},
        {5, 9.0f, 1.5f, false}, // exactly a quarter of the maximum of 6
        {5, 9.0f, 1.6f, true},
    };
    for (const Case& c : cases) {
        M().Reset();
        // This count is the delay that extraIdleTimer is held against: with 5, an idle time of 5.0
        // is enough and 4.9 is not.
        sceneParameters_.counts[1] = c.delay;
        p_.SetCurrentHitPoints(c.hp);
        p_.extraIdleTimer = c.idled;
        // Read before the step, because entering the extra idle moves this number to
        // previousExtraIdle and picks a new one.
        const int chosen = idle_.nextExtraIdle;
        Animate(1.0f); // "Idle01" ends
        const std::string extra = "Idle0" + std::to_string(chosen);
        EXPECT_EQ(std::string(Playing()), c.extra ? extra : "Idle01") << int(c.delay) << " " << c.idled << " " << c.hp;
        if (!c.extra) continue;
        EXPECT_EQ(p_.extraIdleTimer, 0.0f);
        EXPECT_EQ(idle_.previousExtraIdle, chosen);
        EXPECT_NE(idle_.nextExtraIdle, chosen) << "never the same extra idle twice";
        EXPECT_EQ(M().currentAction, &idle_) << "the idle's own transitions switch no action";
    }
}

TEST_F(zCommonPlayerActionIdleTest, TwoExtraIdlesInARowAreNeverTheSame) {
    xrand_RandomInit();
    M().Reset();
    // With a delay of 0 each end of "Idle01" leads to an extra idle, so one step goes out and the
    // next comes back.
    sceneParameters_.counts[1] = 0;
    int last = 0;
    for (int round = 0; round < 40; ++round) {
        Animate(1.0f); // into the extra idle
        const std::string playing = Playing();
        ASSERT_EQ(playing.size(), 6u);
        // "Idle04" has its digit at index 5, and '4' - '0' gives 4.
        const int extra = playing[5] - '0';
        ASSERT_GE(extra, 2);
        ASSERT_LE(extra, 5);
        EXPECT_NE(extra, last) << round;
        last = extra;
        Animate(1.0f); // back to "Idle01"
        ASSERT_STREQ(Playing(), "Idle01");
    }
}

TEST_F(zCommonPlayerActionIdleTest, BeginAndTheReturnToTheLoopClearAPushedPlayersHitAndTheIdleTime) {
    struct Case {
        HitType before, after;
    };
    for (const Case& c : {Case{eHitType_BackPlayerHit, eHitType_None}, Case{eHitType_FrontPlayerHit, eHitType_None},
                          Case{eHitType_Light, eHitType_Light}, Case{eHitType_Electric, eHitType_Electric}}) {
        p_.currentHitType = c.before;
        p_.extraIdleTimer = 3.0f;
        idle_.Begin();
        EXPECT_EQ(p_.currentHitType, c.after) << c.before;
        EXPECT_EQ(p_.extraIdleTimer, 0.0f);
        // Begin has already acted on these fields, so they are set again before the callback's
        // turn.
        p_.currentHitType = c.before;
        p_.extraIdleTimer = 3.0f;
        // Calls the callback directly on the transition "Idle03" takes at its end; no animation
        // step runs.
        zPlayerIdle::anIdleCB(Between("Idle03", "Idle01", true)[0], nullptr, nullptr);
        EXPECT_EQ(p_.currentHitType, c.after) << c.before;
        EXPECT_EQ(p_.extraIdleTimer, 0.0f);
    }
}

TEST_F(zCommonPlayerActionIdleTest, LeavingIdleMeasuresTheFallFromThere) {
    M().Reset();
    frame_.mat.pos.y = 7.5f;
    M().SetCurrentAction(&walk_);
    // The switch away from idle records the height, although the new action is the walk and not
    // the fall.
    EXPECT_EQ(fall_.fallYPos, 7.5f);
}

} // namespace
