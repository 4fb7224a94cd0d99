#include "Engine/Game/zCamFollowCollision.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zCamFollow.h"
#include "Engine/Game/zCamFollowRest.h"
#include "Engine/Game/zCamHelper.h"
#include "Engine/Game/zCameraTweak.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zViewport.h"

#include <algorithm>
#include <cmath>

using namespace zCamHelperNS;

namespace {

constexpr float kCollMinDist = 1.6f;
// -7 and 69 degrees: a correction never takes the elevation beyond these.
constexpr float kCollPhiMin = -0.12217305f;
constexpr float kCollPhiMax = 1.2042772f;
// 1 degree: corrections within it are ignored, larger ones fall short of it.
constexpr float kCollTrim = 0.017453292f;
// 3 degrees up for a camera boxed in on both sides with a wall behind.
constexpr float kCollBoxedInLift = 0.05235988f;
// A goal the pivot cannot see is pushed this far beyond the wall's near face.
constexpr float kCollBeyondWall = 3.0f;
constexpr float kCollNoLimit = 1000.0f;
constexpr float kCollSightShare = 0.9f;
// The camera counts as pushed too far out from 1.25 times its default distance, and no longer from
// 1.05 times.
constexpr float kCollTooFarOn = 1.25f;
constexpr float kCollTooFarOff = 1.05f;
constexpr float kCollMinChange = 0.00001f;
constexpr float kCollMinApproach = 0.00001f;
// Slides and elevation steer by ten times the stick's elevation rate.
constexpr float kCollPhiRateWeight = 10.0f;

// The corrections of one axis: cone rays that hit nearer than the default distance and farther.
struct AxisCorrections {
    float nearSum = 0.0f, farSum = 0.0f;
    int nearCount = 0, farCount = 0;

    void Add(float angle, bool near) {
        if (near) nearSum += angle, ++nearCount;
        else farSum += angle, ++farCount;
    }
    float NearAverage() const { return nearCount ? nearSum / static_cast<float>(nearCount) : 0.0f; }
    float FarAverage() const { return farCount ? farSum / static_cast<float>(farCount) : 0.0f; }
    bool Any() const { return nearCount || farCount; }
};

struct ConeRay {
    zCamRayHelper::rayInfo info{};
    xVec3 approach{};
    float angle = 0.0f;
};

// One axis's answer to the stick.
struct StickAxis {
    bool blocked = false, pushed = false;
    float rate = 0.0f;
    bool Active() const { return blocked || pushed; }
    void Drop() {
        blocked = pushed = false;
        rate = 0.0f;
    }
};

// A stick pushing along a correction too small to matter is left alone; otherwise the slide runs
// horizontally along the approach, away from it when the stick pushes.
void SettleAxis(StickAxis& axis, float nearAverage, xVec3& approach) {
    if (axis.pushed && std::fabs(nearAverage) < kCollTrim) return axis.Drop();
    approach.y = 0.0f;
    const float len = zCamLength(approach);
    if (len < kCollMinApproach) return axis.Drop();
    approach = xVec3Scaled(approach, (axis.pushed ? -1.0f : 1.0f) / len);
}

// A correction beyond the dead zone, short of it by the trim; none within it.
float Trimmed(float average) {
    if (std::fabs(average) <= kCollTrim) return 0.0f;
    return average > 0.0f ? average - kCollTrim : average + kCollTrim;
}

float ClampPhi(float phi) { return std::clamp(phi, kCollPhiMin, kCollPhiMax); }

void InterpRestDist(float& dist, float goal, float dt, bool closeup) {
    if (closeup) pc_interp1d(dist, goal, dt, 0.06f, 0.015f);
    else pc_interp1d(dist, goal, dt, 0.5f, 0.1f);
}

// The nearer hit of two, b on a tie; null when neither hit.
ConeRay* NearerConeRay(ConeRay& a, ConeRay& b) {
    if (!a.info.hit) return b.info.hit ? &b : nullptr;
    if (!b.info.hit) return &a;
    return a.info.hitDist < b.info.hitDist ? &a : &b;
}

} // namespace

bool zCamFollowNS::castConeRay(float a, float b, const xVec3& from, const xVec3& base, float dist, const xVec3& U, const xVec3& W,
                               zCamRayHelper::rayInfo& info) {
    const float scale = 1.0f + 0.05f * (dist - 8.0f);
    const xVec3 offset = xVec3Sum(xVec3Scaled(U, a), xVec3Scaled(W, b));
    rayHelper.castRay(from, xVec3Sum(base, xVec3Scaled(offset, scale)), info);
    return info.hit;
}

void zCamFollowNS::combineApproach(const zCamRayHelper::rayInfo& A, const xVec3& pA, zCamRayHelper::rayInfo& B, const xVec3& pB, xVec3& out) {
    if (A.hit && B.hit) out = A.hitDist < B.hitDist ? pA : pB;
    else if (A.hit) out = pA;
    else if (B.hit) out = pB;
}

