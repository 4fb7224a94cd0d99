// Steering controls: the limiter, the accumulator's budget, velocity correction by movement style,
// and the control kinds' own rules (stop, float, jump, follow-path defaults, the PID arrival).
#include "Engine/Game/zNPCSteeringControls.h"

#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSingleSteering.h"
#include "Engine/Game/zSteeringPathLine.h"
#include "TestSupport.h"

#include <cfloat>
#include <cmath>

namespace {

// Checks the arithmetic of steering from its smallest parts up to whole controls. Limiter,
// accumulator and PID controller are tested alone, with values set by hand. The controls need a
// body, so their fixture builds a frame, an entity, an NPC and a steering, and a test attaches its
// control to that steering before asking for an acceleration. Most expected values follow from the
// wanted velocity minus the frame's velocity, divided by dt and held under a limit, which is why
// many tests use a dt of 1.
xMat3x3 Facing(const xVec3& at) {
    xMat3x3 m{};
    m.at = at;
    m.up = {0.0f, 1.0f, 0.0f};
    // This is up x at, so at must be level and of unit length for the three rows to be
    // orthonormal.
    m.right = {at.z, 0.0f, -at.x};
    return m;
}

TEST(zNPCSteeringVecLimiterTest, EllipsoidAllowsOneAheadAndTwoToTheRight) {
    zNPCSteeringVecLimiter limiter;
    // The limits are in the body's own axes: x along its right row, z ahead. As a sphere, the x
    // limit of 2 holds ahead as well.
    limiter.limitV = {2.0f, 1.0f, 1.0f};
    limiter.isSphere = 0;
    const xMat3x3 rot = Facing({1.0f, 0.0f, 0.0f}); // right row (0, 0, -1)
    const xVec3 ahead{1.0f, 0.0f, 0.0f};
    const xVec3 right{0.0f, 0.0f, -1.0f};
    EXPECT_FLOAT_EQ(limiter.Get(&ahead, &rot), 1.0f);
    EXPECT_FLOAT_EQ(limiter.Get(&right, &rot), 2.0f);
    limiter.isSphere = 1;
    EXPECT_FLOAT_EQ(limiter.Get(&ahead, &rot), 2.0f);
}

TEST(zNPCSteeringAccumulatorTest, BudgetWithItsMargin) {
    zNPCSteeringVec v;
    v.Set({0.0f, 0.0f, 0.5f});
    zNPCSteeringAccumulator full;
    // Only 0.000005 of the budget of 1 is left, which counts as full: the call returns true and
    // adds nothing.
    full.curAccumulatedMag = 0.999995f;
    EXPECT_TRUE(full.Accumulate(1.0f, &v));
    EXPECT_EQ(full.curAccumulatedVec.z, 0.0f);

    zNPCSteeringAccumulator accum;
    // False means that budget is left: 0.5 of 1 is used here, and the second 0.5 brings it to
    // exactly 1.
    EXPECT_FALSE(accum.Accumulate(1.0f, &v));
    EXPECT_TRUE(accum.Accumulate(1.0f, &v)); // exactly fills the rest
    EXPECT_EQ(accum.curAccumulatedMag, 1.0f);
    zNPCSteeringAccumulator cut;
    v.Set({3.0f, 0.0f, 0.0f});
    // A vector of length 3 is shortened to the budget of 2 instead of being refused.
    EXPECT_TRUE(cut.Accumulate(2.0f, &v));
    EXPECT_FLOAT_EQ(cut.curAccumulatedVec.x, 2.0f);
    zNPCSteeringVec none;
    // A vector without length adds nothing, and of the budget of 5 only 1 is used, so the answer
    // is false.
    EXPECT_FALSE(accum.Accumulate(5.0f, &none));
}

class ControlTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The cast assigns only the rotation and leaves the position at the origin, from which the
        // tests below measure their distances.
        static_cast<xMat3x3&>(frame.mat) = Facing({0.0f, 0.0f, 1.0f});
        body.frame = &frame;
        body.collisionType = eNPCEntityCollType_CharacterProxy;
        npc.npcEntity = &body;
        steering.owner = &npc;
    }
    void TearDown() override {
        body.frame = nullptr;
        npc.npcEntity = nullptr;
        EngineTest::TearDown();
    }
    // SetControl gives the control its way to the steering and the body, so it must come before
    // calls that read the frame.
    void Attach(zNPCSteeringControl& control) {
        steering.SetControl(&control);
        attached = &control;
    }
    // Controls are locals of their tests, so a test detaches its control before it goes out of
    // scope; otherwise the steering would keep a pointer to a dead object.
    void Detach() {
        if (attached) steering.RemoveControl(attached);
        attached = nullptr;
    }

    xEntFrame frame{};
    zNPCEntity body;
    zNPCBase npc;
    zNPCSingleSteering steering;
    zNPCSteeringControl* attached = nullptr;
};

