/*
 * Turns a control's acceleration into a wanted velocity and heading, and turns a rotation towards
 * a heading. The integration adds gravity and pushes, applies the limits, lets the control
 * override the result and only then derives the heading, so a heading taken from velocity sees the
 * final one. Turning is a separate call, which lets a caller integrate and turn in different
 * passes. The push accumulators belong to the steering, so a caller that integrates several bodies
 * must clear them only after the last.
 */
#include "Engine/Game/zNPCSteeringIntegrate.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCPerception.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCSteeringControl.h"

#include <cfloat>
#include <cmath>

namespace {
constexpr float kInstantTurnK = 100.0f;

// Brings the difference of two angles into [-pi, pi) with a single correction, enough while both
// lie in [0, 2pi): 350 degrees becomes -10, the short way round.
float WrapHalfTurn(float a) {
    if (a < -kPi) return a + 2.0f * kPi;
    if (a >= kPi) return a - 2.0f * kPi;
    return a;
}

// The point heading types 5 and 6 face; false when the target is missing.
bool PerceivedTargetPoint(zNPCBase& npc, bool closest, xVec3& out) {
    zNPCPerception* perception = npc.npcPerception;
    if (!perception) return false;
    const int index = closest ? perception->GetTargetIndexClosestMatching(END_eNPCPerception_ENUM, true) : 0;
    if (index < 0) return false;
    const xEnt* target = perception->targets[index].targetEnt;
    if (!target || !target->frame) return false;
    out = target->frame->mat.pos;
    return true;
}

void WantedHeading(zNPCSteering& steering, zNPCSteeringControl& control, zNPCBase& npc, const xEntFrame& frame, const xVec3& acc,
                   const xVec3& wantedVel, xVec3& heading) {
    const xVec3& pos = frame.mat.pos;
    switch (control.headingCalcType) {
    case eHeadingCalcType_UsePreviousFrameHeading: heading = frame.mat.at; break;
    case eHeadingCalcType_UseAcc: heading = acc; break;
    case eHeadingCalcType_UseVel: heading = wantedVel; break;
    case eHeadingCalcType_UseVelNeg: heading = xVec3Scaled(wantedVel, -1.0f); break;
    case eHeadingCalcType_UseVelAcc:
        // A ratio of 0 gives the velocity, 1 the acceleration, and 0.25 a point a quarter of the
        // way between them.
        heading = xVec3Sum(wantedVel, xVec3Scaled(xVec3Difference(acc, wantedVel), steering.headingCalcInteropRatio));
        break;
    case eHeadingCalcType_UsePercTarget0: {
        xVec3 target{};
        if (PerceivedTargetPoint(npc, false, target)) heading = xVec3Difference(target, pos);
        break;
    }
    case eHeadingCalcType_UsePercTargetClosest: {
        // Without a perceived target the heading stays as it was.
        xVec3 target{};
        // This kind needs pDest as well as a target, because the target's position is also stored
        // through it.
        if (!PerceivedTargetPoint(npc, true, target) || !control.customHeading.pDest) break;
        *control.customHeading.pDest = target;
        heading = xVec3Difference(target, pos);
        break;
    }
    case eHeadingCalcType_UseCustomDir:
        if (control.customHeading.pDest) heading = *control.customHeading.pDest;
        break;
    case eHeadingCalcType_UseCustomPos:
        if (control.customHeading.pDest) heading = xVec3Difference(*control.customHeading.pDest, pos);
        break;
    // Too short for zNPCSteeringTurn to act on, so the body keeps its facing unless the caller
    // supplies another heading.
    case eHeadingCalcType_UseCustomCalculation: heading = {0.0f, 0.0f, 0.0f}; break;
    default: break;
    }
}
} // namespace

float zNPCSteeringHeadingOf(const xMat3x3& rot) { return xAngleClampFast(std::atan2(rot.at.x, rot.at.z)); }

