/*
 * Runs an orbit camera around the average position of its player targets. Each update refreshes
 * the targets, turns stick input into orbit rates, builds a goal basis, and pulls that goal in
 * where rays find obstacles. The camera then eases toward the goal through an intermediate
 * smoothed one, and the result is written to the matrix and the spatial data. A basis holds both a
 * location and polar values about its origin, so whichever side is edited, the other must be
 * recomputed before use. `start` has to run before updates, since it collects the targets and sets
 * the first basis.
 */
#include "Engine/Game/zCamDriver.h"

#include "Engine/Core/x/xHavokQuery.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Game/zCameraTweak.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zViewport.h"

#include <algorithm>
#include <cmath>

namespace {

// The share of the way to an obstacle that the pivot and the goal may go.
constexpr float kDriverSightShare = 0.9f;
// Rays shorter than this are not cast.
constexpr float kDriverMinRay = 0.00001f;
// Stick rates below this are none.
constexpr float kDriverMinRate = 0.00001f;

xVec3 Raised(const xVec3& v, float h) { return {v.x, v.y + h, v.z}; }

// `from` moved to the share of the way to the ray's hit.
xVec3 ShortOfHit(const xVec3& from, const zCamRayHelper::rayInfo& ray) {
    // Stopping at 0.9 of the way keeps the point on the near side of the surface, so later rays
    // from it do not start inside the obstacle.
    const xVec3 hit = zCamHelperNS::calcRayIntersection(from, ray);
    return xVec3Sum(from, xVec3Scaled(zCamSub(hit, from), kDriverSightShare));
}

} // namespace

void zCamDriver::create() {
    xCam::create();
    flags |= kCamTakesPlayerTargets | kCamDriven;
    coord_type = XCAM_COORD_SPHERE;
    orient_type = XCAM_ORIENT_QUAT;
    fov = kCamDriverFov;
}

void zCamDriver::start() {
    xCam::start();
    // Taken before `reset`, which derives the starting orbit from the way `mat` faces.
    if (group) mat = group->mat;
    // Cleared first so that starting again does not add the same players twice.
    targetCount = 0;
    for (int i = zViewportGetNextPlayer(viewportIndex, -1); i >= 0; i = zViewportGetNextPlayer(viewportIndex, i))
        if (!(globals.players.playerArray[i]->zPlayerFlags & kPlayerFlagNotCameraTarget)) AddTarget(i);
    reset(targetLoc, basis, restConfig);
    // The smoothed goal and the look-at point begin on the basis itself, so the first update has
    // no old distance to ease across.
    blendedGoalBasis = basis;
    lookLoc = basis.origin;
}

void zCamDriver::blend_targets() {
    xVec3 loc{}, unrooted{}, motion{};
    for (int i = 0; i < targetCount; ++i) {
        loc = xVec3Sum(loc, targets[i]->loc);
        unrooted = xVec3Sum(unrooted, targets[i]->loc_unrooted);
        motion = xVec3Sum(motion, targets[i]->loc_motion);
    }
    // The average of all targets. With none the share is 0, so the results become zero instead of
    // a division by zero.
    const float share = targetCount ? 1.0f / static_cast<float>(targetCount) : 0.0f;
    targetLoc = xVec3Scaled(loc, share);
    targetLocUnrooted = xVec3Scaled(unrooted, share);
    targetMotion = xVec3Scaled(motion, share);
}

