/*
 * Checks the clock of a placed spawn point: when its widgets start and stop, how cycles repeat,
 * and how chance and variance shift the outcome. Each test edits the record first and then places
 * and sets up a point from it, since the setup makes the random draws. Time moves only through
 * Update, so the expected moments can be worked out by adding the steps. Where chance matters, the
 * draws are fed in advance in the order the code uses them.
 */
#include "Engine/Game/zFXSpawn.h"

#include "Platform/Host/Harness.h"
#include "tests/Engine/Core/x/RandFeed.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr uint64_t kTimelineSpawnId = 0x0000000200000DC1;
constexpr uint32_t kHalfDraw = 0x80000000u;          // a draw of 0.5
constexpr uint32_t kThreeQuarterDraw = 0xC0000000u;  // a draw of 0.75
// The extra 0x100 is 256 / 2^32 = 2^-24, the spacing of floats just above 0.5. A smaller excess
// could round back to exactly 0.5 and pass a chance of 0.5.
constexpr uint32_t kJustAboveHalfDraw = 0x80000100u; // a draw a little above 0.5

// Events by the ids the spawn point answers.
constexpr unsigned int kTimelineKill = 0x0A20012A;
constexpr unsigned int kTimelineOff = 0x0014D3DF;
constexpr unsigned int kTimelineOn = 0x000028BB;
constexpr unsigned int kTimelineReset = 0xA8B93047;
constexpr unsigned int kTimelinePause = 0x85151A66;
constexpr unsigned int kTimelineUnpause = 0x26B1D67D;

class zFXSpawnTimelineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        pools_.Open();
        record_ = FXSpawnTestRecord(kTimelineSpawnId, 1);
    }
    void TearDown() override {
        Host::GetHarness().SetTraces(0);
        pools_.Close();
        EngineTest::TearDown();
    }
    // Refers into the record itself, so changes have to be made before Started for the setup to
    // see them.
    Zozu::FXWidgetTiming& Widget(uint32_t i = 0) { return FXSpawnTestWidget(record_, i).Timing; }
    /// The placed spawn point of the record, set up and started.
    FX::zFXSpawn* Started() {
        FX::zFXSpawn* spawn = pools_.Placed(record_);
        spawn->Setup();
        return spawn;
    }
    /// The time of the first update (in steps of `step`) after which widget 0 runs; -1 if none does
    /// within `limit` seconds.
    static float StartTime(FX::zFXSpawn* spawn, float step, float limit) {
        // The clock is summed in the same steps as the updates. With a step of 0.25 the sums are
        // exact in binary, which lets the caller compare the result with ==.
        for (float t = step; t <= limit; t += step) {
            spawn->Update(step);
            if (spawn->mFxState[0] == FX::eRunning) return t;
        }
        return -1.0f;
    }

    FXSpawnTestPools pools_;
    Zozu::FXSpawn* record_ = nullptr;
};

TEST_F(zFXSpawnTimelineTest, AWidgetStartsWhenTheClockReachesItsStartAndStopsOnlyStrictlyPastItsStop) {
    Widget().Start = 0.5f;
    // The stop time counts from the widget's start: 0.5 + 1.0 = 1.5. Two updates of 0.25 reach the
    // start and four more reach 1.5 exactly, where the widget still runs.
    Widget().Stop = 1.0f;
    FX::zFXSpawn* spawn = Started();
    ASSERT_TRUE(spawn->IsRunning());
    spawn->Update(0.25f);
    EXPECT_EQ(spawn->mFxState[0], FX::eNotStarted);
    spawn->Update(0.25f);
    EXPECT_EQ(spawn->mFxState[0], FX::eRunning) << "0.5 reached";
    for (int i = 0; i < 4; ++i) spawn->Update(0.25f);
    EXPECT_EQ(spawn->mTime, 1.5f);
    EXPECT_EQ(spawn->mFxState[0], FX::eRunning) << "at its stop time 1.5 it still runs";
    spawn->Update(0.25f);
    EXPECT_EQ(spawn->mFxState[0], FX::eStopped);
}

TEST_F(zFXSpawnTimelineTest, TheTraceShowsTheSpawnPointAndItsWidgetStartingStoppingAndEnding) {
    record_->Timing.playTime = 0.0f;
    Widget().Stop = 0.25f;
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Fx));
    testing::internal::CaptureStdout();
    FX::zFXSpawn* spawn = Started();
    spawn->Update(0.25f);
    // The first update reaches 0.25, which is not past the stop time; this one reaches 0.75 and
    // stops the widget. The point stops with it but needs one more update to end.
    spawn->Update(0.5f);
    spawn->Update(0.25f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "fx spawn 0x0000000200000DC1 start\n"
              "fx widget 0x0000000200000DC1 0 start\n"
              "fx widget 0x0000000200000DC1 0 stop\n"
              "fx spawn 0x0000000200000DC1 stop\n"
              "fx spawn 0x0000000200000DC1 end\n");
    EXPECT_FALSE(spawn->IsRunning()) << "one cycle, ended when its only stopping widget stopped";
}

