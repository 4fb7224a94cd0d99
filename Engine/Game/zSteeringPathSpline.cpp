/*
 * Follows a spline by projecting the point to a parameter and evaluating from there; without a
 * spline, positions come back unchanged.
 */
#include "Engine/Game/zSteeringPathSpline.h"

#include "Engine/Core/x/xSpline.h"

namespace {
/// Asks the projection to scan the whole spline.
constexpr float kSteeringSplineScan = 1e38f;
} // namespace

float zSteeringPathSpline::GetProjectionOnPath(xVec3& out, const xVec3& p) const {
    if (!spline) {
        out = p;
        return 0.0f;
    }
    return xSpline3_ProjectPoint(spline, &p, &out, kSteeringSplineScan);
}

void zSteeringPathSpline::GetFuturePointOnPath(xVec3& out, const xVec3& p, float ahead) {
    xVec3 projection;
    const float u = GetProjectionOnPath(projection, p);
    out = projection;
    if (!spline) return;
    // The parameter is not a distance, so it is converted to arc length before ahead is added.
    xSpline3_EvalArcApprox(spline, xSpline3_ArcSeg(spline, u) + ahead, 0, &out);
}

void zSteeringPathSpline::GetUpVecAtPoint(xVec3& out, const xVec3& p) const {
    xVec3 projection;
    const float u = GetProjectionOnPath(projection, p);
    // This direction stands when there is no spline to give a tangent.
    xVec3 tangent{0.0f, 0.0f, 1.0f};
    if (spline) xSpline3_EvalSeg(spline, u, 1, &tangent);
    out = zSteeringPathUpAlong(tangent);
}