// Puts the targets, the rest settings and the basis back to their starting state. `blend_targets`
// writes the member `targetLoc`, so `target` sees the fresh average only when it refers to that
// member, as it does in the call from `start`.
void zCamDriver::reset(xVec3& target, zCamBasis& b, zCamRestConfig& rest) {
    if (targetCount) {
        for (int i = 0; i < targetCount; ++i) targets[i]->reset();
        blend_targets();
    } else {
        targetMotion = {0.0f, 0.0f, 0.0f};
        target = {0.0f, 0.0f, 0.0f};
    }
    rest.holdStill = rest.returnToCenter = rest.overrideDist = rest.doCloseup = rest.userPlaced = false;
    rest.idleTimer = rest.vOffset = rest.hOffset = rest.dOffset = rest.offsetReturnTimer = 0.0f;
    rest.vOffsetMin = -1.0f;
    rest.vOffsetMax = 1.0f;
    b.origin = Raised(target, getCurrentDefaultHeight());
    // Each flagged component comes from `resetBasis`, and the others from the rest values or zero.
    // The flags are cleared below, so a request applies to one reset only.
    b.dist = (resetComponents & kCamResetDist) ? resetBasis.dist : rest.dist;
    b.phi = (resetComponents & kCamResetPhi) ? resetBasis.phi : rest.phi;
    b.yaw = (resetComponents & kCamResetYaw) ? resetBasis.yaw : 0.0f;
    b.pitch = (resetComponents & kCamResetPitch) ? resetBasis.pitch : 0.0f;
    // Without a given orbit the camera starts behind the way it was facing.
    b.theta = (resetComponents & kCamResetTheta) ? resetBasis.theta : xAngleClampFast(xatan2(mat.at.x, mat.at.z) + kPi);
    userVel.clear();
    resetComponents = 0;
    // Origin, distance and angles are final here, so the location can be derived from them.
    b.polar_to_cart();
    occludeTimer = 0.0f;
    wasOccluded = false;
}

// The steps depend on each other in this order: targets, input, rest, goal, visibility, smoothing,
// output. Without targets the camera stays where it is.
void zCamDriver::update(zScene*, float dt) {
    if (!targetCount) return;
    const bool cheating = zViewportIsAnyCheating(viewportIndex);
    bool teleported = false, cut = false;
    for (int i = 0; i < targetCount; ++i)
        if (targets[i]->update(dt, blendValues)) teleported = true;
    blend_targets();
    update_input(dt, basis, restConfig, inputVel);
    update_rest(dt, targets, targetCount, targetMotion, basis, goalBasis, inputVel, restConfig);
    // Set before `update_goal`, so a goal that changes the field of view is not overwritten, and
    // `SmoothTowardGoal` can ease toward it.
    goalBasis.fov = basis.fov = fov;
    update_goal(dt, basis, restConfig, targets, targetCount, targetLoc, targetMotion, inputVel, goalBasis);
    update_position(dt, teleported, goalBasis.origin, targetLocUnrooted, goalBasis.loc);
    const bool resolved = ResolveVisibility(dt, cheating, cut);
    SmoothTowardGoal(dt, cheating, teleported, cut, resolved);
    apply_basis();
    post_process(basis, lookLoc, restConfig);
}

