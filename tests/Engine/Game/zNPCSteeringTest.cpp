// An NPC's single steering: defaults, external pushes, integration with gravity and limits, the
// turn towards the wanted heading, and control attachment.
#include "Engine/Game/zNPCSingleSteering.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteeringControl.h"
#include "TestSupport.h"

#include <cfloat>
#include <cmath>

namespace {

/// A control that asks for a fixed acceleration and records its attachment.
class FixedControl : public zNPCSteeringControl {
public:
    void Enter(const zNPCSteeringControl*) override { ++enters; }
    void Exit() override { ++exits; }
    // Overwrites the output and ignores dt, so a test knows exactly what acceleration enters the
    // integration.
    void CalculateAcc(xVec3* out, float) override { *out = acc; }
    xVec3 acc{0.0f, 0.0f, 0.0f};
    int enters = 0;
    int exits = 0;
};

class zNPCSteeringTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        frame.mat.right = {1.0f, 0.0f, 0.0f};
        frame.mat.up = {0.0f, 1.0f, 0.0f};
        frame.mat.at = {0.0f, 0.0f, 1.0f};
        body.frame = &frame;
        body.collisionType = eNPCEntityCollType_CharacterProxy;
        npc.npcEntity = &body;
        npc.npcSteering = &steering;
        steering.owner = &npc;
        // The call is given no heading, so the frame and the owner are linked first. The heading
        // test snaps again whenever it resets the frame.
        steering.SnapTurnSpring();
        // Lifts the default limit of 8 out of the way, so horizontal speed is clipped only in a
        // test that sets a limit itself.
        control.speedLimitXZ = 100.0f;
        // Attached last, because the control receives the body's pointer from the steering's owner
        // at this moment.
        steering.SetControl(&control);
    }
    void TearDown() override {
        // Removed while the links still stand. One test has replaced this control by then, so
        // RemoveControl must also accept a control that is not the current one.
        steering.RemoveControl(&control);
        body.frame = nullptr;
        npc.npcEntity = nullptr;
        npc.npcSteering = nullptr;
        EngineTest::TearDown();
    }

    xEntFrame frame{};
    zNPCEntity body;
    zNPCBase npc;
    zNPCSingleSteering steering;
    FixedControl control;
};

TEST_F(zNPCSteeringTest, NewSteeringHasTheDocumentedDefaults) {
    zNPCSingleSteering fresh;
    EXPECT_EQ(fresh.speedLimitDownY, 19.0f);
    EXPECT_EQ(fresh.speedLimitUpY, 8.0f);
    EXPECT_EQ(fresh.turnSpringK, 10.0f);
    EXPECT_EQ(fresh.headingCalcInteropRatio, 0.5f);
    EXPECT_FLOAT_EQ(fresh.gravity, 19.6f);
    // The spring's response must start out equal to turnSpringK, as the two are separate fields.
    EXPECT_EQ(fresh.turnSpring.mResponse, 10.0f);
    zNPCSteeringControl base;
    EXPECT_EQ(base.speedLimitXZ, 8.0f);
    EXPECT_EQ(base.headingCalcType, eHeadingCalcType_UseAcc);
    EXPECT_TRUE(base.gravityEnabled && base.turnSpringEnabled && base.ignoreYComponent && !base.forceApplyGravity);
}

TEST_F(zNPCSteeringTest, ImpulseIsNotClippedByTheFramesLimits) {
    const xVec3 impulse{0.0f, 50000.0f, 0.0f}; // 50 after the mass of 1000
    steering.ApplyExternalImpulse(&impulse);
    // A force goes through dt and an impulse does not: 2000 / 1000 * 0.5 s = 1, while 50000 / 1000
    // = 50 arrives whole.
    const xVec3 force{0.0f, 0.0f, 2000.0f}; // acceleration 2
    steering.ApplyExternalForce(&force);
    // Gravity would take 19.6 * 0.5 = 9.8 off the upward speed and blur the exact 50.
    control.gravityEnabled = false;
    steering.ApplySteering(0.5f);
    EXPECT_FLOAT_EQ(steering.wantedVel.y, 50.0f); // well above the upward limit of 8
    EXPECT_FLOAT_EQ(steering.wantedVel.z, 1.0f);
    // Both accumulators are emptied by the step, so a push works for one frame and is not added
    // again in the next.
    EXPECT_EQ(steering.externalVelocityAccum.y, 0.0f);
    EXPECT_EQ(steering.externalAccAccum.z, 0.0f);
}

TEST_F(zNPCSteeringTest, IntegratesFromLastVelocityWithinTheSpeedLimits) {
    // Integration starts from oldvel; vel stays zero here, so the x part of the result can only
    // come from this field.
    frame.oldvel = {6.0f, 0.0f, 0.0f};
    control.speedLimitXZ = 8.0f;
    control.acc = {0.0f, 0.0f, 20.0f};
    steering.ApplySteering(1.0f); // (6, -19.6, 20) before the limits
    // The horizontal length is sqrt(36 + 400), about 20.9, and is scaled to 8 with its direction
    // kept, giving x of about 2.30 and z of about 7.66. The fall is limited apart from it, from
    // 19.6 to 19.
    EXPECT_NEAR(steering.wantedVel.x, 6.0f * 8.0f / std::sqrt(436.0f), 1e-5f);
    EXPECT_NEAR(steering.wantedVel.z, 20.0f * 8.0f / std::sqrt(436.0f), 1e-5f);
    EXPECT_EQ(steering.wantedVel.y, -19.0f);
    EXPECT_EQ(steering.steeringNeedsUpdate, 1);
}