TEST_F(ControlTest, VelocityCorrectionByMovementStyle) {
    zNPCSteeringControl control;
    control.accLimiter.limitV = {3.0f, 3.0f, 3.0f};
    Attach(control);
    zNPCSteeringVec out;
    const xVec3 wanted{0.0f, 0.0f, 2.0f};
    // Direct with dt below 0.00001: the full limiter value.
    ASSERT_TRUE(control.GetVelCorrectionAcc(wanted, wanted, &control.accLimiter, &out, 0.000001f, true));
    EXPECT_EQ(out.mag, 3.0f);
    EXPECT_EQ(out.dir.z, 1.0f);
    // Turn-and-drive with the wish straight behind: a full sideways turn plus |wanted| - |vel|.
    control.movementStyle = 1;
    control.accLimiter.limitV = {100.0f, 100.0f, 100.0f};
    // The sideways part is 1 and the part ahead is 2 - 0 = 2, giving a length of sqrt(1 + 4). With
    // the wish straight behind, either side will do, hence the fabs on x.
    ASSERT_TRUE(control.GetVelCorrectionAcc({0.0f, 0.0f, -2.0f}, wanted, &control.accLimiter, &out, 1.0f, true));
    EXPECT_NEAR(out.mag, std::sqrt(5.0f), 1e-5f);
    EXPECT_NEAR(std::fabs(out.dir.x), 1.0f / std::sqrt(5.0f), 1e-5f);
    EXPECT_NEAR(out.dir.z, 2.0f / std::sqrt(5.0f), 1e-5f);
    // Styles above 1 ask for no acceleration.
    control.movementStyle = 2;
    // A stale value, so that the 0 below proves the call wrote the magnitude.
    out.mag = 7.0f;
    ASSERT_TRUE(control.GetVelCorrectionAcc(wanted, wanted, &control.accLimiter, &out, 1.0f, true));
    EXPECT_EQ(out.mag, 0.0f);
    // No difference: no term.
    frame.vel = wanted;
    // The style is still 2, which answered true just above, so the check for a missing difference
    // comes before the choice by style.
    EXPECT_FALSE(control.GetVelCorrectionAcc(wanted, wanted, &control.accLimiter, &out, 1.0f, true));
    Detach();
}

TEST_F(ControlTest, StopBrakesByMaxAccOrStopsWithinTheFrame) {
    zNPCSteeringStopControl stop;
    stop.maxAcc = 10.0f;
    xVec3 out{};
    ASSERT_TRUE(stop.CalculateVelConstraints({}, {0.0f, 3.0f, 1.0f}, 0.2f, &out)); // 1 < 10 * 0.2
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    // Braking takes 10 * 0.1 = 1 off the horizontal speed of 4 and keeps y at 3, whereas the full
    // stop above gives zero in y too.
    ASSERT_TRUE(stop.CalculateVelConstraints({}, {0.0f, 3.0f, 4.0f}, 0.1f, &out));
    EXPECT_FLOAT_EQ(out.z, 3.0f);
    EXPECT_FLOAT_EQ(out.y, 3.0f);
    // Vertical speed alone is nothing to brake, so no constraint is reported.
    EXPECT_FALSE(stop.CalculateVelConstraints({}, {0.0f, 3.0f, 0.0f}, 0.1f, &out));
}

