/*
 * Turns a range of head bones toward a world-space point by adding one rotation on top of the
 * finished animation pose. Each frame LookAtLocation offers a target, Update steps the state
 * machine and works out blendIncrement, and ApplyBoneModificationAfterAnimatrices adds that
 * increment to blendAmt and rotates the matrices. The three depend on that order: Update forgets
 * the offer when it ends, and it decides the next state from the blendAmt that the bone pass left
 * behind.
 */
#include "Engine/Game/zBoneTracker.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xModel.h"

#include <cmath>

namespace {
constexpr float kTrackerShortest = 0.00001f;

// Adds or takes off a single turn, so the input must lie within one turn of the result's range. An
// angle of 3pi/2 becomes -pi/2, and pi itself becomes -pi.
float WrapToHalfTurn(float a) {
    if (a < -kPi) return a + kTwoPi;
    if (a >= kPi) return a - kTwoPi;
    return a;
}

/// Normalised v, or fallback when v is shorter than the guard.
xVec3 UnitOr(const xVec3& v, const xVec3& fallback) {
    const float len = v.length();
    if (len < kTrackerShortest) return fallback;
    return xVec3Scaled(v, 1.0f / len);
}

/// The joint matrix's axis columns as the rows of a game rotation.
xMat3x3 RotationOf(const Math::Matrix43& m) {
    xMat3x3 r{};
    r.right = {m.v[0].data.x, m.v[1].data.x, m.v[2].data.x};
    r.up = {m.v[0].data.y, m.v[1].data.y, m.v[2].data.y};
    r.at = {m.v[0].data.z, m.v[1].data.z, m.v[2].data.z};
    // Any scale in the joint matrix has to go before the rotation is made into a quaternion.
    xMat3x3Normalize(&r, &r);
    return r;
}

Math::Matrix43 EngineMatrixOf(const xMat4x3& m) {
    Math::Matrix43 out{};
    out.SetLeft(m.right.x, m.right.y, m.right.z);
    out.SetUp(m.up.x, m.up.y, m.up.z);
    out.SetForward(m.at.x, m.at.y, m.at.z);
    out.SetPos(m.pos.x, m.pos.y, m.pos.z);
    return out;
}

xMat4x3 Translation(float x, float y, float z) {
    xMat4x3 t{};
    t.right = g_X3;
    t.up = g_Y3;
    t.at = g_Z3;
    t.pos = {x, y, z};
    return t;
}
} // namespace

void xMat3x3Tolocal(xVec3* out, const xMat3x3* m, const xVec3* v) {
    // All inputs are copied first, so out may be the same vector as v. Dividing by the squared
    // length undoes the scale: with right = (2, 0, 0) and v = (4, 0, 0), x is 8 / 4 = 2. No axis
    // may have zero length.
    const xVec3 r = m->right, u = m->up, a = m->at, w = *v;
    out->x = xVec3Dot(r, w) / r.length2();
    out->y = xVec3Dot(u, w) / u.length2();
    out->z = xVec3Dot(a, w) / a.length2();
}

void zBoneTrackerAngles(const xVec3& dir, float* yaw, float* pitch) {
    *yaw = WrapToHalfTurn(xAngleClampFast(xTrig::Atan2(dir.x, dir.z)));
    xVec3 level;
    // Turning the direction back by its yaw brings it into the plane of Y and Z, so the pitch can
    // be read from y and z alone. For (1, 0, 0) the yaw is pi/2, the levelled vector is (0, 0, 1)
    // and the pitch is 0.
    xVec3RotateOnAxis(&level, &dir, &g_Y3, -*yaw);
    *pitch = WrapToHalfTurn(xTrig::Atan2(level.y, level.z));
}

void zBoneTracker::InitBoneTracker(World::xOGModel* m, int root, int lastHead, int facingDir) {
    model = m;
    rootBone = root;
    lastHeadBone = lastHead;
    facingDirBone = facingDir;
    // Min above max makes both ranges empty, and that is what refuses each target; the threshold
    // is squared when tested, so -1 alone would still admit targets within a distance of 1.
    pitchMin = yawMin = 1.0f;
    pitchMax = yawMax = -1.0f;
    distanceThreshold = -1.0f;
    stopTrackingWhenClipped = false;
    currentPitch = currentYaw = 0.0f;
    BLEND_TIME = 0.5f;
    Reset();
}

void zBoneTracker::Reset() {
    lastAtVector = lastSetAtVector = lookAtLocation = g_Z3;
    trackingState = TRACKING_OFF;
    blendAmt = blendIncrement = blendTimer = 0.0f;
    prevResultQuat = g_IQ;
    lookAtSet = false;
}

