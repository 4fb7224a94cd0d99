// The two-player camera's ways round trouble: the pivot held back when the players cannot both be
// seen, and the rest position stepped round or above what stands between it and the pivot.
#include "Engine/Game/zCam2Player.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xHavokQuery.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsWorldObject.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <algorithm>

namespace {

// This is taken off half the field of view when judging whether both players fit. The goals use 6
// degrees, so the pivot is held only once the pair no longer fits the slightly wider test.
constexpr float kTwoPlayerHoldMarginAngle = 4.0f * kPi / 180.0f;
// Eight halvings narrow the held position to 1/256 of the pivot's move, and each one costs a full
// run of update_camera_goals.
constexpr int kTwoPlayerMaxBisections = 8;
// The bisection stops once its two bracketing locations are within 0.5 of each other.
constexpr float kTwoPlayerBisectionDist2 = 0.25f;
// The side turn and the rise both change by at most this many radians per call, so the camera
// walks round an obstacle instead of jumping.
constexpr float kTwoPlayerAvoidStep = 0.1f;
// Both the angle probed before a side is chosen and the largest turn tried before the camera rises
// instead.
constexpr float kTwoPlayerAvoidTurn = 0.5f;
// The probe to the side reaches 1.2 times the rest distance, so a side is chosen only if it is
// clear with some room to spare.
constexpr float kTwoPlayerAvoidTurnDistScale = 1.2f;
// Straight above, a hit beyond this fraction of the ray still leaves room.
constexpr float kTwoPlayerAvoidAboveFraction = 0.3f;
constexpr float kTwoPlayerHalfPi = 0.5f * kPi;
constexpr float kTwoPlayerAvoidEpsilon = 0.00001f;
// The property of the camera's own collision box: a camera never blocks itself.
constexpr uint32_t kTwoPlayerCameraPhantom = 8888;

// Whether the game object owning a hit asks camera rays to pass through it.
bool TwoPlayerRayPassesThrough(const PhysicsKit::RayHit& hit) {
    // A hit with no collidable, owner or user data cannot be asked, so it counts as solid.
    const PhysicsKit::PhysicsWorldObject* root = hit.collidable ? hit.collidable->owner() : nullptr;
    if (!root) return false;
    if (root->hasProperty(kTwoPlayerCameraPhantom)) return true;
    const auto* object = reinterpret_cast<const xBase*>(root->userData());
    if (!object) return false;
    if (xBaseIsA(object, kPlatformTypeIndex)) {
        const auto* ent = static_cast<const xEnt*>(object);
        return ent->asset && reinterpret_cast<const Zozu::xPlatformAsset*>(ent->asset)->CameraCollisionOff != 0;
    }
    // The platform test has already returned, so only other simple objects get here, and they keep
    // the same flag in a different record.
    if (xBaseIsA(object, Util::RTTID_IndexOfName("SimpleObjectOG"))) {
        const Zozu::xSimpleObjAsset* asset = static_cast<const zEntSimpleObj*>(object)->SimpleAsset();
        return asset && asset->CameraCollisionOff != 0;
    }
    return false;
}

} // namespace

// Keeps the nearest hit that counts. The filter comes first, so an object the ray passes through
// never shortens it and hides a solid one behind. Since nearDist starts at 1, a hit at exactly the
// end of the ray does not count.
void zCam2PlayerNS::CurveCameraCollision::zRayHitCollector::addRayHit(const PhysicsKit::RayHit& hit) {
    if (TwoPlayerRayPassesThrough(hit) || hit.fraction >= nearDist) return;
    hitIt = true;
    nearDist = hit.fraction;
    earlyOutFraction = hit.fraction;
}

// Must run before each ray: otherwise hitIt and the shortened distance of the previous ray would
// carry over and reject farther hits.
void zCam2PlayerNS::CurveCameraCollision::zRayHitCollector::reset() {
    hitIt = false;
    nearDist = 1.0f;
    earlyOutFraction = 1.0f;
}

// Casts from the goal pivot, not the current one, to the place given by the angles and distance.
// nearFraction is written whether or not the ray is blocked, so callers may read it straight after
// the call.
bool zCam2Player::RestBlocked(float theta, float phi, float dist, float& nearFraction) {
    const xVec3& from = mBasis.origin.mGoal;
    xVec3 to;
    polar_to_cart(to, from, theta, phi, dist);
    mCollector.reset();
    xHavok_TestRayInSimWorldPerFace(xVec4{from.x, from.y, from.z, 0.0f}, xVec4{to.x, to.y, to.z, 0.0f}, mCollector, eCameraLayer);
    nearFraction = mCollector.NearHitDistance();
    return mCollector.hitIt;
}

