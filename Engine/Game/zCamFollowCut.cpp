/*
 * Searches for a clear view by turning the goal about its pivot: performCut sets the signed orbit
 * of one scratch basis, and tryCut derives elevation and distance from the goal before testing
 * with rays from the pivot. Goal and rest are written only on success, so each candidate starts
 * from the same goal and a failed search leaves it unchanged.
 */
#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zCamFollow.h"
#include "Engine/Game/zCamFollowCollision.h"
#include "Engine/Game/zCamHelper.h"
#include "Engine/Game/zCameraTweak.h"

#include <algorithm>

namespace {

constexpr float kCutDegToRad = kPi / 180.0f;
// 13 degrees: the default rest elevation a turned-away candidate comes toward.
constexpr float kCutRestPhi = 13.0f * kCutDegToRad;
constexpr float kCutRestDist = 8.0f;

} // namespace

bool zCamFollowNS::tryCut(const zCamBasis&, float angle, zCamBasis& test, zCamBasis& goal, zCamRestConfig& rest) {
    test.theta = xAngleClampFast(test.theta);
    // The unsigned turn gives both directions the same blend: 90 degrees makes t 0.5, taking a
    // distance of 6 to 7 with no tweak.
    const float t = std::clamp(angle / kPi, 0.0f, 1.0f);
    test.phi = goal.phi + t * (kCutRestPhi - goal.phi);
    test.dist = goal.dist + t * (kCutRestDist + sCamTweakDistMultCur - goal.dist);
    test.polar_to_cart();

    zCamRayHelper::rayInfo ray{};
    rayHelper.castRay(test.origin, test.loc, ray);
    if (ray.hit) return false;
    const zCamHelperNS::ViewAxes axes = zCamHelperNS::calcViewAxes(test);
    const auto clearPair = [&](float a, float b) {
        zCamRayHelper::rayInfo one{}, other{};
        return !castConeRay(a, b, test.origin, test.loc, test.dist, axes.up, axes.right, one) &&
               !castConeRay(-a, -b, test.origin, test.loc, test.dist, axes.up, axes.right, other);
    };
    // One clear pair is enough, so a wall on one side does not rule out a candidate.
    if (!clearPair(1.0f, 0.0f) && !clearPair(0.0f, 1.0f)) return false;
    goal = test;
    rest.holdStill = rest.returnToCenter = false;
    return true;
}

bool zCamFollow::performCut(const zCamBasis& current, zCamBasis& goal, zCamRestConfig& rest) {
    // The near turns first, then from behind the target back toward the side.
    static constexpr float kCutAngles[] = {30, 40, 50, 60, 70, 80, 90, 180, 170, 160, 150, 140, 130, 120, 110, 100};
    zCamBasis test = goal;
    for (const float degrees : kCutAngles) {
        const float a = degrees * kCutDegToRad;
        for (const float sign : {1.0f, -1.0f}) {
            test.theta = goal.theta + sign * a;
            if (zCamFollowNS::tryCut(current, a, test, goal, rest)) return true;
        }
    }
    return false;
}
