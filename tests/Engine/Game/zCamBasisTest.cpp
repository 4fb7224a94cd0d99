/*
 * Checks orbit camera arithmetic against hand-worked numbers. A basis holds one place twice, as
 * loc and as theta, phi and dist about origin, and each conversion rewrites one half from the
 * other. The interpolation helpers are stepped once from a known start, and update_input is called
 * with a fixed stick and distance to read the angular rates it writes into the velocity.
 */
#include "Engine/Game/zCamBasis.h"

#include "Engine/Game/zCamFollow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kBasisTestPi = 3.14159265f;

// Theta turns from +z toward +x and phi lifts toward +y: in the third case y is 2 + 4 * sin(30
// degrees) = 4.
TEST(zCamBasisTest, PolarAndCartesianHalvesAgree) {
    struct Case {
        float theta, phi, dist;
        xVec3 loc;
    };
    // origin (1, 2, 3)
    const Case cases[] = {
        {0.0f, 0.0f, 8.0f, {1.0f, 2.0f, 11.0f}},
        {kBasisTestPi / 2, 0.0f, 2.0f, {3.0f, 2.0f, 3.0f}},
        {kBasisTestPi, kBasisTestPi / 6, 4.0f, {1.0f, 4.0f, 3.0f - 4.0f * std::cos(kBasisTestPi / 6)}},
        {3 * kBasisTestPi / 2, -kBasisTestPi / 2, 5.0f, {1.0f, -3.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        zCamBasis b{};
        b.origin = {1.0f, 2.0f, 3.0f};
        b.theta = c.theta, b.phi = c.phi, b.dist = c.dist;
        b.polar_to_cart();
        EXPECT_NEAR(b.loc.x, c.loc.x, 1e-5f) << c.theta;
        EXPECT_NEAR(b.loc.y, c.loc.y, 1e-5f) << c.theta;
        EXPECT_NEAR(b.loc.z, c.loc.z, 1e-5f) << c.theta;
        zCamBasis back = b;
        // Spoils the polar half, so a conversion that left a field unwritten could not pass on the
        // old value.
        back.theta = back.phi = back.dist = -1.0f;
        back.cart_to_polar();
        EXPECT_NEAR(back.dist, c.dist, 1e-5f);
        EXPECT_NEAR(back.phi, c.phi, 1e-3f);
        // Straight down there is no horizontal offset to take theta from, so that case checks only
        // its range.
        if (std::fabs(c.phi) < kBasisTestPi / 2) {
            EXPECT_NEAR(back.theta, c.theta, 1e-5f);
        }
        EXPECT_GE(back.theta, 0.0f);
        EXPECT_LT(back.theta, 2 * kBasisTestPi);
    }
}

TEST(zCamBasisTest, ACameraAtThePivotKeepsItsElevation) {
    zCamBasis b{};
    b.origin = b.loc = {4.0f, 5.0f, 6.0f};
    b.phi = 0.3f;
    b.cart_to_polar();
    EXPECT_EQ(b.dist, 0.0f);
    EXPECT_EQ(b.phi, 0.3f);
    EXPECT_FALSE(std::isnan(b.theta));
}

TEST(zCamBasisTest, InterpolationTakesAFrameNormalisedShareAndKeepsTheSpeedLimit) {
    struct Case {
        float dt, scale, vmax, expected;
    };
    // From 0 toward 10.
    const Case cases[] = {
        {1.0f / 60.0f, 0.1f, 100.0f, 1.0f}, // a tenth per frame at 60 Hz
        {1.0f / 30.0f, 0.1f, 100.0f, 2.0f}, // two frames' share
        {1.0f / 60.0f, 0.1f, 0.5f, 0.5f},   // limited to vmax per frame
        {1.0f, 0.5f, 0.01f, 0.6f},          // the share snaps (capped at 1) but the limit holds
        {1.0f, 0.5f, 100.0f, 10.0f},
    };
    for (const Case& c : cases) {
        float v = 0.0f;
        // The share is scale * dt * 60, capped at 1, and the step is then held to vmax * dt * 60.
        // The fourth case has a share of 30, capped to 1, but may move only 0.01 * 60 = 0.6.
        pc_interp1d(v, 10.0f, c.dt, c.scale, c.vmax);
        EXPECT_FLOAT_EQ(v, c.expected) << c.dt << " " << c.vmax;
    }
    float plain = 0.0f;
    pc_interp1d(plain, 10.0f, 2.0f, 0.5f);
    EXPECT_FLOAT_EQ(plain, 10.0f);
}

TEST(zCamBasisTest, TheVectorStepIsLimitedByItsLengthAndTheFlatOneLeavesHeightAlone) {
    xVec3 v{0.0f, 0.0f, 0.0f};
    // The offset is 50 long and the step 1, giving (0.6, 0, 0.8); limiting each axis separately
    // would give (1, 0, 1).
    pc_interp3d(v, {30.0f, 0.0f, 40.0f}, 1.0f / 60.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    xVec3 w{0.0f, 7.0f, 0.0f};
    // Only x and z count toward the length, here 5, so the 93 units of height neither move w nor
    // shrink its step.
    pc_interpxy(w, {3.0f, 100.0f, 4.0f}, 1.0f / 60.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(w.x, 0.6f);
    EXPECT_FLOAT_EQ(w.y, 7.0f);
    EXPECT_FLOAT_EQ(w.z, 0.8f);
}

TEST(zCamBasisTest, TheStickGivesACubicRateAlongAnAxis) {
    zCamFollow cam;
    cam.create();
    struct Case {
        float x, y, theta, phi;
    };
    // Full share at dt 1: the rate is the target itself; input_theta_max 1.0, input_phi_max 0.1.
    for (const Case c : {Case{0.5f, 0.0f, 0.125f, 0.0f}, Case{0.0f, 1.0f, 0.0f, 0.1f}, Case{-1.0f, 0.0f, -1.0f, 0.0f}}) {
        // userVel persists between calls, so each case must start from rest.
        cam.userVel.clear();
        cam.analog = {c.x, c.y};
        zCamBasis near{};
        near.dist = 2.0f; // closer than the falloff's start
        zCamVelocity vel{};
        cam.update_input(1.0f, near, cam.restConfig, vel);
        EXPECT_FLOAT_EQ(vel.theta, c.theta) << c.x;
        EXPECT_FLOAT_EQ(vel.phi, c.phi) << c.y;
    }
}

TEST(zCamBasisTest, TheOrbitRateFallsOffWithDistance) {
    zCamFollow cam;
    cam.create();
    struct Case {
        float dist, theta;
    };
    // Falloff 0.05 from 4 to 30 units.
    for (const Case c : {Case{4.0f, 1.0f}, Case{17.0f, 0.05f + 0.95f * 0.5f}, Case{30.0f, 0.05f}, Case{40.0f, 0.05f}}) {
        // 17 lies halfway from 4 to 30, so its rate is halfway from 1 to 0.05, which is 0.525;
        // beyond 30 the rate stays at 0.05.
        cam.userVel.clear();
        cam.analog = {1.0f, 0.0f};
        zCamBasis b{};
        b.dist = c.dist;
        zCamVelocity vel{};
        cam.update_input(1.0f, b, cam.restConfig, vel);
        EXPECT_NEAR(vel.theta, c.theta, 1e-6f) << c.dist;
    }
}

} // namespace
