// The bird in a chase: the stick only steers sideways through a saturating curve, the speed cap and
// acceleration follow the surface, and a lowered cap recovers.
#include "Engine/Game/zQuibPlayer.h"

#include "Engine/Schema/LogicRecords.h"
#include "tests/Engine/Game/zVYRNPlayerTestSupport.h"

namespace {

// Drives the bird's chase steering directly with chosen stick values, surfaces and time steps, and
// reads back the speed cap and acceleration. SetUp puts the bird in a chase on firm ground, and
// Ground swaps the surface under it between cases. The player points at the fixture's own
// surface_, so changing that record changes what the bird runs on.
class zQuibPlayerChaseTest : public PlayerRigTest<zQuibPlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        p_.Reset();
        p_.inChase = true;
        Ground(1.0f, false);
    }
    void Ground(float friction, bool sticky) {
        surface_.Friction = friction;
        surface_.Sticky = sticky ? 1 : 0;
        p_.pSurface = reinterpret_cast<const SurfaceGamePlay*>(&surface_);
        p_.zPlayerFlags |= kPlayerFlagGroundSupport | kPlayerFlagWalkable | kPlayerFlagFloorReady;
        p_.floor_normal = {0.0f, 1.0f, 0.0f};
    }
    Zozu::SurfaceGamePlay surface_{};
};

TEST_F(zQuibPlayerChaseTest, TheStickSteersSidewaysAlongASaturatingCurve) {
    // The expected values fit 0.3 * (1 - 2^(-8|x|)) with the sign of x: an eighth of the stick
    // already gives half of 0.3, and full stick gives 255/256 of it.
    const struct {
        float x, side;
    } cases[] = {{0.0f, 0.0f}, {1.0f, 0.3f * (1.0f - 1.0f / 256.0f)}, {-0.125f, -0.15f}, {-1.0f, -0.29883f}};
    for (const auto& c : cases) EXPECT_NEAR(p_.ChaseSideInput(c.x), c.side, 1e-5f) << c.x;
}

TEST_F(zQuibPlayerChaseTest, TheSpeedCapAndAccelerationFollowTheSurfaceAndTheState) {
    // The caps on plain ground fit 30 / friction limited to 60: 0.8 gives 37.5, and both 0.5 and 0
    // give 60. Below full friction the acceleration fits 10 * friction but at least 5, so 0.8
    // gives 8.
    const struct {
        const char* what;
        float friction;
        bool sticky;
        uint32_t stateFlags;
        float cap, acceleration;
    } cases[] = {
        {"firm ground", 1.0f, false, 0, 30.0f, 40.0f},
        {"sticky ground", 1.0f, true, 0, 20.0f, 40.0f},
        {"friction 0.5", 0.5f, false, 0, 60.0f, 5.0f},
        {"friction 0.8", 0.8f, false, 0, 37.5f, 8.0f},
        {"no friction", 0.0f, false, 0, 60.0f, 5.0f},
        {"a jump state", 1.0f, false, 0x4, 25.0f, 40.0f},
    };
    p_.chaseJumpSpeed = 25.0f;
    for (const auto& c : cases) {
        Ground(c.friction, c.sticky);
        state_.UserFlags = c.stateFlags;
        frame_.vel = {0.0f, 0.0f, 0.0f};
        p_.ChaseControl(1.0f, {0.0f, 0.0f, 1.0f}, 1.0f / 60.0f, p_.chaseTurnRate);
        EXPECT_FLOAT_EQ(p_.maxSpeed, c.cap) << c.what;
        EXPECT_FLOAT_EQ(p_.inputAcceleration.length(), c.acceleration) << c.what;
        EXPECT_EQ(p_.speed, 2) << c.what;
    }
}

TEST_F(zQuibPlayerChaseTest, ALoweredCapRecoversSevenAndAHalfASecondUpToTheRunSpeed) {
    EXPECT_EQ(p_.curChaseMaxSpeed, 30.0f);
    p_.curChaseMaxSpeed = 20.0f;
    // The last argument is the time step, here a whole second: 20 + 7.5 = 27.5, and the second
    // call would reach 35 but stops at 30.
    p_.ChaseRelativeControl(0.0f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(p_.curChaseMaxSpeed, 27.5f);
    p_.ChaseRelativeControl(0.0f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(p_.curChaseMaxSpeed, 30.0f);
}

TEST_F(zQuibPlayerChaseTest, OnlyTheSticksSidewaysOffsetSteersFrameAfterFrame) {
    // From rest, right with the stick forward, right with it back, then left: forward and back are
    // the same, and each side steers at once.
    const xVec2 sticks[] = {{0.0f, 0.0f}, {0.5f, 1.0f}, {0.5f, -1.0f}, {-0.5f, 1.0f}};
    xVec3 accelerations[4];
    for (int i = 0; i < 4; ++i) {
        frame_.vel = {0.0f, 0.0f, 0.0f};
        // The stick goes into the pad state as well as the arguments, so the two agree.
        human_.analog[0] = sticks[i];
        p_.AbsControl(sticks[i].x, sticks[i].y, 1.0f / 60.0f);
        accelerations[i] = p_.inputAcceleration;
    }
    EXPECT_FLOAT_EQ(accelerations[0].x, 0.0f);
    EXPECT_FLOAT_EQ(accelerations[0].z, 40.0f);
    // Without this check, a bird that never steered would pass the comparisons below with zeros.
    EXPECT_NE(accelerations[1].x, 0.0f);
    EXPECT_FLOAT_EQ(accelerations[2].x, accelerations[1].x);
    EXPECT_FLOAT_EQ(accelerations[2].z, accelerations[1].z);
    EXPECT_FLOAT_EQ(accelerations[3].x, -accelerations[1].x);
    EXPECT_FLOAT_EQ(accelerations[3].z, accelerations[1].z);
}

} // namespace