TEST_F(ControlTest, FloatAppliesDtTwiceAsWritten) {
    for (const float dt : {1.0f / 60.0f, 1.0f / 50.0f}) {
        SCOPED_TRACE(dt);
        zNPCSteeringFloatControl floatControl;
        floatControl.floatAcc = {0.0f, 6.0f, 0.0f};
        Attach(floatControl);
        // The base control has both flags on; with gravity left on, its pull of 19.6 would drown
        // the small lift measured here.
        EXPECT_FALSE(floatControl.gravityEnabled);
        EXPECT_FALSE(floatControl.ignoreYComponent);
        steering.ApplySteering(dt);
        // At 60 frames a second this is 6 / 3600, about 0.00167, where a single dt would give 0.1.
        // Two frame rates pin down the square.
        EXPECT_FLOAT_EQ(steering.wantedVel.y, 6.0f * dt * dt);
        Detach();
    }
}

TEST_F(ControlTest, JumpLaunchesOnce) {
    zNPCSteeringJumpControl jump;
    jump.apexHeight = 2.0f;
    jump.maxLaunchVelY = 100.0f;
    jump.useHeight = true;
    Attach(jump);
    xVec3 acc{};
    jump.CalculateAcc(&acc, 0.5f);
    const float g = 19.6f;
    // The time to the apex, sqrt(2h / g), is about 0.452 s, so the launch speed is about 8.85. It
    // is divided by dt because the steering multiplies by dt again when it integrates.
    EXPECT_FLOAT_EQ(acc.y, std::sqrt(2.0f * 2.0f / g) * g / 0.5f);
    EXPECT_EQ(acc.x, 0.0f);
    EXPECT_TRUE(jump.jumped);
    xVec3 again{};
    // The jumped flag holds the launch to one frame; a second push would add the launch speed
    // again.
    jump.CalculateAcc(&again, 0.5f);
    EXPECT_EQ(again.y, 0.0f);
    Detach();
    // Without height and no horizontal distance: straight up at the cap.
    zNPCSteeringJumpControl flat;
    flat.launchVelXZ = 5.0f;
    flat.maxLaunchVelY = 7.0f;
    Attach(flat);
    // In y, acc still holds about 17.7 from the first jump, so the 7 must come from this call; a
    // dt of 1 makes acceleration and launch speed equal.
    flat.CalculateAcc(&acc, 1.0f);
    EXPECT_EQ(acc.y, 7.0f);
    EXPECT_EQ(acc.x, 0.0f);
    Detach();
}

TEST_F(ControlTest, FollowPathDefaults) {
    zNPCSteeringFollowPathControl follow;
    EXPECT_EQ(follow.maxAcc, 16.0f);
    EXPECT_EQ(follow.accLimiter.limitV.x, 16.0f);
    // As a sphere the limiter goes by its x value, so 16 holds in every direction.
    EXPECT_EQ(follow.accLimiter.isSphere, 1);
    EXPECT_EQ(follow.wanderData.wanderAcc, 5.0f);
    EXPECT_EQ(follow.wanderData.wanderFOV, 0.5f);
    EXPECT_EQ(follow.wanderData.wanderJitterPerSec, 10.0f);
    EXPECT_TRUE(follow.wanderData.ignoreY);
    EXPECT_FALSE(follow.wanderData.enabled);
    EXPECT_EQ(follow.path, nullptr);
    EXPECT_EQ(follow.speedLimitXZ, 8.0f);
}