TEST_F(zNPCSteeringTest, GravityByControlFlyingAndCollision) {
    struct Case {
        bool flying, force;
        eNPCEntityCollType collision;
        float vy;
    };
    // Flying switches gravity off, the force flag brings it back, and a body without collision
    // gets none even when forced. Where it acts, one step gives -19.6 * 0.1 = -1.96.
    const Case cases[] = {
        {false, false, eNPCEntityCollType_CharacterProxy, -1.96f},
        {true, false, eNPCEntityCollType_CharacterProxy, 0.0f},
        {true, true, eNPCEntityCollType_CharacterProxy, -1.96f},
        {false, true, eNPCEntityCollType_None, 0.0f},
    };
    for (const Case& c : cases) {
        npc.flying = c.flying;
        control.forceApplyGravity = c.force;
        body.collisionType = c.collision;
        // Each step starts from an oldvel that stays zero, so the cases do not add up.
        steering.ApplySteering(0.1f);
        EXPECT_NEAR(steering.wantedVel.y, c.vy, 1e-6f) << c.flying << c.force;
    }
}

TEST_F(zNPCSteeringTest, HeadingTurnsBySpringOrAtOnce) {
    struct Case {
        const char* name;
        xVec3 heading;
        float k, dt;
        bool turns;
        float rate; // NAN: by spring
    };
    // The cosine of half a degree is about 0.99996, just above the threshold of 0.9999. That case
    // uses a K of 100, so the threshold is seen to win over the turn at once.
    const float shallow = 0.5f * kDegreesToRadians;
    const Case cases[] = {
        {"shorter than sqrt(0.1)", {0.3f, 0.0f, 0.0f}, 10.0f, 0.1f, false, 0.0f},
        {"within the dot of 0.9999", {std::sin(shallow), 0.0f, std::cos(shallow)}, 100.0f, 0.1f, false, 0.0f},
        {"K of 100 turns at once", {1.0f, 0.0f, 0.0f}, 100.0f, 0.1f, true, (kPi / 2.0f) / 0.1f},
        {"K of 99.9 springs", {1.0f, 0.0f, 0.0f}, 99.9f, 0.1f, true, NAN},
        {"dt below 0.00001", {1.0f, 0.0f, 0.0f}, 100.0f, 0.000001f, true, FLT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have turned the frame, so each one starts again facing +z with the
        // spring at rest on that heading.
        frame.mat.at = {0.0f, 0.0f, 1.0f};
        frame.mat.right = {1.0f, 0.0f, 0.0f};
        steering.SnapTurnSpring();
        // A stale rate, so that the zero expected without a turn proves the call cleared it.
        steering.curTurnRate = 123.0f;
        steering.turnSpringK = c.k;
        steering.ApplyHeadingToNPC(c.heading, &body, c.dt, true);
        if (!c.turns) {
            EXPECT_EQ(frame.mat.at.z, 1.0f);
            EXPECT_EQ(steering.turnSpring.mCurrent, 0.0f);
            EXPECT_EQ(steering.curTurnRate, 0.0f);
        } else if (std::isnan(c.rate)) {
            // One step of the spring covers only part of the quarter turn, so x lies strictly
            // between the old and the new heading.
            EXPECT_GT(frame.mat.at.x, 0.0f);
            EXPECT_LT(frame.mat.at.x, 1.0f);
            // The spring's velocity is the rate of the remaining angle.
            EXPECT_NE(steering.curTurnRate, 0.0f);
            EXPECT_EQ(steering.curTurnRate, steering.turnSpring.mVelocity);
        } else {
            EXPECT_NEAR(frame.mat.at.x, 1.0f, 1e-6f);
            EXPECT_NEAR(frame.mat.right.z, -1.0f, 1e-6f);
            // A quarter turn in 0.1 s is about 15.7 radians a second. For a dt near zero the rate
            // is FLT_MAX instead of a quotient.
            EXPECT_FLOAT_EQ(steering.curTurnRate, c.rate);
        }
    }
}

TEST_F(zNPCSteeringTest, SameControlIsNotEnteredTwice) {
    // The one entry comes from SetUp.
    EXPECT_EQ(control.enters, 1);
    steering.SetControl(&control);
    EXPECT_EQ(control.enters, 1);
    EXPECT_EQ(control.steering, &steering);
    EXPECT_EQ(control.npcEntity, &body);
    FixedControl other;
    // A change of control calls Exit on the old one and clears its pointer to the steering, so it
    // can be attached again or destroyed.
    steering.SetControl(&other);
    EXPECT_EQ(control.exits, 1);
    EXPECT_EQ(control.steering, nullptr);
    EXPECT_EQ(other.enters, 1);
    // The second control is a local, so it must leave the steering before this test ends.
    steering.RemoveControl(&other);
    EXPECT_EQ(steering.curControl, nullptr);
    steering.ApplySteering(0.1f); // no control: nothing happens
    EXPECT_EQ(steering.steeringNeedsUpdate, 0);
}

TEST_F(zNPCSteeringTest, SwitchWallNetIgnoresAMissingRecordOrId) {
    // Eight zero bytes stand for an event record whose id is zero. Like a null record, it must
    // return 0 and leave the wall net unset.
    uint8_t zeros[8] = {};
    EXPECT_EQ(steering.SystemEvent(nullptr, nullptr, kNPCEventSwitchWallNet, nullptr), 0);
    EXPECT_EQ(steering.SystemEvent(nullptr, nullptr, kNPCEventSwitchWallNet, reinterpret_cast<Zozu::EventAny*>(zeros)), 0);
    EXPECT_EQ(steering.wallNet, nullptr);
}

} // namespace