// Acts only when the players are too far apart for any turn to show both (result 2). It then
// searches between the last pivot and the wanted one for the farthest point that still fits.
void zCam2Player::HoldPivot(float dt) {
    float excess = 0.0f;
    if (yaw_past_limit(excess, kTwoPlayerHoldMarginAngle) != 2) return;
    // Only the horizontal move is held back.
    mLastBasis.location.y = mBasis.location.y;
    mLastBasis.origin.mGoal.y = mBasis.origin.mGoal.y;
    const xVec3 from = mLastBasis.origin.mGoal, to = mBasis.origin.mGoal;
    // If no trial fits, the last basis is what remains, so the pivot does not move horizontally at
    // all.
    basis_traits fitting = mLastBasis;
    xVec3 lowLoc = mLastBasis.location, highLoc = mBasis.location;
    float low = 0.0f, high = 1.0f;
    for (int step = 0; step < kTwoPlayerMaxBisections; ++step) {
        const xVec3 gap = {highLoc.x - lowLoc.x, highLoc.y - lowLoc.y, highLoc.z - lowLoc.z};
        if (gap.x * gap.x + gap.y * gap.y + gap.z * gap.z <= kTwoPlayerBisectionDist2) break;
        const float mid = 0.5f * (low + high);
        // Each trial starts from the last basis, so nothing solved for an earlier trial leaks into
        // this one.
        mBasis = mLastBasis;
        mBasis.origin.mGoal = {from.x + mid * (to.x - from.x), from.y + mid * (to.y - from.y), from.z + mid * (to.z - from.z)};
        update_camera_goals(dt);
        // low stays at a fraction that fits, or at the start, and high at one that does not. If
        // 0.5 fails and 0.25 fits, the next trial is 0.375.
        if (yaw_past_limit(excess, kTwoPlayerHoldMarginAngle) == 2) {
            high = mid;
            highLoc = mBasis.location;
        } else {
            low = mid;
            lowLoc = mBasis.location;
            fitting = mBasis;
        }
    }
    // mBasis still holds the last trial, which may be one that failed, so the best fitting one is
    // put back.
    mBasis = fitting;
    mIsLocked = true;
}

// A small state machine: the method and its value persist between calls, and each call takes at
// most one step. The direct rest position is tested first, so the detour ends at once when that is
// clear.
void zCam2Player::AvoidRestCollision(float& theta, float& phi, float& dist) {
    const float centre = rest.input_center_phi;
    float hit = 1.0f;
    if (!RestBlocked(theta, centre, rest.dist, hit)) {
        mCollisionAvoidMethod = no_collision;
        mCollisionAvoidValue = 0.0f;
        mCancelNearWall = false;
        phi = centre;
        dist = rest.dist;
        return;
    }
    float& value = mCollisionAvoidValue;
    // theta is overwritten below, while every probe must be measured from the angle passed in.
    const float base = theta;
    switch (mCollisionAvoidMethod) {
    case no_collision:
        // The order sets the preference: greater theta, then smaller theta, then upward. If all
        // three fail, the outputs stay as the caller passed them.
        if (!RestBlocked(base + kTwoPlayerAvoidTurn, centre, kTwoPlayerAvoidTurnDistScale * rest.dist, hit)) {
            mCollisionAvoidMethod = increase_theta;
            value = kTwoPlayerAvoidStep;
            theta = xAngleWrap(base + value);
        } else if (!RestBlocked(base - kTwoPlayerAvoidTurn, centre, kTwoPlayerAvoidTurnDistScale * rest.dist, hit)) {
            mCollisionAvoidMethod = decrease_theta;
            value = kTwoPlayerAvoidStep;
            theta = xAngleWrap(base - value);
        } else if (!RestBlocked(base, kTwoPlayerHalfPi, rest.dist, hit) || hit > kTwoPlayerAvoidAboveFraction) {
            mCollisionAvoidMethod = increase_phi;
            value = kTwoPlayerAvoidStep;
            phi = centre + value;
        }
        break;
    case increase_theta:
    case decrease_theta: {
        const float side = mCollisionAvoidMethod == increase_theta ? 1.0f : -1.0f;
        if (RestBlocked(base + side * value, centre, rest.dist, hit)) {
            value += kTwoPlayerAvoidStep;
            // A turn blocked at every step grows 0.1, 0.2 and so on until it would pass 0.5. The
            // camera then rises from the unturned angle, because theta is not written on this
            // path.
            if (value > kTwoPlayerAvoidTurn) {
                mCollisionAvoidMethod = increase_phi;
                value = kTwoPlayerAvoidStep;
                phi = centre + value;
                break;
            }
        } else if (!RestBlocked(base + side * (value - kTwoPlayerAvoidStep), centre, rest.dist, hit)) {
            // The turn shrinks only if the place one step nearer is clear too. When it is not, the
            // value holds, which keeps the camera from flickering between a clear and a blocked
            // place.
            value = std::max(0.0f, value - kTwoPlayerAvoidStep);
        }
        theta = xAngleWrap(base + side * value);
        break;
    }
    case increase_phi:
        if (RestBlocked(base, centre + value, rest.dist, hit)) {
            if (centre + value + kTwoPlayerAvoidEpsilon < kTwoPlayerHalfPi) {
                // The rise is capped so that the elevation never passes straight up: with a centre
                // of 0.3 the value stops at about 1.27.
                value = std::min(value + kTwoPlayerAvoidStep, kTwoPlayerHalfPi - centre);
            } else {
                value = kTwoPlayerHalfPi - centre;
                if (hit > kTwoPlayerAvoidAboveFraction) {
                    // Already overhead and still blocked, so the camera comes in to the hit: a
                    // rest distance of 10 and a hit at 0.6 give 6.
                    dist = rest.dist * hit;
                    // Without this, clamp_players_nearwall would push the shortened distance out
                    // again.
                    mCancelNearWall = true;
                } else {
                    // There is too little room even overhead, so the method is dropped and the
                    // next blocked call chooses afresh.
                    mCollisionAvoidMethod = no_collision;
                    value = 0.0f;
                }
            }
        } else if (!RestBlocked(base, centre + value - kTwoPlayerAvoidStep, rest.dist, hit)) {
            value = std::max(0.0f, value - kTwoPlayerAvoidStep);
            mCancelNearWall = false;
        }
        phi = centre + value;
        break;
    }
}