TEST_F(zFXSpawnTimelineTest, ALoopEndingLateStartsItsNextCycleWithTheOverrunAlreadyRun) {
    record_->Timing.loop = 1;
    record_->Timing.cycleTime = 1.0f;
    FX::zFXSpawn* spawn = Started();
    spawn->Update(0.75f);
    // The clock reaches 0.75 + 0.55 = 1.3; taking off the cycle of 1.0 leaves 0.3 already run in
    // the second cycle.
    spawn->Update(0.55f);
    EXPECT_EQ(spawn->mIterations, 1u);
    EXPECT_NEAR(spawn->mTime, 0.3f, 1e-5f);
    EXPECT_EQ(spawn->mFxState[0], FX::eRunning) << "its widget started again in the new cycle";
}

TEST_F(zFXSpawnTimelineTest, AVeryLongFrameCatchesUpABoundedNumberOfCycles) {
    record_->Timing.loop = 1;
    record_->Timing.cycleTime = 0.001f;
    FX::zFXSpawn* spawn = Started();
    // A thousand seconds would be about a million cycles of 0.001, so the count shows that the
    // limit cut the catching up short, without ending the effect.
    spawn->Update(1000.0f);
    EXPECT_EQ(spawn->mIterations, static_cast<uint32_t>(FX::zFXSpawn::kMaxCatchUpCycles));
    EXPECT_TRUE(spawn->IsRunning());
}

TEST_F(zFXSpawnTimelineTest, VarianceShiftsTheStartByWholeSeconds) {
    struct Case {
        float variance;
        uint32_t draw;
        float startsAt;
    };
    // A draw d shifts the start by (2d - 1) * variance, cut to whole seconds. With d = 0.75 and
    // variance 2 that is +1, so 0.5 becomes 1.5; with d = 0 it is -2, so -1.5 is already past at
    // the first update. A result of -1 means the widget did not start within the limit.
    const Case cases[] = {
        {1.9f, kThreeQuarterDraw, 0.5f}, // 0.95 truncates to 0
        {2.0f, kThreeQuarterDraw, 1.5f}, // +1
        {2.0f, 0u, 0.25f},               // -2: due at the first update
        {std::nanf(""), kThreeQuarterDraw, 0.5f}, // a record's variance that is no number shifts nothing
        {1e30f, kThreeQuarterDraw, -1.0f},        // one beyond the integers saturates: never due
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variance);
        Widget().Start = 0.5f;
        Widget().VarianceStart = c.variance;
        // The spawn point's chance, then the widget's chance and its two variance draws.
        Feed({kHalfDraw, kHalfDraw, c.draw, kHalfDraw});
        // The point is set up after the feed, as the setup consumes the draws. The last one is
        // 0.5, which gives a shift of zero and leaves the second variance neutral.
        FX::zFXSpawn* spawn = Started();
        EXPECT_EQ(StartTime(spawn, 0.25f, 4.0f), c.startsAt);
    }
}

TEST_F(zFXSpawnTimelineTest, AChancePassesWhenTheDrawIsAtMostTheChance) {
    struct Case {
        uint32_t draw;
        bool plays;
    };
    for (const Case c : {Case{kHalfDraw, true}, Case{kJustAboveHalfDraw, false}}) {
        record_->Timing.chance = 0.5f;
        Feed({c.draw});
        EXPECT_EQ(Started()->IsRunning(), c.plays) << "spawn point draw " << c.draw;

        // The point's own chance goes back to 1 so that its draw passes and the second draw
        // decides for the widget alone.
        record_->Timing.chance = 1.0f;
        Widget().VarianceChance = 0.5f;
        Feed({kHalfDraw, c.draw, kHalfDraw, kHalfDraw});
        FX::zFXSpawn* spawn = Started();
        spawn->Update(0.25f);
        // A widget that loses its draw is marked stopped, not left as not started, so the timeline
        // will not start it later.
        EXPECT_EQ(spawn->mFxState[0], c.plays ? FX::eRunning : FX::eStopped) << "widget draw " << c.draw;
        // The record is shared by both cases, so the widget's chance is restored before the next
        // one.
        Widget().VarianceChance = 1.0f;
    }
}

