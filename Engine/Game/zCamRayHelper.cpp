#include "Engine/Game/zCamRayHelper.h"

#include "Engine/Game/zCamBasis.h"
#include "Engine/Game/zCamDriver.h"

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
    if (len <= 0.0f) return start;
    return xVec3Sum(start, xVec3Scaled(d, info.hitDist / len));
}

void zCamDriverNS::zNearFarHitCollector::addRayHit(const PhysicsKit::RayHit& hit) {
    const float f = hit.fraction;
    if (f <= minDistance) return;
    hitIt = true;
    if (f < nearDist) {
        nearDist = f;
        if (!allHits) earlyOutFraction = f;
    }
    if (f > farDist) farDist = f;
}
