/*
 * Casts the camera's rays through the camera driver, turns a hit distance back into a point, and
 * collects the nearest and farthest hit fractions of a ray while passing over the camera's own
 * phantom.
 */
#include "Engine/Game/zCamRayHelper.h"

#include "Engine/Game/zCamBasis.h"
#include "Engine/Game/zCamDriver.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsWorldObject.h"

namespace {

// The property that marks the camera's own phantom.
constexpr uint32_t kCamRayOwnPhantom = 8888;

bool IsCameraPhantom(const PhysicsKit::RayHit& hit) {
    const PhysicsKit::PhysicsWorldObject* owner = hit.collidable ? hit.collidable->owner() : nullptr;
    return owner && owner->hasProperty(kCamRayOwnPhantom);
}

} // namespace

const zCamRayHelper rayHelper;

void zCamRayHelper::castRay(const xVec3& start, const xVec3& end, rayInfo& info) const {
    info.endpoint = end;
    castRay(start, info);
}

void zCamRayHelper::castRay(const xVec3& start, rayInfo& info) const {
    info.hit = zCamDriver::CastCameraRay(&start, &info.endpoint, info.hitDist, 0.0f);
}

xVec3 zCamHelperNS::calcRayIntersection(const xVec3& start, const zCamRayHelper::rayInfo& info) {
    const xVec3 d = zCamSub(info.endpoint, start);
    const float len = zCamLength(d);
    // A ray without length has no direction to divide by. Otherwise a hit at 4 on a ray of 10 lies
    // 0.4 of the way along.
    if (len <= 0.0f) return start;
    return xVec3Sum(start, xVec3Scaled(d, info.hitDist / len));
}

void zCamDriverNS::zNearFarHitCollector::addRayHit(const PhysicsKit::RayHit& hit) {
    const float f = hit.fraction;
    // The camera's phantom surrounds the camera where its rays start: the camera never sees itself.
    if (f <= minDistance || IsCameraPhantom(hit)) return;
    hitIt = true;
    if (f < nearDist) {
        nearDist = f;
        // Lowering the early-out lets the cast drop anything further away, so it stays untouched
        // when all hits are wanted for `farDist`.
        if (!allHits) earlyOutFraction = f;
    }
    if (f > farDist) farDist = f;
}
