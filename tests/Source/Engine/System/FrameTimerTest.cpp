/*
 * Checks the exact frame times and rates that FrameTimer produces. Advance takes a measured
 * duration, returns the frame time to use and writes a whole frame rate to its second argument,
 * while DumpFrame steps at a fixed rate. The smoothing carries over from call to call, so several
 * tests first settle a timer on a steady rate and then feed it something else.
 */
#include "Platform/Host/Harness.h"
#include "Source/Engine/System/Game.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using System::FrameTimer;

// A frame duration as the frame loop measures it: whole console ticks converted in double precision.
float Measured(double seconds) {
    // Because of the whole ticks, Measured(1.0 / 60) need not equal 1.0f / 60. The exact
    // comparisons below therefore rely on the timer snapping to the rate.
    const double secondsPerTick = 1.0 / static_cast<double>(Host::Harness::TicksPerSecond());
    return static_cast<float>(static_cast<double>(Host::Harness::SecondsToTicks(seconds)) * secondsPerTick);
}

// Runs steady frames of `seconds` until settled; returns the last frame time.
float Settle(FrameTimer& t, double seconds, int frames = 120) {
    int idt = 0;
    float dt = 0;
    for (int i = 0; i < frames; ++i) dt = t.Advance(Measured(seconds), idt);
    return dt;
}

TEST(FrameTimerTest, SteadyRatesSnapToTheirOwnFrameTime) {
    const struct {
        double seconds;
        float expected;
    } cases[] = {{1.0 / 60, 1.0f / 60}, {1.0 / 40, 1.0f / 40}, {1.0 / 45, 1.0f / 45}, {1.0 / 30, 1.0f / 30}, {1.0 / 20, 1.0f / 20}, {0.5, 0.1f}};
    for (const auto& c : cases) {
        FrameTimer t;
        EXPECT_EQ(Settle(t, c.seconds), c.expected) << c.seconds;
    }
}

TEST(FrameTimerTest, LongFrameResetsTheSmoothingAndIsCappedAt100ms) {
    FrameTimer t;
    Settle(t, 1.0 / 60);
    int idt = 0;
    EXPECT_EQ(t.Advance(Measured(0.2), idt), 0.1f);
    // The rate follows the uncapped softDT: 1 / 0.2 is 5, where the returned 0.1 would give 10.
    EXPECT_EQ(idt, 5);
    EXPECT_EQ(t.softDT, Measured(0.2));
    EXPECT_EQ(t.softDTVel, 0.0f);
    EXPECT_EQ(t.Advance(Measured(1.0 / 60), idt), 1.0f / 60); // 0.18 away: reset again
    EXPECT_EQ(idt, 60);
}

TEST(FrameTimerTest, SmallHitchIsEasedInOverEighteenFrames) {
    FrameTimer t;
    Settle(t, 1.0 / 60);
    std::vector<int> seen;
    int idt = 0;
    // One frame of about 36.7 ms, a raw rate near 27. The smoothed rate goes no lower than 52,
    // which it reaches two frames after the hitch, and is back at 60 by the end.
    t.Advance(Measured(1.0 / 60 + 0.02), idt);
    seen.push_back(idt);
    for (int i = 0; i < 18; ++i) {
        t.Advance(Measured(1.0 / 60), idt);
        seen.push_back(idt);
    }
    EXPECT_EQ(seen, (std::vector<int>{57, 54, 52, 52, 53, 54, 55, 55, 56, 57, 58, 58, 58, 59, 59, 59, 59, 60, 60}));
}

TEST(FrameTimerTest, ZeroElapsedTimeIsHeldAtTheFloor) {
    FrameTimer t;
    Settle(t, 0.0, 300);
    int idt = 0;
    EXPECT_EQ(t.Advance(0.0f, idt), 1.0f / 10000);
    EXPECT_EQ(t.softDT, 0.0001f);
    // The floor keeps the rate finite: 1 / 0.0001 is 10000.
    EXPECT_EQ(idt, 10000);
}

} // namespace

namespace {

TEST(FrameTimerTest, FrameDumpAdvancesOneDumpFramePerFrame) {
    FrameTimer t;
    for (int n = 0; n < 1000; ++n) {
        // The step is the difference of two rounded float quotients, so it wanders slightly around
        // 1 / 30 as n grows. The comparison is exact, so DumpFrame has to arrive at the same
        // rounding.
        const float expected = static_cast<float>(n + 1) / 30.0f - static_cast<float>(n) / 30.0f;
        ASSERT_EQ(t.DumpFrame(30.0f), expected) << n;
        ASSERT_NEAR(expected, 1.0f / 30, 1e-5f);
    }
    EXPECT_EQ(t.accumulatedFrame, 1000);
}

} // namespace