// Corrects the goal for obstacles and returns true when an occlusion was resolved, which makes the
// smoothing step jump. While a viewport is cheating, the sight and collision tests are skipped.
bool zCamDriver::ResolveVisibility(float dt, bool cheating, bool& cut) {
    const zCamBlendValues& bv = *blendValues;
    zCamRayHelper::rayInfo ray{};
    rayHelper.castRay(targetLocUnrooted, goalBasis.origin, ray);
    // The pivot itself may lie behind something, such as a low ceiling, so it is pulled back
    // toward the target before the orbit is measured from it.
    const xVec3 pivot = ray.hit ? ShortOfHit(targetLocUnrooted, ray) : goalBasis.origin;

    zCamBasis current = basis, goal = goalBasis;
    current.origin = goal.origin = pivot;
    // The origin moved while the location stayed, so distance and angles must be measured again.
    current.cart_to_polar();
    goal.cart_to_polar();
    zCamRayHelper::rayInfo goalRay{};
    rayHelper.castRay(pivot, goal.loc, goalRay);
    if (!cheating && bv.goal.constrain_visible) {
        zCamRayHelper::rayInfo sight{};
        rayHelper.castRay(current.loc, goal.loc, sight);
        if (sight.hit) {
            goal.loc = ShortOfHit(current.loc, sight);
            goal.cart_to_polar();
            // The goal was shortened, so the earlier pivot ray no longer describes it and is cast
            // again.
            rayHelper.castRay(pivot, goal.loc, goalRay);
        }
    }
    // A clear line from pivot to goal ends the occluded state, and normal collision handling
    // resumes below.
    if (!goalRay.hit) wasOccluded = false;

    bool collided = false, resolved = false;
    if (!cheating && !wasOccluded) collided = update_collision(dt, current, goalRay, restConfig, goal, inputVel, cut);
    if (collided || wasOccluded) {
        // Stored stick speed is dropped as well, so the orbit does not keep pushing into the
        // obstacle or lurch once it is free.
        inputVel.clear();
        userVel.clear();
        occludeTimer += dt;
        // Short obstructions are left to collision alone. The timer falls back to zero on any
        // frame without trouble, so only an unbroken stretch longer than `restore_time` counts.
        if (occludeTimer > bv.occlude.restore_time) {
            wasOccluded = true;
            xVec3 newPivot = current.origin;
            resolved = update_occlude(dt, current, restConfig, goal, newPivot);
            if (!resolved) {
                // Both bases turn about the pivot the occlusion step found; the goal then keeps
                // its new location about the old pivot.
                zCamBasis aroundCurrent = current, aroundGoal = goal;
                aroundCurrent.origin = aroundGoal.origin = newPivot;
                aroundCurrent.cart_to_polar();
                aroundGoal.cart_to_polar();
                rayHelper.castRay(pivot, aroundGoal.loc, goalRay);
                update_collision(dt, aroundCurrent, goalRay, restConfig, aroundGoal, inputVel, cut);
                goal.loc = aroundGoal.loc;
                goal.origin = pivot;
                goal.cart_to_polar();
            } else {
                wasOccluded = false;
            }
        }
    } else {
        occludeTimer = 0.0f;
    }

    // Only the location and the two look angles are taken over. `goalBasis` keeps its own origin,
    // not the pulled-in pivot, so its polar values are recomputed about that.
    goalBasis.loc = goal.loc;
    goalBasis.cart_to_polar();
    goalBasis.pitch = goal.pitch;
    goalBasis.yaw = goal.yaw;
    return resolved;
}

// Smooths in two stages: the blended goal follows the goal, and the camera follows the blended
// goal. Sudden goal changes are thus softened twice, while teleports and cuts bypass both.
void zCamDriver::SmoothTowardGoal(float dt, bool cheating, bool teleported, bool cut, bool resolved) {
    const zCamBlendValues& bv = *blendValues;
    if (teleported || cut) {
        blendedGoalBasis.loc = goalBasis.loc;
    } else {
        const float scale = wasOccluded ? bv.occlude.blend_scale : bv.goal.blend_scale;
        const float vmax = cheating ? bv.goal.pos_cheat_vmax : wasOccluded ? bv.occlude.blend_vmax : bv.goal.blend_vmax;
        pc_interp3d(blendedGoalBasis.loc, goalBasis.loc, dt, scale, vmax);
    }
    // A resolved occlusion moves the camera at once, but the blended goal still eases there by
    // itself.
    if (resolved || teleported || cut) basis.loc = goalBasis.loc;
    else pc_interp3d(basis.loc, blendedGoalBasis.loc, dt, bv.goal.pos_scale, cheating ? bv.goal.pos_cheat_vmax : bv.goal.pos_vmax);

    basis.origin = goalBasis.origin;
    basis.cart_to_polar();
    // Works on the orbit angles, so the polar values have to be fresh from the line above.
    apply_input(dt, restConfig, basis, inputVel);
    // The stick turns the smoothed goal as well as the camera.
    blendedGoalBasis.origin = basis.origin;
    blendedGoalBasis.cart_to_polar();
    apply_input(dt, restConfig, blendedGoalBasis, inputVel);
    pc_interp1d(basis.fov, goalBasis.fov, dt, 0.3f);

    if (resolved || teleported) {
        // After a teleport or a resolved occlusion the look-at point jumps too. A cut alone does
        // not do this; the view then still eases round.
        lookLoc = basis.origin;
    } else {
        // Height and ground position ease separately, each with its own scale and top speed.
        pc_interp1d(lookLoc.y, basis.origin.y, dt, bv.look.look_y_scale, cheating ? bv.goal.pos_cheat_vmax : bv.look.look_y_vmax);
        pc_interpxy(lookLoc, basis.origin, dt, bv.look.look_xz_scale, cheating ? bv.goal.pos_cheat_vmax : bv.look.look_xz_vmax);
    }
    pc_interp1d(basis.pitch, goalBasis.pitch, dt, bv.look.pitch_scale);
    pc_interp1d(basis.yaw, goalBasis.yaw, dt, bv.look.yaw_scale);
}

