#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zCamFollow.h"
#include "Engine/Game/zCamFollowRest.h"
#include "Engine/Game/zCameraTweak.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kOccludeDegToRad = kPi / 180.0f;
// How far from the newest breadcrumb a candidate is placed, besides the distance tweak.
constexpr float kOccludeReach = 8.0f + 0.2f;
// Candidates keep this far from what they meet.
constexpr float kOccludeClearance = 0.2f;
constexpr float kOccludeMinReach = 1.6f;
constexpr float kOccludeMinStretch = 0.01f;
// The goal approaches a candidate by 0.7 of the way, at most 0.5 units, per 1/60 s.
constexpr float kOccludeApproachScale = 0.7f;
constexpr float kOccludeApproachLimit = 0.5f;
// Above every height a walk can start from.
constexpr float kOccludeNoCeiling = 1000.0f;

xVec3 OccludeRaised(const xVec3& v, float h) { return {v.x, v.y + h, v.z}; }

// The rest parameter of a distance (the default distance's mapping run backwards, without tweaks).
float RestOfDistance(float L) {
    if (L < 3.5f) return -1.0f;
    if (L > 8.5f) return 1.0f;
    if (L < 8.0f) return -1.0f + std::clamp((L - 3.5f) / 4.5f, 0.0f, 1.0f);
    return std::clamp((L - 8.0f) / 0.5f, 0.0f, 1.0f);
}

bool OccludeRayBlocked(const xVec3& from, const xVec3& to, zCamRayHelper::rayInfo& ray) {
    rayHelper.castRay(from, to, ray);
    return ray.hit;
}

} // namespace

bool zCamFollow::update_occlude(float dt, zCamBasis& cur, zCamRestConfig& rest, zCamBasis& goal, xVec3& newPivot) {
    const xVec3 p0 = targetHistory.point(0);
    xVec3 c = p0;
    float prevHeight = cur.origin.y + kOccludeNoCeiling;
    const float maxD = kOccludeReach + sCamTweakDistMultCur;
    zCamRayHelper::rayInfo ray{};
    for (int k = -1; k > -targetHistory.indexCount; --k) {
        newPivot = c;
        const xVec3 q = targetHistory.point(k);
        // The walk goes back only as far as each breadcrumb sees the one after it.
        if (OccludeRayBlocked(q, c, ray)) break;
        c = q;
        float L = zCamLength(zCamSub(q, p0));
        xVec3 base = q;
        if (L < maxD) {
            if (L < kOccludeMinStretch) continue;
            // Out along the line from the newest breadcrumb through this one, at its height.
            const float out = maxD / L;
            const xVec3 e{p0.x + (q.x - p0.x) * out, q.y, p0.z + (q.z - p0.z) * out};
            if (!OccludeRayBlocked(q, e, ray)) {
                base = e;
                L = maxD;
            } else {
                const float reach = L + ray.hitDist - kOccludeClearance;
                if (reach < kOccludeMinReach) continue;
                // The base stays the clearance short of the obstacle on the way out to e.
                const float toward = std::max(ray.hitDist - kOccludeClearance, 0.0f);
                base = xVec3Sum(q, xVec3Scaled(xVec3UnitOrSelf(zCamSub(e, q)), toward));
                L = reach;
            }
        }

        const float v = RestOfDistance(L);
        const float phi = (13.0f + v * (v >= 0.0f ? 56.0f : 20.0f)) * kOccludeDegToRad;
        const float height = L * std::sin(phi) + getCurrentDefaultHeight() - 0.5f;
        xVec3 candidate = OccludeRaised(base, height);
        if (OccludeRayBlocked(base, candidate, ray)) candidate.y = base.y + ray.hitDist - kOccludeClearance;
        if (candidate.y < base.y) continue;
        const float unlowered = candidate.y;
        // No higher than the candidate of the breadcrumb after this one.
        if (prevHeight > base.y && candidate.y > prevHeight) candidate.y = prevHeight;
        prevHeight = unlowered;
        if (OccludeRayBlocked(cur.loc, candidate, ray)) continue;

        goal.loc = cur.loc;
        pc_interp3d(goal.loc, candidate, dt, kOccludeApproachScale, kOccludeApproachLimit);
        goal.cart_to_polar();
        zCamFollowNS::adjustRestPosition(goal.phi, rest);
        return false;
    }
    newPivot = p0;
    return performCut(cur, goal, rest);
}