bool zCamFollow::update_collision(float dt, zCamBasis& cur, zCamRayHelper::rayInfo goalRay, zCamRestConfig& rest, zCamBasis& goal,
                                  zCamVelocity& vel, bool& cut) {
    using zCamFollowNS::castConeRay;
    using zCamFollowNS::combineApproach;
    const xVec3 pivot = goal.origin;
    const ViewAxes axes = calcViewAxes(goal);
    const xVec3 outward = xVec3Scaled(axes.d, -1.0f);
    const auto along = [&](float dist) { return xVec3Sum(pivot, xVec3Scaled(outward, dist)); };

    // What lies behind the camera limits how far out it may go; a goal the pivot cannot see is
    // pushed out beyond the wall between them.
    float minDist = 0.0f;
    if (goalRay.hit) {
        zCamRayHelper::rayInfo back{};
        rayHelper.castRay(goal.loc, pivot, back);
        if (back.hit) minDist = kCollBeyondWall + (goal.dist - back.hitDist);
    }
    const float margin = 0.2f + std::fabs(std::tan(goal.phi));
    zCamRayHelper::rayInfo behind{};
    rayHelper.castRay(goal.loc, along(goal.dist + margin), behind);
    const bool wallBehind = behind.hit;
    const float maxDist = wallBehind ? goal.dist + behind.hitDist - margin + 0.05f : kCollNoLimit;

    const float defaultDist = zCamFollowNS::getCurrentDefaultDistance(rest, viewportIndex);
    const float m = std::max(goal.dist, defaultDist);
    const xVec3 base = goal.dist < defaultDist ? along(m) : goal.loc;
    ConeRay right, left, up, down;
    castConeRay(0.0f, 1.0f, pivot, base, goal.dist, axes.up, axes.right, right.info);
    castConeRay(0.0f, -1.0f, pivot, base, goal.dist, axes.up, axes.right, left.info);
    castConeRay(1.0f, 0.0f, pivot, base, goal.dist, axes.up, axes.right, up.info);
    castConeRay(-1.0f, 0.0f, pivot, base, goal.dist, axes.up, axes.right, down.info);
    const bool allHit = goalRay.hit && right.info.hit && left.info.hit && up.info.hit && down.info.hit;

    bool anyBlocked = false, anyPushed = false;
    if (!allHit) {
        AxisCorrections thetaFix, phiFix;
        const auto measure = [&](ConeRay& ray, bool negTheta, bool negPhi, bool horizontal) {
            accumulateAngleDepenetration(negTheta, negPhi, goalRay.hit, goal, cur.loc, ray.info, axes.d, axes.up, axes.right, &ray.approach,
                                         horizontal ? &ray.angle : nullptr, horizontal ? nullptr : &ray.angle);
        };
        for (ConeRay* ray : {&right, &left, &up, &down}) {
            if (!ray->info.hit) continue;
            const bool horizontal = ray == &right || ray == &left;
            measure(*ray, ray == &left, ray == &down, horizontal);
            (horizontal ? thetaFix : phiFix).Add(ray->angle, ray->info.hitDist < defaultDist);
        }
        xVec3 sideApproach{}, upDownApproach{};
        combineApproach(right.info, right.approach, left.info, left.approach, sideApproach);
        combineApproach(up.info, up.approach, down.info, down.approach, upDownApproach);

        if (wallBehind) {
            // Nothing to either side or above and below: a wider cone, reaching past the margin.
            const float wideDist = m + margin;
            const xVec3 wideBase = along(wideDist);
            const auto widen = [&](ConeRay& one, ConeRay& other, float a, float b, bool horizontal, float weight, xVec3& approach) {
                castConeRay(a, b, pivot, wideBase, wideDist, axes.up, axes.right, one.info);
                castConeRay(-a, -b, pivot, wideBase, wideDist, axes.up, axes.right, other.info);
                if (ConeRay* nearer = NearerConeRay(one, other)) {
                    measure(*nearer, nearer == &other, nearer == &other, horizontal);
                    (horizontal ? thetaFix : phiFix).Add(weight * nearer->angle, true);
                }
                combineApproach(one.info, one.approach, other.info, other.approach, approach);
            };
            if (!right.info.hit && !left.info.hit) {
                ConeRay wideRight, wideLeft;
                widen(wideRight, wideLeft, 0.0f, 1.0f, true, 3.0f, sideApproach);
            } else if (right.info.hit && left.info.hit && !up.info.hit) {
                phiFix.Add(kCollBoxedInLift, true);
            }
            if (!up.info.hit && !down.info.hit) {
                ConeRay wideUp, wideDown;
                widen(wideUp, wideDown, 1.0f, 0.0f, false, 1.0f, upDownApproach);
            }
        }

        if (thetaFix.Any() || phiFix.Any()) {
            const float thetaAll = xAngleWrap(goal.theta + thetaFix.NearAverage() + thetaFix.FarAverage());
            const float phiAll = ClampPhi(goal.phi + phiFix.NearAverage() + phiFix.FarAverage());
            StickAxis theta, phi;
            theta.rate = vel.theta;
            phi.rate = vel.phi;
            adjustInputTheta(goal.theta, thetaAll, vel, theta.blocked, theta.pushed);
            bool keepHeight = theta.blocked;
            adjustInputPhi(goal.phi, phiAll, vel, phi.blocked, phi.pushed, keepHeight);
            SettleAxis(theta, thetaFix.NearAverage(), sideApproach);
            SettleAxis(phi, phiFix.NearAverage(), upDownApproach);
            anyBlocked = theta.blocked || phi.blocked;
            anyPushed = (theta.pushed || phi.pushed) && goal.dist < defaultDist;
            if (anyBlocked || anyPushed) {
                // The stick slides the camera along the wall instead of turning it into it.
                phi.rate *= kCollPhiRateWeight;
                if (theta.Active() && phi.Active()) (std::fabs(theta.rate) >= std::fabs(phi.rate) ? phi.rate : theta.rate) = 0.0f;
                goal.loc = xVec3Sum(goal.loc, xVec3Sum(xVec3Scaled(upDownApproach, std::fabs(phi.rate)), xVec3Scaled(sideApproach, std::fabs(theta.rate))));
                goal.cart_to_polar();
                if (goal.dist < kCollMinDist) {
                    if (keepHeight) {
                        // Rising rather than closing in.
                        const float dx = goal.loc.x - pivot.x, dz = goal.loc.z - pivot.z;
                        goal.loc.y = pivot.y + std::sqrt(std::max(0.0f, kCollMinDist * kCollMinDist - (dx * dx + dz * dz)));
                        goal.cart_to_polar();
                    } else {
                        goal.dist = kCollMinDist;
                        goal.polar_to_cart();
                    }
                }
                updateRestDist = true;
            } else if (thetaFix.nearCount || phiFix.nearCount) {
                goal.theta = xAngleWrap(goal.theta + Trimmed(thetaFix.NearAverage()));
                const float newPhi = ClampPhi(goal.phi + Trimmed(phiFix.NearAverage()));
                if (newPhi != goal.phi) {
                    goal.phi = newPhi;
                    zCamFollowNS::adjustRestPosition(goal.phi, rest);
                    if (up.info.hit) zCamFollowNS::adjustRestMaxOffset(rest.vOffset, rest);
                    if (down.info.hit) zCamFollowNS::adjustRestMinOffset(rest.vOffset, rest);
                }
                goal.polar_to_cart();
            }
        }
    }

    const float limited = std::min(std::max({goal.dist, kCollMinDist, minDist}), maxDist);
    if (std::fabs(limited - goal.dist) > kCollMinChange && !anyPushed) {
        goal.dist = limited;
        goal.polar_to_cart();
        InterpRestDist(rest.dist, limited, dt, rest.doCloseup);
        adjustRestDist(rest.dist, rest);
    } else if (rest.overrideDist && !anyBlocked && !anyPushed && !wallBehind) {
        InterpRestDist(rest.dist, zCamFollowNS::getCurrentDefaultDistance(rest, viewportIndex), dt, rest.doCloseup);
        adjustRestDist(rest.dist, rest);
        if (!down.info.hit) rest.holdStill = false;
    }

    // A goal the camera cannot reach is cut to, or else approached only as far as the obstacle.
    zCamRayHelper::rayInfo reach{};
    rayHelper.castRay(cur.loc, goal.loc, reach);
    if (reach.hit) {
        if (performCut(cur, goal, rest)) {
            cut = true;
            return false;
        }
        const xVec3 hit = calcRayIntersection(cur.loc, reach);
        goal.loc = xVec3Sum(cur.loc, xVec3Scaled(zCamSub(hit, cur.loc), kCollSightShare));
        goal.cart_to_polar();
    }

    const int first = zViewportGetNextPlayer(viewportIndex, -1);
    if (first >= 0) {
        const zPlayer* player = globals.players.playerArray[first];
        if (sCamTweakPivotHeightCur == 0.0f && !rest.doCloseup && !player->cheatMode && !player->hidden && !player->unmounted) {
            if (goal.dist >= kCollTooFarOn * defaultDist) distOccludeOn = true;
            else if (goal.dist <= kCollTooFarOff * defaultDist) distOccludeOn = false;
        } else {
            distOccludeOn = false;
        }
    }
    return allHit || distOccludeOn;
}