// Writes the basis out. The position comes from the basis, the heading from the line to the
// smoothed look-at point, and the pitch from the orbit angle `phi`, not from the look-at height.
void zCamDriver::apply_basis() {
    mat.pos = basis.loc;
    if (fov != basis.fov) fov = basis.fov;
    const xVec3 d = zCamSub(lookLoc, basis.loc);
    xCamCoordSphere& sphere = spatial.coord.sphere;
    sphere.origin = lookLoc;
    sphere.dist = zCamLength(d);
    // The sphere's axis points from the look-at point back toward the camera.
    xMat3x3 away;
    xMat3x3LookVec(&away, &d);
    xQuatFromMat(&sphere.dir, &away);
    // Within about 0.03 units horizontally there is no usable heading, so the previous rotation is
    // kept instead of spinning.
    if (d.x * d.x + d.z * d.z >= 0.001f) {
        const float yaw = xAngleWrap(basis.yaw + xatan2(d.x, d.z) + getCurrentYawOffset(restConfig) + kPi) - kPi;
        const float pitch = basis.phi - basis.pitch - getCurrentPitchOffset(restConfig);
        xMat3x3Euler(&mat, yaw, pitch, 0.0f);
        xQuatFromMat(&spatial.orient.quat, &mat);
    }
    // Copied last, so the collision versions match this frame's final view.
    coll_mat = mat;
    coll_spatial = spatial;
}

void zCamDriver::update_position(float, bool, xVec3&, const xVec3&, xVec3&) {}

// Keeps the camera's present bearing about the raised target and replaces only `phi` and the
// distance with the rest values. The goal therefore never swings the camera round by itself.
void zCamDriver::update_goal(float, const zCamBasis& b, zCamRestConfig& rest, zCamTarget* const*, int, const xVec3& target, const xVec3&,
                             zCamVelocity&, zCamBasis& goal) {
    goal.origin = Raised(target, getCurrentDefaultHeight());
    goal.loc = b.loc;
    goal.cart_to_polar();
    goal.phi = rest.phi;
    goal.dist = rest.dist;
    goal.polar_to_cart();
    goal.pitch = goal.yaw = 0.0f;
}

void zCamDriver::update_input(float dt, const zCamBasis& b, zCamRestConfig&, zCamVelocity& vel) {
    const auto& in = blendValues->input;
    const float x = analog.x, y = analog.y;
    const float m = x * x + y * y;
    // Scaling by the squared deflection makes the response cubic along one axis: half stick gives
    // 0.25 * 0.5, an eighth of the maximum, for fine control near the centre.
    const float phiGoal = in.input_phi_max * m * y;
    float thetaGoal = in.input_theta_max * m * x;
    if (in.theta_falloff_scale != 0.0f && b.dist > in.theta_falloff_min_dist) {
        const float s = in.theta_falloff_scale;
        // Falls linearly from full rate at the minimum distance to `s` at the maximum. With s 0.4,
        // limits 4 and 8 and distance 6, the factor is 0.4 + 0.6 * 2 / 4 = 0.7. Equal limits never
        // reach this division, as the branch above takes them.
        if (b.dist > in.theta_falloff_max_dist) thetaGoal *= s;
        else thetaGoal *= s + (1.0f - s) * (in.theta_falloff_max_dist - b.dist) / (in.theta_falloff_max_dist - in.theta_falloff_min_dist);
    }
    pc_interp1d(userVel.phi, phiGoal, dt, in.blend_scale, in.blend_vmax);
    pc_interp1d(userVel.theta, thetaGoal, dt, in.blend_scale, in.blend_vmax);
    // The easing leaves tiny remainders, and `ApplyOrbitRate` compares the rate with exactly 0, so
    // they are cut off here.
    if (std::fabs(userVel.phi) < kDriverMinRate) userVel.phi = 0.0f;
    if (std::fabs(userVel.theta) < kDriverMinRate) userVel.theta = 0.0f;
    vel.phi = userVel.phi;
    vel.theta = userVel.theta;
}

