#pragma once
// Geometry shared by the follow camera's collision, occlusion and cut steps: projections, the
// approach direction out of an obstacle, the angles that turn a cone ray clear of one, the stick's
// interplay with a correction, and the view's own axes.

#include "Engine/Game/zCamDriver.h"

namespace zCamHelperNS {

/// The axes of a basis's view: d the unit direction from the camera to the pivot, right = d x (0, 1, 0)
/// and up = right x d (both shorten as the view steepens; zero for a camera at its pivot).
struct ViewAxes {
    xVec3 d, right, up;
};
ViewAxes calcViewAxes(const zCamBasis& b);

/// out = p projected onto the plane through a with the unit normal n.
void planarProject(const xVec3& a, const xVec3& n, const xVec3& p, xVec3& out);
/// Adds the unit vector from `to` toward `from` to *out, when out is given and the points are apart.
void calcApproachDir(const xVec3& from, const xVec3& to, xVec3* out);
/// The angle about origin between hitPoint and coneEnd: seen across the plane with normal `up` for
/// dTheta, with normal `right` for dPhi. Each output given is +angle when its flag is set, else -angle.
void calcAngleDepenetration(bool negTheta, bool negPhi, const xVec3& origin, const xVec3& up, const xVec3& right, const xVec3& hitPoint,
                            const xVec3& coneEnd, float* dTheta, float* dPhi);
/// The turn that takes a hit cone ray (cast from the goal's pivot) clear of its obstacle, found where a
/// ray from the camera meets the obstacle, and the direction out of it added to *approach.
void accumulateAngleDepenetration(bool negTheta, bool negPhi, bool goalRayHit, const zCamBasis& goal, const xVec3& camLoc,
                                  zCamRayHelper::rayInfo& cone, const xVec3& d, const xVec3& up, const xVec3& right, xVec3* approach,
                                  float* dTheta, float* dPhi);
/// A stick rate that runs against the correction from cur to goal is cancelled (blocked); one along
/// it pushes. The automatic rate is cancelled when it runs against.
void adjustInputTheta(float cur, float goal, zCamVelocity& vel, bool& blocked, bool& pushed);
/// As adjustInputTheta for the elevation; keepHeight survives only a correction upward with the stick
/// not pulling down harder than 0.25.
void adjustInputPhi(float cur, float goal, zCamVelocity& vel, bool& blocked, bool& pushed, bool& keepHeight);
/// The rest distance is held at d.
void adjustRestDist(float d, zCamRestConfig& rest);

} // namespace zCamHelperNS
