// Launch parabolas and critically damped springs.
#include "Engine/Core/x/xParabola.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares each axis on its own with an absolute tolerance, because the position is recomputed
// from the flight time in floats.
void ExpectParabolaAt(const xParabola& p, float t, const xVec3& want) {
    const xVec3 at = p.PositionAt(t);
    EXPECT_NEAR(at.x, want.x, 1e-3);
    EXPECT_NEAR(at.y, want.y, 1e-3);
    EXPECT_NEAR(at.z, want.z, 1e-3);
}

TEST(xParabola, ATargetOutOfReachNeedsTheMinimumVelocityFallback) {
    xParabola p{};
    const xVec3 from{0, 0, 0}, to{100, 0, 0};
    // At speed 10 and gravity 10 the longest level shot is 10 * 10 / 10 = 10, far short of 100.
    EXPECT_FALSE(xParabola::GenerateParabolaFromLaunchVelocity(p, from, to, 10.0f, 10.0f, true, false));
    ASSERT_TRUE(xParabola::GenerateParabolaFromLaunchVelocity(p, from, to, 10.0f, 10.0f, true, true));
    // Reaching 100 would take a speed of about 31.6. The fallback keeps the given 10, so a true
    // result here does not mean that the target is hit.
    EXPECT_NEAR(p.initVel.length(), 10.0f, 1e-4);
}

TEST(xParabola, BothArcsReachTheTargetAtTheLaunchSpeedAndTheLowOneIsFlatter) {
    // The target is 10 away on the level (6 and 8 across), within the range of 15 * 15 / 10 =
    // 22.5, so two launch angles exist.
    const xVec3 from{1, 2, 3}, to{7, 2, 11};
    xParabola low{}, high{};
    ASSERT_TRUE(xParabola::GenerateParabolaFromLaunchVelocity(low, from, to, 15.0f, 10.0f, true, false));
    ASSERT_TRUE(xParabola::GenerateParabolaFromLaunchVelocity(high, from, to, 15.0f, 10.0f, false, false));
    for (const xParabola* p : {&low, &high}) {
        EXPECT_NEAR(p->initVel.length(), 15.0f, 1e-3);
        EXPECT_FLOAT_EQ(p->minTime, 0.0f);
        ExpectParabolaAt(*p, p->maxTime, to);
    }
    EXPECT_LT(low.initVel.y, high.initVel.y);
    EXPECT_LT(low.maxTime, high.maxTime);
}

TEST(xParabola, IdenticalPointsGiveNoVelocityAndNoTime) {
    xParabola p{};
    // With no distance there is no direction to normalise; zeros are expected, not NaN.
    const xVec3 at{4, 5, 6};
    xParabola::GenerateMinVelocityParabola(p, at, at, 9.8f);
    EXPECT_FLOAT_EQ(p.initVel.length(), 0.0f);
    EXPECT_FLOAT_EQ(p.maxTime, 0.0f);
}

TEST(xParabola, AMinimumVelocityFlightStraightUpIsVertical) {
    xParabola p{};
    const xVec3 from{0, 0, 0}, to{0, 10, 0};
    xParabola::GenerateMinVelocityParabola(p, from, to, 10.0f);
    // T = sqrt(2 * 10 / 10) * sqrt(2) = 2; v^2 = 25 + 100 + 100.
    EXPECT_NEAR(p.maxTime, 2.0f, 1e-5);
    // The root of 225 is 15, and 15 * 2 - 5 * 2 * 2 = 10 meets the target on the way down, after
    // the top at 1.5.
    EXPECT_FLOAT_EQ(p.initVel.x, 0.0f);
    EXPECT_FLOAT_EQ(p.initVel.z, 0.0f);
    EXPECT_NEAR(p.initVel.y, 15.0f, 1e-4);
    ExpectParabolaAt(p, p.maxTime, to);
}

TEST(xParabola, TheApexLiesAboveTheHigherEnd) {
    xParabola p{};
    const xVec3 from{0, 0, 0}, to{10, 5, 0};
    // With the last argument false the height counts from the higher end: 5 + 5 = 10. The rise
    // takes sqrt(2 * 10 / 10) and the fall sqrt(2 * 5 / 10).
    xParabola::GenerateParabolaFromApexHeight(p, from, to, 10.0f, 5.0f, false);
    const float rise = std::sqrt(2.0f), fall = 1.0f; // apex 10 above the start, 5 above the target
    EXPECT_NEAR(p.maxTime, rise + fall, 1e-5);
    EXPECT_NEAR(p.PositionAt(rise).y, 10.0f, 1e-4);
    ExpectParabolaAt(p, p.maxTime, to);

    xParabola::GenerateParabolaFromApexHeight(p, from, to, 10.0f, 5.0f, true); // apex 5 above the start
    // sqrt(2 * 10 * 5) = 10.
    EXPECT_NEAR(p.initVel.y, 10.0f, 1e-4);
}

TEST(xSpringyVec3, AtRestItStaysAndWithoutResponseItOnlyDrifts) {
    xSpringyVec3 s;
    s.mResponse = 4.0f;
    s.mGoal = s.mCurrent = {1, 2, 3};
    s.Update(0.5f);
    EXPECT_FLOAT_EQ(s.mCurrent.x, 1.0f);
    EXPECT_FLOAT_EQ(s.mVelocity.y, 0.0f);

    xSpringyVec3 loose;
    loose.mGoal = {5, 5, 5};
    // This is the rate of the offset from current to goal, not of the current value: x goes from 5
    // to 5 + 1 * 2 = 7, which puts current at 5 - 7 = -2.
    loose.mVelocity = {1, 0, 0};
    loose.Update(2.0f);
    EXPECT_FLOAT_EQ(loose.mCurrent.y, 0.0f); // no pull toward the goal
    EXPECT_FLOAT_EQ(loose.mCurrent.x, -2.0f); // the offset grew by its rate
}

TEST(xSpringyVec3, AStepIsTheExactCriticallyDampedMotion) {
    xSpringyVec3 s;
    s.mResponse = 2.0f;
    // Current starts at zero, so x0 is 1 and v0 is 0.
    s.mGoal = {1, 0, 0};
    s.Update(0.5f);
    // x(t) = (x0 + (w x0 + v0) t) e^{-w t} = 2 / e at t = 0.5.
    const float left = 2.0f / std::exp(1.0f);
    EXPECT_NEAR(s.mCurrent.x, 1.0f - left, 1e-6);
    // x'(t) = (w x0 + v0) e^{-wt} - w x(t) = 2/e - 4/e.
    EXPECT_NEAR(s.mVelocity.x, -2.0f / std::exp(1.0f), 1e-6);
    // The factor e^-2000 is zero in a float, so the value lands on the goal without overshooting.
    s.Update(1000.0f); // stable for any step
    EXPECT_NEAR(s.mCurrent.x, 1.0f, 1e-6);
}

} // namespace