bool zCamDriver::update_collision(float, zCamBasis&, zCamRayHelper::rayInfo, zCamRestConfig&, zCamBasis&, zCamVelocity&, bool&) { return false; }

bool zCamDriver::update_occlude(float, zCamBasis& current, zCamRestConfig&, zCamBasis&, xVec3& newPivot) {
    // The caller uses the pivot whenever false is returned, so it must be set even when nothing is
    // resolved.
    newPivot = current.origin;
    return false;
}

void zCamDriver::update_rest(float, zCamTarget* const*, int, const xVec3&, const zCamBasis&, const zCamBasis&, zCamVelocity&, zCamRestConfig&) {}

// Only the sideways rate reaches the orbit; `phi` is steered by the rest value instead.
void zCamDriver::apply_input(float dt, const zCamRestConfig& rest, zCamBasis& b, const zCamVelocity& vel) { ApplyOrbitRate(dt, rest, b, vel.theta); }

void zCamDriver::ApplyOrbitRate(float dt, const zCamRestConfig& rest, zCamBasis& b, float rate) {
    // With no turn and `phi` already at rest, the location is left untouched, which avoids
    // rounding drift from a needless conversion.
    if (rate == 0.0f && b.phi == rest.phi) return;
    const auto& in = blendValues->input;
    if (rate != 0.0f) {
        // The orbit aims half a turn away in the rate's direction, at a speed the rate limits.
        const float limit = 60.0f * in.input_theta_vmax * std::fabs(rate) * dt;
        // With dt 1/60, scale 0.1, vmax 0.02 and rate 0.5, the step toward half a turn is 0.314
        // but the limit allows 0.01. A zero rate never gets here, so the sign is well defined.
        const float step = std::clamp(std::min(60.0f * in.input_theta_scale * dt, 1.0f) * (rate > 0.0f ? kPi : -kPi), -limit, limit);
        b.theta = xAngleClampFast(b.theta + step);
    }
    // The share is capped at 1, so a long frame lands on the rest angle instead of overshooting
    // it.
    if (b.phi != rest.phi) b.phi += std::min(60.0f * blendValues->rest.phi_scale * dt, 1.0f) * (rest.phi - b.phi);
    b.polar_to_cart();
}

void zCamDriver::post_process(const zCamBasis&, const xVec3&, const zCamRestConfig&) {}

float zCamDriver::getCurrentDefaultHeight() { return sCamTweakPivotHeightCur; }

float zCamDriver::getCurrentYawOffset(const zCamRestConfig&) { return 0.0f; }

float zCamDriver::getCurrentPitchOffset(const zCamRestConfig&) { return 0.0f; }

// Returns whether something lies on the segment and stores its distance from `start`. `hitDist` is
// left untouched on a miss, so callers must check the result first.
bool zCamDriver::CastCameraRay(const xVec3* start, const xVec3* end, float& hitDist, float minDist) {
    const float len = zCamLength(zCamSub(*end, *start));
    // Also guards the division by `len` below.
    if (len < kDriverMinRay) return false;
    zCamDriverNS::zNearFarHitCollector collector;
    collector.earlyOutFraction = 1.0f;
    // The collector works in fractions of the ray: a minimum of 0.5 on a ray of length 5 becomes
    // 0.1, and a hit at 0.4 is turned back into a distance of 2.
    collector.minDistance = minDist / len;
    collector.filter = eCameraLayer;
    xHavok_TestRayInSimWorldPerFace(xVec4{start->x, start->y, start->z, 0.0f}, xVec4{end->x, end->y, end->z, 0.0f}, collector, eCameraLayer);
    if (collector.hitIt) hitDist = len * collector.nearDist;
    return collector.hitIt;
}
