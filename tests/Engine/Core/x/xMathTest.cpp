/*
 * Pins the results of the scalar math helpers: square root, angle wrapping, arctangent, a one-axis
 * step that speeds up and brakes towards a target, and a packed binomial table. Several tests run
 * a table of inputs through a loop that reports the failing one. Exact comparison is used where a
 * result must match fully, and a tolerance where rounding may enter.
 */
#include "Engine/Core/x/xMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

TEST(XMathTest, SquareRootSpecialCases) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x, expected;
    };
    // A negative input gives a number and not NaN: -4 yields 16.
    const Case cases[] = {{0.0f, 0.0f}, {-4.0f, 16.0f}, {4.0f, 2.0f}, {2.25f, 1.5f}, {inf, inf}};
    for (const Case& c : cases) EXPECT_EQ(xsqrt(c.x), c.expected) << c.x;
    // NaN is unequal even to itself, so it cannot be a row of the table above.
    EXPECT_TRUE(std::isnan(xsqrt(std::numeric_limits<float>::quiet_NaN())));
}

TEST(XMathTest, AngleWrapping) {
    struct Case {
        float a, clampFast, dangle;
    };
    // For -0.5 the two clamps add a turn (about 5.78) while xDangleClamp keeps -0.5. For 3.2 it is
    // the other way round: the clamps keep it, but it lies above pi and becomes about -3.083.
    const Case cases[] = {
        {-0.5f, kTwoPi - 0.5f, -0.5f},
        {7.0f, 7.0f - kTwoPi, 7.0f - kTwoPi},
        {-7.0f, -7.0f + kTwoPi, -7.0f + kTwoPi}, // one step only: still negative
        {3.2f, 3.2f, 3.2f - kTwoPi},
        {-3.1415927f, -3.1415927f + kTwoPi, -3.1415927f},
        {kTwoPi, 0.0f, 0.0f},
        {0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(xAngleClampFast(c.a), c.clampFast);
        EXPECT_EQ(xClampAngle0_2PI(c.a), c.clampFast);
        EXPECT_FLOAT_EQ(xDangleClamp(c.a), c.dangle);
    }
    // Far outside one turn the double-precision remainder still lands in [-pi, pi).
    for (float a : {100.0f, -100.0f, 1e4f, 3.1415927f}) {
        const float d = xDangleClamp(a);
        EXPECT_GE(d, -kPi);
        EXPECT_LT(d, kPi);
        EXPECT_NEAR(std::remainder(static_cast<double>(a) - d, 6.2831854820251465), 0.0, 1e-4);
    }
    // The result lies in the positive turn: three quarters of a turn here, where std::atan2 gives
    // -pi/2.
    EXPECT_FLOAT_EQ(xatan2(-1.0f, 0.0f), 4.712389f);
    EXPECT_FLOAT_EQ(xatan2(1.0f, 1.0f), 0.7853982f);
}

TEST(XMathTest, AccelMoveSteps) {
    struct Case {
        float x, v, endx;
        float expectX, expectV;
    };
    // a = 2, dt = 0.5, maxv = 5 throughout.
    const Case cases[] = {
        {0.0f, 0.0f, 10.0f, 0.25f, 1.0f},     // from rest
        {0.0f, 4.5f, 10.0f, 2.0f, 3.5f},      // braking
        {0.0f, 6.0f, 10.0f, 2.75f, 5.0f},     // braking from above the cap
        {9.9f, 1.0f, 10.0f, 10.15f, 0.0f},    // a braking step may pass the target
        {0.0f, -3.0f, 10.0f, -1.25f, -2.0f},  // moving away: accelerate back
        {10.0f, 0.0f, 10.0f, 10.0f, 0.0f},    // at rest on the target
        {0.0f, 4.5f, 100.0f, 2.3125f, 5.0f},  // the cap is crossed in this step
        {0.0f, 6.0f, 100.0f, 3.0f, 6.0f},     // above the cap and speeding up: speed kept
        {0.0f, 0.0f, -10.0f, -0.25f, -1.0f},  // towards a target below
        {0.1f, 0.0f, 0.2f, 0.2f, 0.0f},       // the first step would overshoot: snap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x=" << c.x << " v=" << c.v << " endx=" << c.endx);
        float x = c.x, v = c.v;
        // x and v are updated in place. From rest, v = 2 × 0.5 = 1 and x moves by the mean speed,
        // 0.5 × 0.5 = 0.25; braking from 4.5 leaves 3.5 and moves x by 4 × 0.5 = 2.
        xAccelMove(x, v, 2.0f, 0.5f, c.endx, 5.0f);
        EXPECT_FLOAT_EQ(x, c.expectX);
        EXPECT_FLOAT_EQ(v, c.expectV);
    }
}

TEST(XMathTest, AccelMoveWithoutAccelerationStaysFinite) {
    float x = 1.0f, v = 0.0f;
    xAccelMove(x, v, 0.0f, 0.5f, 10.0f, 5.0f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(v, 0.0f);
}

TEST(XMathTest, AccelMoveConvergesOnTheTarget) {
    for (float endx : {10.0f, -3.0f, 0.5f}) {
        float x = 0.0f, v = 0.0f;
        // About 6.7 simulated seconds. One step of acceleration is 2/30, about 0.067, hence the
        // wider tolerance on speed.
        for (int i = 0; i < 200; ++i) xAccelMove(x, v, 2.0f, 1.0f / 30.0f, endx, 5.0f);
        EXPECT_NEAR(x, endx, 1e-3f) << endx;
        EXPECT_NEAR(v, 0.0f, 0.1f) << endx;
    }
}

TEST(XMathTest, RmodWrapsByWholeTurnsAndANegativeWholeTurnGivesTwoPi) {
    constexpr float kTurn = 6.2831853f;
    struct Case {
        float angle, wrapped;
    };
    const Case cases[] = {
        {0.0f, 0.0f}, {1.0f, 1.0f},  {kTurn - 0.001f, kTurn - 0.001f}, {kTurn, 0.0f},      {7.0f, 7.0f - kTurn},
        {-0.5f, kTurn - 0.5f}, {-kTurn, kTurn}, {-2.0f * kTurn, kTurn}, {-kTurn - 1.0f, kTurn - 1.0f}, {2.0f * kTurn + 1.0f, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(xrmod(c.angle), c.wrapped, 4e-6f) << c.angle;
}

TEST(XMathTest, BinomialTable) {
    xBinomInit();
    const int row4[] = {1, 4, 6, 4, 1};
    // Row r starts at r(r+1)/2, so row 4 starts at 10 and row 31 fills 496 to 527.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(binom_triangle[10 + k], row4[k]);
    EXPECT_EQ(binom_triangle[496], 1);
    EXPECT_EQ(binom_triangle[497], 31);
    EXPECT_EQ(binom_triangle[511], 300540195);
    EXPECT_EQ(binom_triangle[527], 1);
    for (int r = 0; r < 32; ++r) {
        // The sum of row 31 is 2^31, one more than a 32-bit int can hold.
        int64_t sum = 0;
        for (int k = 0; k <= r; ++k) sum += binom_triangle[r * (r + 1) / 2 + k];
        EXPECT_EQ(sum, int64_t{1} << r) << r;
    }
}

} // namespace