void zBoneTracker::SetLimits(float pMin, float pMax, float yMin, float yMax, float threshold, bool stopWhenClipped) {
    pitchMin = pMin;
    pitchMax = pMax;
    yawMin = yMin;
    yawMax = yMax;
    distanceThreshold = threshold;
    stopTrackingWhenClipped = stopWhenClipped;
}

xVec3 zBoneTracker::LocalDirection(const xVec3& target, const xVec3& fallback) const {
    const xMat4x3* mat = xModelMat(model);
    xVec3 d;
    d.Sub(target, mat->pos);
    xVec3 local;
    xMat3x3Tolocal(&local, mat, &d);
    return UnitOr(local, fallback);
}

bool zBoneTracker::WithinLimits(float yaw, float pitch) const {
    return yawMin <= yaw && yaw <= yawMax && pitchMin <= pitch && pitch <= pitchMax;
}

void zBoneTracker::LookAtLocation(const xVec3* target, bool blend) {
    if (model == nullptr) return;
    const xMat4x3* mat = xModelMat(model);
    xVec3 d;
    d.Sub(*target, mat->pos);
    if (d.length2() > distanceThreshold * distanceThreshold) return;
    const xVec3 l = LocalDirection(*target, UnitOr(mat->at, g_Z3));
    float yaw, pitch;
    zBoneTrackerAngles(l, &yaw, &pitch);
    if (!WithinLimits(yaw, pitch)) return;
    // A refused target never gets here, so it counts as no offer at all and a steady look begins
    // to fade out at the next Update.
    lookAtSet = true;
    lookAtLocation = *target;
    // Each accepted call with blend set starts the blend again from zero, so it belongs to a
    // change of target; set on every frame, the blend would never finish.
    if (blend && (trackingState == TRACKING_BEGIN_LOOK_AT || trackingState == TRACKING_LOOK_AT ||
                  trackingState == TRACKING_BLEND_LOOK_AT)) {
        ChangeState(TRACKING_BLEND_LOOK_AT);
    }
}

void zBoneTracker::ChangeState(eTrackingState state) {
    if (state > TRACKING_END_LOOK_AT) state = TRACKING_LOOK_AT;
    trackingState = state;
    // The fade-out keeps blendAmt and blendTimer as they are, so it starts from however far the
    // head had turned.
    if (state == TRACKING_BEGIN_LOOK_AT || state == TRACKING_BLEND_LOOK_AT) blendAmt = blendIncrement = blendTimer = 0.0f;
}

void zBoneTracker::UpdateBlend(float dt) {
    const bool out = trackingState == TRACKING_END_LOOK_AT;
    const float rate = out ? -1.0f : 1.0f;
    const float end = out ? 0.0f : BLEND_TIME;
    if (blendTimer == end) return;
    blendTimer += rate * dt;
    if (blendTimer < 0.0f) blendTimer = 0.0f;
    if (blendTimer > BLEND_TIME) blendTimer = BLEND_TIME;
    const float remainingAmount = out ? blendAmt : 1.0f - blendAmt;
    const float remainingTime = out ? blendTimer : BLEND_TIME - blendTimer;
    // With no time left the rest of the blend happens in this one step; the clamp in the bone
    // pass then lands exactly on the end instead of dividing by zero.
    if (blendTimer == 0.0f || remainingTime <= 0.0f) {
        blendIncrement = 1.0f;
    } else {
        // Spreads what is left of the blend over the time that is left. With BLEND_TIME 0.5 and a
        // dt of 0.1 the first step leaves 0.4 seconds and adds 0.1 * 1 / 0.4 = 0.25.
        blendIncrement = dt * remainingAmount / remainingTime;
    }
    blendIncrement *= rate;
}

void zBoneTracker::Update(float dt) {
    switch (trackingState) {
    case TRACKING_OFF:
        if (lookAtSet) ChangeState(TRACKING_BEGIN_LOOK_AT);
        break;
    case TRACKING_BEGIN_LOOK_AT:
        if (blendAmt == 1.0f) ChangeState(TRACKING_LOOK_AT);
        // Tested after the finished blend, so a missing offer wins when both hold in the same
        // frame.
        if (!lookAtSet) ChangeState(TRACKING_END_LOOK_AT);
        break;
    case TRACKING_LOOK_AT:
        if (!lookAtSet) ChangeState(TRACKING_END_LOOK_AT);
        break;
    case TRACKING_BLEND_LOOK_AT:
        // Offers are not looked at here: a blend to a new target runs to its end before a fade-out
        // can begin.
        if (blendAmt == 1.0f) ChangeState(TRACKING_LOOK_AT);
        break;
    case TRACKING_END_LOOK_AT:
        // An offer made during the fade-out does not cut it short; the head must be back at 0 and
        // the state off before a new look begins.
        if (blendAmt == 0.0f) ChangeState(TRACKING_OFF);
        break;
    default:
        ChangeState(TRACKING_LOOK_AT);
        break;
    }
    // Runs after the state step, because the state decides whether the blend goes up or down.
    UpdateBlend(dt);
    lookAtSet = false;
}