void zNPCSteeringIntegrate(zNPCSteering& steering, zNPCSteeringControl& control, zNPCBase& npc, const xEntFrame& frame, bool gravityApplies,
                           float dt, xVec3& wantedVel, xVec3& wantedHeading, bool consumeExternal) {
    xVec3 acc{0.0f, 0.0f, 0.0f};
    control.CalculateAcc(&acc, dt);
    // Gravity and pushes go into a copy, so that a heading taken from acc follows the control's
    // own wish alone.
    xVec3 g = acc;
    if (gravityApplies) g.y -= steering.gravity;
    g = xVec3Sum(g, steering.externalAccAccum);
    wantedVel = xVec3Sum(frame.oldvel, xVec3Scaled(g, dt));
    const float xzSquared = wantedVel.x * wantedVel.x + wantedVel.z * wantedVel.z;
    // x and z are scaled together to keep the direction: (6, 8) has length 10 and becomes (3, 4)
    // under a limit of 5. Vertical speed has its own limits below.
    if (xzSquared > control.speedLimitXZ * control.speedLimitXZ) {
        const float scale = control.speedLimitXZ / std::sqrt(xzSquared);
        wantedVel.x *= scale;
        wantedVel.z *= scale;
    }
    // speedLimitDownY is a magnitude: 20 down and 10 up hold y within [-20, 10].
    wantedVel.y = std::fmax(-steering.speedLimitDownY, std::fmin(wantedVel.y, steering.speedLimitUpY));
    // Pushes come after the limits: an explosion may throw an NPC faster than it walks.
    wantedVel = xVec3Sum(wantedVel, steering.externalVelocityAccum);
    if (consumeExternal) {
        steering.externalAccAccum = {0.0f, 0.0f, 0.0f};
        steering.externalVelocityAccum = {0.0f, 0.0f, 0.0f};
    }
    xVec3 constrained{};
    // The control has the last word, even over the pushes. Its answer goes to a separate vector,
    // so that a false result leaves wantedVel as it was.
    if (control.CalculateVelConstraints(frame.oldvel, wantedVel, dt, &constrained)) wantedVel = constrained;
    WantedHeading(steering, control, npc, frame, acc, wantedVel, wantedHeading);
}

void zNPCSteeringTurn(const zNPCSteering& steering, xSpringyAngle& spring, float& curTurnRate, const xVec3& heading, xMat3x3& rot, float dt,
                      bool useSpring) {
    curTurnRate = 0.0f;
    xVec3 h{heading.x, 0.0f, heading.z};
    const float squared = h.x * h.x + h.z * h.z;
    if (squared < 0.1f) return;
    h = xVec3Scaled(h, 1.0f / std::sqrt(squared));
    if (xVec3Dot(rot.at, h) > 0.9999f) return;
    const float goal = xAngleClampFast(std::atan2(h.x, h.z));
    if (useSpring && steering.turnSpringK < kInstantTurnK) {
        spring.mResponse = steering.turnSpringK;
        spring.mGoal = goal;
        spring.Update(dt);
        curTurnRate = spring.mVelocity;
        const float s = std::sin(spring.mCurrent), c = std::cos(spring.mCurrent);
        rot.at = {s, 0.0f, c};
        rot.up = {0.0f, 1.0f, 0.0f};
        // Right is up crossed with at, which keeps the three rows orthonormal: angle 0 gives at
        // (0, 0, 1) and right (1, 0, 0).
        rot.right = {c, 0.0f, -s};
        return;
    }
    // The instant turn also moves the spring, at rest, to the goal, so that a later spring turn
    // starts from this facing.
    spring.mGoal = goal;
    // The rate that covers the turn within dt: from 0.1 to 0.3 radians in 0.02 seconds is 10 per
    // second.
    curTurnRate = dt < 0.00001f ? FLT_MAX : WrapHalfTurn(goal - spring.mCurrent) / dt;
    spring.mCurrent = goal;
    spring.mVelocity = 0.0f;
    rot.at = h;
    rot.up = {0.0f, 1.0f, 0.0f};
    rot.right = {h.z, 0.0f, -h.x};
}