TEST_F(ControlTest, FollowPathSeeksBackWhenOffThePathAndBrakesWithout) {
    zNPCSteeringFollowPathControl follow;
    follow.wanderData.enabled = true; // a path of zero half width never wanders
    zSteeringPathLine line;
    // The path runs along z, 3 to the side of the body at the origin, so the way back is +x.
    line.line.origin = {3.0f, 0.0f, 0.0f};
    line.line.dir = {0.0f, 0.0f, 1.0f};
    line.line.max_t = 100.0f;
    follow.path = &line;
    Attach(follow);
    xVec3 acc{};
    follow.CalculateAcc(&acc, 1.0f);
    EXPECT_GT(acc.x, 0.0f); // towards the path at x = 3
    EXPECT_NEAR(std::sqrt(xVec3Dot(acc, acc)), 8.0f, 1e-4f); // |wanted| = 8 within the budget of 16
    xVec3 out{};
    EXPECT_FALSE(follow.CalculateVelConstraints({}, {0.0f, 0.0f, 4.0f}, 0.1f, &out));
    follow.path = nullptr;
    // Without a path the control brakes as the stop control does: 4 - 16 * 0.1 = 2.4.
    EXPECT_TRUE(follow.CalculateVelConstraints({}, {0.0f, 0.0f, 4.0f}, 0.1f, &out));
    EXPECT_FLOAT_EQ(out.z, 4.0f - 1.6f);
    Detach();
}

TEST_F(ControlTest, FleeFromOwnPositionBrakes) {
    zNPCSteeringFleeControl flee;
    flee.maxAcc = 10.0f;
    flee.accLimiter.limitV = {10.0f, 10.0f, 10.0f};
    // Fleeing from its own position leaves the body no direction, so the wanted velocity is zero
    // and the answer is (0 - 2) / 1 along z.
    xVec3 point = frame.mat.pos;
    flee.fleeDestination.pDest = &point;
    frame.vel = {0.0f, 0.0f, 2.0f};
    Attach(flee);
    xVec3 acc{};
    flee.CalculateAcc(&acc, 1.0f);
    EXPECT_FLOAT_EQ(acc.z, -2.0f);
    Detach();
}

TEST_F(ControlTest, ArriveWithinToleranceBrakesToZero) {
    zNPCSteeringMoveToControl move;
    move.maxAcc = 50.0f;
    move.accLimiter.limitV = {50.0f, 50.0f, 50.0f};
    move.arriveToDest = 1;
    move.arriveTolerance2 = 1.0f;
    // At 0.5 from the body the point lies inside the tolerance of 1, so the control cancels the
    // speed of 3 instead of driving on.
    xVec3 point{0.5f, 0.0f, 0.0f};
    move.destination.pDest = &point;
    frame.vel = {3.0f, 0.0f, 0.0f};
    Attach(move);
    xVec3 acc{};
    move.CalculateAcc(&acc, 1.0f);
    EXPECT_FLOAT_EQ(acc.x, -3.0f);
    Detach();
}

TEST(zPIDController3Test, ProportionalIntegralDerivative) {
    zPIDController3 pid;
    pid.Reset(2.0f, 0.0f, 1.0f);
    const xVec3 target{0.0f, 0.0f, 0.0f};
    xVec3 current{1.0f, 0.0f, 0.0f};
    xVec3 out{};
    pid.Update(out, &target, &current, 0.5f);
    EXPECT_FLOAT_EQ(out.x, -2.0f); // no history: no derivative yet
    current.x = 0.5f;
    pid.Update(out, &target, &current, 0.5f);
    EXPECT_FLOAT_EQ(out.x, -1.0f + 1.0f); // -kP e - kD (0.5 - 1) / 0.5
    // Reset must also drop the samples: the mean error is then 2 alone. The integral term is that
    // mean and not error times dt, which would give -0.5.
    pid.Reset(0.0f, 1.0f, 0.0f);
    current.x = 2.0f;
    pid.Update(out, &target, &current, 0.25f);
    EXPECT_FLOAT_EQ(out.x, -2.0f); // the mean error over the window
    EXPECT_EQ(pid.lastPos, 0);
}

} // namespace