TEST_F(zFXSpawnTimelineTest, WithoutLimitsOrStoppingWidgetsTheEffectPlaysUntilStopped) {
    record_->Timing.playTime = 0.0f;
    FX::zFXSpawn* spawn = Started();
    // Fifty seconds in all, with neither a play time nor a widget stop time to end the effect.
    for (int i = 0; i < 100; ++i) spawn->Update(0.5f);
    EXPECT_TRUE(spawn->IsRunning());
    EXPECT_EQ(spawn->mFxState[0], FX::eRunning);
}

TEST_F(zFXSpawnTimelineTest, EventsStopRestartPauseAndResetTheTimeline) {
    FX::zFXSpawn* spawn = Started();
    spawn->Update(0.5f);
    spawn->HandleEvent(nullptr, kTimelineOff, nullptr);
    EXPECT_TRUE(spawn->mFlags & FX::kSpawnStopping) << "a soft stop";
    // Besides clearing the soft stop, On sets the clock back to zero, so the times checked below
    // count from here.
    spawn->HandleEvent(nullptr, kTimelineOn, nullptr);
    EXPECT_FALSE(spawn->mFlags & FX::kSpawnStopping) << "On during a soft stop resumes";
    EXPECT_EQ(spawn->mTime, 0.0f);
    spawn->Update(0.5f);
    spawn->HandleEvent(nullptr, kTimelinePause, nullptr);
    spawn->Update(0.5f);
    EXPECT_EQ(spawn->mTime, 0.5f) << "paused, the clock stands still";
    spawn->HandleEvent(nullptr, kTimelineUnpause, nullptr);
    spawn->Update(0.5f);
    EXPECT_EQ(spawn->mTime, 1.0f);
    spawn->HandleEvent(nullptr, kTimelineReset, nullptr);
    EXPECT_EQ(spawn->mTime, 0.0f);
    EXPECT_TRUE(spawn->IsRunning()) << "Reset restarts a playing effect";
    spawn->HandleEvent(nullptr, kTimelineKill, nullptr);
    EXPECT_FALSE(spawn->IsRunning()) << "Kill stops at once";
    EXPECT_EQ(spawn->mFxState[0], FX::eStopped);
    spawn->HandleEvent(nullptr, kTimelineOff, nullptr);
    EXPECT_FALSE(spawn->mFlags & FX::kSpawnStopping) << "Off does nothing to a stopped effect";
}

TEST_F(zFXSpawnTimelineTest, WithoutAutoStartAPlacedSpawnPointWaitsForOn) {
    record_->autoStart = 0;
    FX::zFXSpawn* spawn = Started();
    EXPECT_FALSE(spawn->IsRunning());
    // Setup leaves the point waiting in this state, and the On event completes the setup and
    // starts it.
    EXPECT_TRUE(spawn->mFlags & FX::kSpawnNotSetUp);
    spawn->HandleEvent(nullptr, kTimelineOn, nullptr);
    EXPECT_TRUE(spawn->IsRunning());
    EXPECT_TRUE(spawn->mFlags & FX::kSpawnSetUp);
}

TEST_F(zFXSpawnTimelineTest, AWidgetRunsAtItsOffsetOnTheSpawnPointsPlacement) {
    record_->position[0] = 2.0f;
    // The quarter turn carries +z onto +x. If the offset of 1 along z were turned too, the
    // position would be x = 3, z = 0 instead of x = 2, z = 1.
    record_->orientation[0] = 1.5707964f; // a quarter turn of yaw
    FX::zFXSpawn* spawn = Started();
    xMat4x3 local{};
    local.right = {1.0f, 0.0f, 0.0f};
    local.up = {0.0f, 1.0f, 0.0f};
    local.at = {0.0f, 0.0f, 1.0f};
    local.pos = {0.0f, 0.0f, 1.0f};
    xMat4x3 world;
    spawn->MatrixUpdate(&world, local, false);
    EXPECT_NEAR(world.pos.x, 2.0f, 1e-6f) << "unattached, the offset is not turned and the placement is added";
    EXPECT_NEAR(world.pos.z, 1.0f, 1e-6f);
    EXPECT_NEAR(world.at.x, 1.0f, 1e-6f) << "the frame turns with the placement";
    // The last argument selects world space: the local at row stays along z although the placement
    // is turned.
    spawn->MatrixUpdate(&world, local, true);
    EXPECT_NEAR(world.at.z, 1.0f, 1e-6f) << "a world-space widget keeps its own rotation";
}

} // namespace