void zBoneTracker::ApplyBoneModificationAfterAnimatrices(xAnimPlay*, Math::Matrix43* matrices, xQuat*, xVec3*, xVec3*, int) {
    if (trackingState == TRACKING_OFF || model == nullptr) return;
    xVec3 d;
    if (trackingState == TRACKING_END_LOOK_AT) {
        // The fade-out holds the last direction looked at and no longer follows the target.
        d = lastSetAtVector;
    } else {
        d = LocalDirection(lookAtLocation, lastAtVector);
        float yaw, pitch;
        zBoneTrackerAngles(d, &yaw, &pitch);
        if (!WithinLimits(yaw, pitch)) {
            // The model may have turned since the offer was accepted, so the angles are clamped
            // and the head stops at the edge of its range. The direction is then rebuilt from
            // forward, pitch first and yaw second, the reverse of how zBoneTrackerAngles took it
            // apart.
            yaw = yaw < yawMin ? yawMin : (yaw > yawMax ? yawMax : yaw);
            pitch = pitch < pitchMin ? pitchMin : (pitch > pitchMax ? pitchMax : pitch);
            xVec3 tilted;
            xVec3RotateOnAxis(&tilted, &g_Z3, &g_X3, -pitch);
            xVec3RotateOnAxis(&d, &tilted, &g_Y3, yaw);
        }
    }

    xMat3x3 target{};
    xVec3 right;
    right.cross(g_Y3, d);
    // Looking straight up or down makes the cross product vanish, hence the fixed axes to fall
    // back on.
    target.right = UnitOr(right, g_X3);
    xVec3 up;
    up.cross(d, target.right);
    target.up = UnitOr(up, g_Y3);
    target.at = d;
    xQuat qt;
    xQuatFromMat(&qt, &target);
    xQuatNormalize(&qt, &qt);

    // The amount advances here and not in Update, so this must run once per Update. The clamps
    // give exactly 0 or 1, which the equality tests in Update wait for.
    blendAmt += blendIncrement;
    if (blendAmt < 0.0f) blendAmt = 0.0f;
    if (blendAmt > 1.0f) blendAmt = 1.0f;

    const xMat3x3 facing = RotationOf(matrices[facingDirBone]);
    xQuat facingQuat;
    xQuatFromMat(&facingQuat, &facing);
    // A change of target starts from the last result so that the head does not jump; the other
    // states blend against the animated facing, which shows through again as the amount falls.
    const xQuat qs = trackingState == TRACKING_BLEND_LOOK_AT ? prevResultQuat : facingQuat;
    xQuat q;
    // The cosine eases both ends: an amount of 0.25 gives about 0.15, 0.5 gives 0.5 and 1 gives 1.
    xQuatSlerp(&q, &qs, &qt, (1.0f - xTrig::Cos(kPi * blendAmt)) * 0.5f);

    xQuat delta;
    xQuatDiff(&delta, &facingQuat, &q);
    xMat4x3 turn{};
    xQuatToMat(&delta, &turn);
    const Math::Vector pivot = matrices[rootBone].GetPos();
    const float px = pivot.GetScalarX(), py = pivot.GetScalarY(), pz = pivot.GetScalarZ();
    const xMat4x3 toPivot = Translation(-px, -py, -pz);
    const xMat4x3 fromPivot = Translation(px, py, pz);
    xMat4x3 correction;
    // Moving the pivot to the origin, turning and moving back keeps the root bone's position
    // fixed.
    xMat4x3Mul(&correction, &toPivot, &turn);
    xMat4x3Mul(&correction, &correction, &fromPivot);
    const Math::Matrix43 engineCorrection = EngineMatrixOf(correction);
    // Each bone gets the same correction, so the bones keep their pose relative to one another.
    // The range must be contiguous and includes lastHeadBone.
    for (int bone = rootBone; bone <= lastHeadBone; ++bone) {
        PSMTXConcat(Math::AsMtx(engineCorrection), Math::AsMtx(matrices[bone]), Math::AsMtx(matrices[bone]));
    }

    if (trackingState != TRACKING_END_LOOK_AT) lastSetAtVector = d;
    lastAtVector = d;
    prevResultQuat = q;
}
