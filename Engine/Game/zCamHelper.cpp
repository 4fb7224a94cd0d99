#include "Engine/Game/zCamHelper.h"

#include "Engine/Core/x/xMath.h"

#include <algorithm>
#include <cmath>

namespace {

// Hits closer than this to the cone ray's own hit are that hit again.
constexpr float kHelperSameHit = 0.001f;
// The turn that moves a blocked cone ray whose obstacle no camera ray could find.
constexpr float kHelperNudge = 0.00001f;
constexpr float kHelperMinApproach = 0.00001f;
constexpr float kHelperMinCorrection = 0.000001f;
// Just short of a full turn: a correction this large is none.
constexpr float kHelperFullTurn = 6.2831845f;
constexpr float kHelperMinRate = 0.00001f;
// A stick pulling down harder than this gives up the height kept while sliding.
constexpr float kHelperKeepHeightPull = -0.25f;

xVec3 HelperCross(const xVec3& a, const xVec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The angle between two directions from origin; none when either has no length.
float AngleAbout(const xVec3& origin, const xVec3& a, const xVec3& b) {
    const xVec3 u = zCamSub(a, origin), v = zCamSub(b, origin);
    const float lu = zCamLength(u), lv = zCamLength(v);
    if (lu <= 0.0f || lv <= 0.0f) return 0.0f;
    return std::acos(std::clamp(xVec3Dot(u, v) / (lu * lv), -1.0f, 1.0f));
}

// The angle after both points are projected across the plane through origin with normal n (made
// unit: the view's axes shorten as it steepens).
float ProjectedAngle(const xVec3& origin, const xVec3& n, const xVec3& hitPoint, const xVec3& coneEnd) {
    const xVec3 unit = xVec3UnitOrSelf(n);
    xVec3 a, b;
    zCamHelperNS::planarProject(origin, unit, hitPoint, a);
    zCamHelperNS::planarProject(origin, unit, coneEnd, b);
    return AngleAbout(origin, a, b);
}

// Where a camera ray from `from` toward `to` meets something other than the cone ray's hit P.
bool OtherHit(const xVec3& from, const xVec3& to, const xVec3& P, xVec3& Q) {
    zCamRayHelper::rayInfo ray{};
    rayHelper.castRay(from, to, ray);
    if (!ray.hit) return false;
    Q = zCamHelperNS::calcRayIntersection(from, ray);
    return zCamLength(zCamSub(P, Q)) >= kHelperSameHit;
}

// dir: the way the correction runs, +1 or -1.
void CancelAgainst(float dir, float& rate, float& autoRate, bool& blocked, bool& pushed) {
    if (autoRate * dir < 0.0f) autoRate = 0.0f;
    if (rate * dir < 0.0f) {
        rate = 0.0f;
        blocked = true;
    } else if (std::fabs(rate) > kHelperMinRate) {
        pushed = true;
    }
}

} // namespace

zCamHelperNS::ViewAxes zCamHelperNS::calcViewAxes(const zCamBasis& b) {
    ViewAxes axes{};
    if (b.dist > 0.0f) axes.d = xVec3Scaled(zCamSub(b.origin, b.loc), 1.0f / b.dist);
    axes.right = HelperCross(axes.d, {0.0f, 1.0f, 0.0f});
    axes.up = HelperCross(axes.right, axes.d);
    return axes;
}

void zCamHelperNS::planarProject(const xVec3& a, const xVec3& n, const xVec3& p, xVec3& out) {
    out = xVec3Sum(p, xVec3Scaled(n, xVec3Dot(n, a) - xVec3Dot(n, p)));
}

void zCamHelperNS::calcApproachDir(const xVec3& from, const xVec3& to, xVec3* out) {
    if (!out) return;
    const xVec3 v = zCamSub(from, to);
    const float len = zCamLength(v);
    if (len > kHelperMinApproach) *out = xVec3Sum(*out, xVec3Scaled(v, 1.0f / len));
}

void zCamHelperNS::calcAngleDepenetration(bool negTheta, bool negPhi, const xVec3& origin, const xVec3& up, const xVec3& right,
                                          const xVec3& hitPoint, const xVec3& coneEnd, float* dTheta, float* dPhi) {
    if (dPhi) {
        const float angle = ProjectedAngle(origin, right, hitPoint, coneEnd);
        *dPhi = negPhi ? angle : -angle;
    }
    if (dTheta) {
        const float angle = ProjectedAngle(origin, up, hitPoint, coneEnd);
        *dTheta = negTheta ? angle : -angle;
    }
}

void zCamHelperNS::accumulateAngleDepenetration(bool negTheta, bool negPhi, bool goalRayHit, const zCamBasis& goal, const xVec3& camLoc,
                                                zCamRayHelper::rayInfo& cone, const xVec3& d, const xVec3& up, const xVec3& right,
                                                xVec3* approach, float* dTheta, float* dPhi) {
    const xVec3& pivot = goal.origin;
    const xVec3 P = calcRayIntersection(pivot, cone);
    xVec3 Q{};
    bool found = OtherHit(camLoc, P, P, Q) || OtherHit(camLoc, cone.endpoint, P, Q);
    if (!found) {
        const xVec3 middle = xVec3Scaled(xVec3Sum(cone.endpoint, P), 0.5f);
        xVec3 M;
        planarProject(camLoc, d, middle, M);
        found = OtherHit(M, P, P, Q);
    }
    if (found) {
        calcAngleDepenetration(negTheta, negPhi, pivot, up, right, Q, cone.endpoint, dTheta, dPhi);
        calcApproachDir(P, Q, approach);
    } else if (!goalRayHit) {
        if (dTheta) *dTheta = negTheta ? kHelperNudge : -kHelperNudge;
        if (dPhi) *dPhi = negPhi ? kHelperNudge : -kHelperNudge;
    } else {
        calcAngleDepenetration(negTheta, negPhi, pivot, up, right, camLoc, cone.endpoint, dTheta, dPhi);
    }
}

void zCamHelperNS::adjustInputTheta(float cur, float goal, zCamVelocity& vel, bool& blocked, bool& pushed) {
    const float delta = xrmod(goal - cur);
    if (delta <= kHelperMinCorrection || delta >= kHelperFullTurn) return;
    CancelAgainst(delta > kPi ? -1.0f : 1.0f, vel.theta, vel.auto_theta, blocked, pushed);
}

void zCamHelperNS::adjustInputPhi(float cur, float goal, zCamVelocity& vel, bool& blocked, bool& pushed, bool& keepHeight) {
    keepHeight = keepHeight && goal >= cur && vel.phi >= kHelperKeepHeightPull;
    if (std::fabs(goal - cur) <= kHelperMinCorrection) return;
    CancelAgainst(goal > cur ? 1.0f : -1.0f, vel.phi, vel.auto_phi, blocked, pushed);
}

void zCamHelperNS::adjustRestDist(float d, zCamRestConfig& rest) {
    rest.dist = d;
    rest.overrideDist = true;
}
