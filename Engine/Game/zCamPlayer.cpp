/*
 * Turns the player's position into a filtered target, derives an orbit origin and a polar goal
 * around it, and moves the camera toward that goal along a path before building its orientation.
 * `target` holds the filtered player, `result` the goal and `basis` the point the camera has
 * really reached. The steps of update() run in a fixed order, since later ones read what earlier
 * ones wrote in the same frame. reset() rebuilds this state from the player and the snap matrix,
 * on start, on a pending first frame and after a teleport. create() has to come before it, because
 * reset() gives up while the path is not created.
 */
#include "Engine/Game/zCamPlayer.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zViewport.h"

#include <algorithm>
#include <cmath>

float sCamPlayerTweakMountMinOffset = -3.2f;

namespace {

// The share of the player's position the target takes each frame (not scaled by time).
constexpr float kCamPlayerTargetFilter = 0.4f;
// Target speeds, units per second: the horizontal speed the target counts at most, the band of
// horizontal speed over which the camera pulls back, the vertical limits, and the speed above which
// the player has teleported.
constexpr float kCamPlayerSpeedXZMax = 24.0f;
constexpr float kCamPlayerExtraSpeedMin = 20.0f;
constexpr float kCamPlayerExtraSpeedMax = 64.0f;
constexpr float kCamPlayerRiseMax = 8.0f;
constexpr float kCamPlayerFallMax = -20.0f;
constexpr float kCamPlayerTeleportSpeed = 100.0f;

// How far below the player the floor-tracking point may stay.
constexpr float kCamPlayerMountDepth = 3.2f;
// The orbit origin above the tracked floor point.
constexpr float kCamPlayerPivotLift = 1.6f;

// Limits of the orbit's elevation; the pitch limits below bound the view direction instead, where
// negative looks down.
constexpr float kCamPlayerPhiMin = -7.0f * kDegreesToRadians;
constexpr float kCamPlayerPhiMax = 69.0f * kDegreesToRadians;
constexpr float kCamPlayerPitchMin = -50.0f * kDegreesToRadians;
constexpr float kCamPlayerPitchMax = 10.0f * kDegreesToRadians;

// The zone's distance never strays further than this from its goal.
constexpr float kCamPlayerZoneLimit = 5.0f;
constexpr float kCamPlayerZoneAccel = 20.0f;
constexpr float kCamPlayerZoneVmax = 10.0f;
constexpr float kCamPlayerPitchOffsetAccel = 2.0f;

// The rest the camera starts with: the follow camera's, 8 units at 13 degrees.
constexpr float kCamPlayerRestDist = 8.0f;
constexpr float kCamPlayerRestPhi = 13.0f * kDegreesToRadians;

constexpr float kCamPlayerRestorePhiAccel = 2.0f;
constexpr float kCamPlayerRestorePhiVmax = 1.0f;
constexpr float kCamPlayerRestoreDistAccel = 20.0f;

// The cylinder around the player inside which NPCs pull the camera back, and how far.
constexpr float kCamPlayerCrowdRadius = 10.0f;
constexpr float kCamPlayerCrowdAbove = 1.0f;
constexpr float kCamPlayerCrowdBelow = 3.0f;
constexpr float kCamPlayerZoomOut = 4.0f;
constexpr float kCamPlayerZoomAccel = 8.0f;
constexpr float kCamPlayerZoomVmax = 4.0f;

// The stick: full deflection turns the orbit and raises it this fast (radians per second).
constexpr float kCamPlayerThetaRate = 2.5f;
constexpr float kCamPlayerPhiRate = 1.5f;
constexpr float kCamPlayerStickDead = 0.1f;

// The swing behind a walking player: the speed that counts as walking, the random delay before it
// (0.5 s plus up to 1 s), and the turn rate per radian still to go.
constexpr float kCamPlayerWalkSpeed = 1.0f;
constexpr float kCamPlayerAggressionDelay = 0.5f;
constexpr float kCamPlayerAggressionRate = 1.5f;

// The share of the path the camera covers each frame at 60 Hz.
constexpr float kCamPlayerPathScale = 0.25f;
constexpr int kCamPlayerPathNodes = 64;
constexpr xCamSupportPath::config kCamPlayerPathConfig = {0.05f, 0.5f, 1, 0.5f};

constexpr xCamSupportLOSBar::config kCamPlayerLOSBarConfig = {-1.6f, 1.6f, 0.5f, 0.7f, 0.495f, 1.0f};

// Null when the viewport has no player. update() tests this before its steps, which is why
// update_target() and update_mount() use the result unchecked.
zPlayer* CamPlayerOf(int viewport) {
    const int slot = zViewportGetNextPlayer(viewport, -1);
    return slot < 0 ? nullptr : globals.players.playerArray[slot];
}

float CamPlayerLengthXZ(const xVec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Mixes the angles as plain numbers, without wrapping: `s` 0 gives `a`, 1 gives `b`.
zCamPlayer::rest_config CamPlayerRestLerp(const zCamPlayer::rest_config& a, const zCamPlayer::rest_config& b, float s) {
    const auto mix = [s](float x, float y) { return x + (y - x) * s; };
    return {mix(a.dist, b.dist), mix(a.input_center_phi, b.input_center_phi), mix(a.yaw_offset, b.yaw_offset), mix(a.pitch_offset, b.pitch_offset)};
}

} // namespace

void zCamPlayer::create() {
    xCam::create();
    path.cfg = kCamPlayerPathConfig;
    path.create(kCamPlayerPathNodes);
    path.refresh_config();
    // The bar's configuration is a static member, so this sets it for every bar, not just this
    // camera's.
    xCamSupportLOSBar::cfg = kCamPlayerLOSBarConfig;
    defaultFOV = fov = globals.settings.CameraFOV;
    // Filled by position, so the order must match blend_vel_traits. The shares read in this class
    // are input_theta 0.2 (for both stick axes), target_y 0.1, mount 0.04 and pitch_rest 0.05.
    blend_vel = {0.2f, 0.1f, 0.0f, 0.0f, 0.4f, 0.1f, 0.1f, 0.04f, 0.1f, 0.1f, 0.05f, 0.1f};
    blend_speed = {10.0f, 10.0f};
    zone.pitch_offset_speed = 1.0f;
    const rest_config rest = {kCamPlayerRestDist, kCamPlayerRestPhi, 0.0f, 0.0f};
    zone.start = zone.end = zone.cur = zone.goal = rest;
    zone.dist = zone.dist_goal = rest.dist;
    coord_type = XCAM_COORD_CART;
    orient_type = XCAM_ORIENT_QUAT;
}

// The snap matrix must be stored before reset(), which takes the orbit angle from its position.
// Without a group the camera's own last matrix serves.
void zCamPlayer::start() {
    xCam::start();
    snap_reset(group ? group->mat : mat);
    reset();
}

void zCamPlayer::snap_reset(const xMat4x3& from) {
    snap_mat = from;
    basis.loc = from.pos;
}

// Returning early leaves `first_frame` as it was, so a camera started before its player exists
// tries again on each update().
void zCamPlayer::reset() {
    const zPlayer* player = CamPlayerOf(viewportIndex);
    if (!player || !path.isCreated) return;
    const xVec3 p = player->Position();
    target_goal = target = {p, {}, {}, {}};
    // With all three heights equal the mount offset starts at 0 and the origin sits exactly the
    // pivot lift above the player.
    pivot_height = floor_height = mount_height = p.y;
    mount_offset = last_mount_offset = 0.0f;
    input = {};
    vel_drift = {};
    aggression = {-1.0f, 0.0f, 0.0f};
    dist_extend = dist_extend_vel = rest_dist_vel = rest_phi_vel = 0.0f;
    zone.dist = zone.dist_goal = zone.cur.dist;
    zone.dist_vel = 0.0f;
    pitch_offset = zone.pitch_offset = zone.cur.pitch_offset;
    // The camera keeps the side of the player it was shown from.
    const xVec3 origin = orbit_origin();
    const xVec3 away = xVec3Difference(snap_mat.pos, origin);
    result.origin = origin;
    // A view straight above or below the origin has no horizontal direction, so the angle falls
    // back to 0. Otherwise 0 lies toward +z and a quarter turn toward +x.
    result.theta = CamPlayerLengthXZ(away) > 0.001f ? xatan2(away.x, away.z) : 0.0f;
    result.phi = rest_phi = zone.cur.input_center_phi;
    result.dist = rest_dist = zone.dist;
    result.loc = xCamPolarToCart(result);
    // Goal and camera start at the same place, with equal previous values, so the first path step
    // has no old distance to cover.
    last_result = basis = last_basis = result;
    path.reset(result.loc);
    losbar.reset(origin, result.loc);
    losbar_loc = last_losbar_loc = losbar.pivot();
    losbar_rail_yoffset = last_losbar_rail_yoffset = losbar.rail_yoffset;
    first_frame = false;
    // A zero step keeps the pitch offset set above and only computes the angles update_matrix()
    // needs, so the matrix is valid before the first full update.
    update_pitch(0.0f);
    update_matrix();
}

void zCamPlayer::update(zScene*, float dt) {
    if (first_frame) reset();
    // Still set when reset() found no player or no path; the steps below need both.
    if (first_frame || !CamPlayerOf(viewportIndex)) return;
    if (update_target(dt)) return; // a teleport starts the camera afresh
    update_vertical(dt);
    update_mount(dt);
    update_drift(dt);
    // Clamped after the stick has moved the elevation and before restoration pulls on it, so
    // holding the stick cannot build up an excess that must be undone first.
    result.phi = std::clamp(result.phi, kCamPlayerPhiMin, kCamPlayerPhiMax);
    update_zone(dt);
    update_restoration(dt);
    update_dist_restoration(dt);
    result.origin = orbit_origin();
    // This position serves the bar; update_path() converts again after the steps that turn theta.
    result.loc = xCamPolarToCart(result);
    update_losbar();
    update_input_theta(dt);
    update_aggression(dt);
    update_path(dt);
    update_pitch(dt);
    update_matrix();
}

// Blending starts from `zone.cur`, so a new rest set halfway through another blend continues
// without a jump. With `time` 0 but no snap the rest itself changes at once, while `zone.dist`
// still accelerates toward it; a snap moves that distance too and drops its speed.
void zCamPlayer::set_rest(const rest_config& rest, bool snap, float time, uint64_t owner) {
    rest_owner = owner;
    zone.start = zone.cur;
    zone.end = zone.goal = rest;
    zone_time = 0.0f;
    zone_duration = snap ? 0.0f : time;
    if (snap || time <= 0.0f) zone.cur = rest;
    if (snap) {
        zone.dist = zone.dist_goal = rest.dist;
        zone.dist_vel = 0.0f;
    }
}

// The negative mount offset cancels a rise of the pivot. Pivot 12 with offset -2 gives 11.6, the
// same height as pivot 10 with offset 0.
xVec3 zCamPlayer::orbit_origin() const { return {target.loc.x, pivot_height + mount_offset + kCamPlayerPivotLift, target.loc.z}; }

bool zCamPlayer::update_target(float dt) {
    const xVec3 p = CamPlayerOf(viewportIndex)->Position();
    if (dt <= 0.0f) return false;
    // Speed comes from the unfiltered positions of two frames, so the filter's lag cannot hide a
    // teleport. At 60 Hz the limit of 100 units per second is a move of about 1.67 units in one
    // frame.
    const xVec3 raw = xVec3Scaled(xVec3Difference(p, target_goal.loc), 1.0f / dt);
    target_goal.vel = raw;
    target_goal.loc = p;
    if (std::sqrt(xVec3Dot(raw, raw)) > kCamPlayerTeleportSpeed) {
        reset();
        return true;
    }
    // A player stepping from 0 to 10 gives 4, 6.4, then 7.84 on successive frames, whatever their
    // length.
    target.loc = xVec3Sum(xVec3Scaled(p, kCamPlayerTargetFilter), xVec3Scaled(target.loc, 1.0f - kCamPlayerTargetFilter));
    const float speed = CamPlayerLengthXZ(raw);
    // Scaling both axes keeps the direction: a speed of 48 is halved to 24.
    const float xzScale = speed > kCamPlayerSpeedXZMax ? kCamPlayerSpeedXZMax / speed : 1.0f;
    target.vel = {raw.x * xzScale, std::clamp(raw.y, kCamPlayerFallMax, kCamPlayerRiseMax), raw.z * xzScale};
    target.motion = xVec3Scaled(target.vel, dt);
    // Uses the uncapped speed: 20 or less gives 0, 42 gives 0.5, 64 or more gives 1. The vector
    // below has this share as its length, which update_dist_restoration() reads back.
    const float extra = std::clamp((speed - kCamPlayerExtraSpeedMin) / (kCamPlayerExtraSpeedMax - kCamPlayerExtraSpeedMin), 0.0f, 1.0f);
    target.extra_motion = speed > 0.0f ? xVec3{raw.x / speed * extra, 0.0f, raw.z / speed * extra} : xVec3{};
    return false;
}

void zCamPlayer::update_vertical(float dt) { pc_interp1d(pivot_height, target.loc.y, dt, blend_vel.target_y); }

// Keeps a jump from lifting the view. The floor height follows the player only while grounded, so
// in the air the pivot rises and the offset turns negative by the same amount. Once the pivot is
// more than 3.2 above the floor point, the offset stops there and the camera rises as well: pivot
// 15 over floor 10 gives an origin of 13.4. Needs this frame's `pivot_height`, so
// update_vertical() runs first.
void zCamPlayer::update_mount(float dt) {
    zPlayer* player = CamPlayerOf(viewportIndex);
    last_mount_offset = mount_offset;
    grounded = player->IsFloorColliding();
    if (grounded) floor_height = target.loc.y;
    pc_interp1d(mount_height, floor_height, dt, blend_vel.mount);
    // The larger of two negative numbers is the shallower depth: a tweak of -2 applies, one of -5
    // still gives -3.2. The tweak must not exceed 0, or the clamp's bounds would cross.
    const float lowest = std::max(-kCamPlayerMountDepth, sCamPlayerTweakMountMinOffset);
    mount_offset = std::clamp(mount_height - pivot_height, lowest, 0.0f);
    // Writing the clamped height back drags the floor point along, so it never lags outside the
    // allowed band and falls with the pivot.
    mount_height = pivot_height + mount_offset;
}

void zCamPlayer::update_drift(float dt) {
    const float stick = std::fabs(analog.y) > kCamPlayerStickDead ? analog.y : 0.0f;
    pc_interp1d(input.vel_phi, stick * kCamPlayerPhiRate, dt, blend_vel.input_theta);
    input.dphi = input.vel_phi * dt;
    input.phi += input.dphi;
    result.phi += input.dphi;
    // The theta and distance speeds here are still last frame's, as their steps run later in
    // update().
    vel_drift = {input.vel_theta, input.vel_phi, zone.dist_vel};
}

void zCamPlayer::update_zone(float dt) {
    if (zone_time < zone_duration) {
        zone_time = std::min(zone_time + dt, zone_duration);
        // The test above guarantees a duration greater than 0, and the minimum makes `s` end at
        // exactly 1. Blending distance 8 to 12 over 2 s gives 9 after 0.5 s, with a velocity of 2
        // units per second.
        const float s = zone_time / zone_duration;
        zone.cur = CamPlayerRestLerp(zone.start, zone.end, s);
        const rest_config& a = zone.start;
        const rest_config& b = zone.end;
        const float per = 1.0f / zone_duration;
        zone.vel = {(b.dist - a.dist) * per, (b.input_center_phi - a.input_center_phi) * per, (b.yaw_offset - a.yaw_offset) * per,
                    (b.pitch_offset - a.pitch_offset) * per};
    } else {
        zone.cur = zone.end;
        zone.vel = {};
    }
    zone.dist_goal = zone.cur.dist;
    zone.pitch_offset_goal = zone.cur.pitch_offset;
    xAccelMove(zone.pitch_offset, zone.pitch_offset_vel, kCamPlayerPitchOffsetAccel, dt, zone.pitch_offset_goal, zone.pitch_offset_speed);
    update_zone_dist(dt);
}

void zCamPlayer::update_zone_dist(float dt) {
    xAccelMove(zone.dist, zone.dist_vel, kCamPlayerZoneAccel, dt, zone.dist_goal, kCamPlayerZoneVmax);
    // A goal that jumps from 20 to 8 brings the distance to 13 at once; the rest is covered at the
    // limited speed.
    zone.dist = std::clamp(zone.dist, zone.dist_goal - kCamPlayerZoneLimit, zone.dist_goal + kCamPlayerZoneLimit);
}

void zCamPlayer::update_restoration(float dt) {
    rest_phi = zone.cur.input_center_phi;
    // While the stick holds the elevation nothing pulls it back, and the cleared speed makes the
    // return start gently after release.
    if (std::fabs(analog.y) > kCamPlayerStickDead) rest_phi_vel = 0.0f;
    else xAccelMove(result.phi, rest_phi_vel, kCamPlayerRestorePhiAccel, dt, rest_phi, kCamPlayerRestorePhiVmax);
    drest_phi = rest_phi - result.phi;
}

// Tests around the raw player position, not the filtered target.
bool zCamPlayer::crowded() const {
    for (eNPCType type : kCamPlayerCrowdTypes)
        if (zNPCManager::_IsNPCInsideCylinderByType(type, &target_goal.loc, kCamPlayerCrowdRadius, kCamPlayerCrowdAbove, kCamPlayerCrowdBelow))
            return true;
    return false;
}

void zCamPlayer::update_dist_restoration(float dt) {
    // The stronger cause wins and they never add up, so the goal is at most 4 units further out: a
    // speed of 42 asks for 2, a crowd for the full 4.
    const float pull = std::max(crowded() ? 1.0f : 0.0f, CamPlayerLengthXZ(target.extra_motion));
    xAccelMove(dist_extend, dist_extend_vel, kCamPlayerZoomAccel, dt, pull * kCamPlayerZoomOut, kCamPlayerZoomVmax);
    rest_dist = zone.dist + dist_extend;
    xAccelMove(result.dist, rest_dist_vel, kCamPlayerRestoreDistAccel, dt, rest_dist, blend_speed.rest_dist);
}

void zCamPlayer::update_losbar() {
    losbar.begin_update(result.origin);
    losbar.precollide();
    losbar.stern_loc = result.loc;
    // Nothing moves the bar, so the camera keeps its goal.
    was_colliding = losbar.collide_pivot();
    // Last frame's values are saved before the bar's new ones replace them.
    last_losbar_loc = losbar_loc;
    last_losbar_rail_yoffset = losbar_rail_yoffset;
    losbar_loc = losbar.pivot();
    losbar_rail_yoffset = losbar.rail_yoffset;
}

void zCamPlayer::update_input_theta(float dt) {
    const float stick = std::fabs(analog.x) > kCamPlayerStickDead ? analog.x : 0.0f;
    pc_interp1d(input.vel_theta, stick * kCamPlayerThetaRate, dt, blend_vel.input_theta);
    speed_input_theta = std::fabs(input.vel_theta);
    result.theta = xAngleWrap(result.theta + input.vel_theta * dt);
    update_secondary_clamping();
}

void zCamPlayer::update_secondary_clamping() {
    if (!mSecondary.ent && mSecondary.radius <= 0.0f) return;
    const xVec3 s = mSecondary.ent && mSecondary.ent->frame ? mSecondary.ent->frame->mat.pos : mSecondary.position;
    const xVec3 through = xVec3Difference(target.loc, s);
    // A player standing on the secondary gives no direction to clamp against.
    if (CamPlayerLengthXZ(through) < 0.001f) return;
    // The camera stays on the far side of the player from the secondary, so both lie ahead of it.
    const float away = xatan2(through.x, through.z);
    // A margin of 30 degrees leaves 60 to either side of `away`; a camera 100 degrees off is set
    // to 60 on the same side.
    const float limit = 0.5f * kPi - mSecondary.margin_angle;
    const float off = xDangleClamp(result.theta - away);
    if (std::fabs(off) > limit) result.theta = xAngleWrap(away + std::copysign(limit, off));
}

// `delay_start` is negative while unarmed, positive while counting down and 0 while swinging.
// Slowing down or using the stick disarms it, so the next swing waits for a new random delay.
void zCamPlayer::update_aggression(float dt) {
    const float speed = CamPlayerLengthXZ(target.vel);
    if (speed < kCamPlayerWalkSpeed || std::fabs(analog.x) > kCamPlayerStickDead) {
        aggression.delay_start = -1.0f;
        aggression.theta_vel = 0.0f;
        return;
    }
    if (aggression.delay_start < 0.0f) aggression.delay_start = kCamPlayerAggressionDelay + xrand_GenRandFloat();
    // Stopping at exactly 0 matters: a negative value would draw a new delay on the next frame.
    aggression.delay_start = std::max(aggression.delay_start - dt, 0.0f);
    aggression.precollide_theta = result.theta;
    if (aggression.delay_start > 0.0f) return;
    // Behind the player is where it walks from.
    const float behind = xatan2(-target.vel.x, -target.vel.z);
    // The rate shrinks with the angle left, so the swing eases out: 1 radian off turns at 1.5
    // radians per second, 0.1 off at 0.15.
    aggression.theta_vel = kCamPlayerAggressionRate * xDangleClamp(behind - result.theta);
    result.theta = xAngleWrap(result.theta + aggression.theta_vel * dt);
}

void zCamPlayer::update_path(float dt) {
    result.loc = xCamPolarToCart(result);
    // `used` is read before and after subdividing, so pruning and smoothing start at the last old
    // node. It is read once more for smooth(), since pruning can change it, and distances are
    // refreshed before the path is traversed.
    const int from = path.used - 1;
    path.polar_subdivide(last_result, result);
    const int to = path.used - 1;
    path.prune(std::max(from, 0), to);
    path.smooth(std::max(from, 0), path.used - 1);
    path.refresh_dist();
    last_basis = basis;
    path.traverse(basis.loc, kCamPlayerPathScale, dt);
    basis.origin = result.origin;
    last_result = result;
}

void zCamPlayer::update_pitch(float dt) {
    look_loc = result.origin;
    // Measured from where the camera stands, not from its goal, so the view stays on the player
    // while the camera is still travelling.
    const xVec3 d = xVec3Difference(look_loc, basis.loc);
    look_pitch = xTrig::Atan2(d.y, CamPlayerLengthXZ(d));
    pitch_rest = zone.pitch_offset;
    if (dt > 0.0f) pc_interp1d(pitch_offset, pitch_rest, dt, blend_vel.pitch_rest);
    const float wanted = look_pitch + pitch_offset;
    // Looking down 60 degrees gives -50 here and leaves -10 in `pitch_clamp`; within the limits
    // the remainder is exactly 0, which update_matrix() tests for.
    result_pitch = std::clamp(wanted, kCamPlayerPitchMin, kCamPlayerPitchMax);
    pitch_clamp = wanted - result_pitch;
}

void zCamPlayer::update_matrix() {
    mat.pos = basis.loc;
    const xVec3 d = xVec3Difference(look_loc, basis.loc);
    if (pitch_offset == 0.0f && pitch_clamp == 0.0f) {
        const xVec3 back = xVec3Difference(basis.loc, look_loc);
        xMat3x3LookVec(&mat, &back);
    } else {
        // A pitch offset or clamp means the view no longer passes through `look_loc`, so the
        // matrix is built from angles: yaw toward the point, pitch negated, no roll.
        xMat3x3Euler(&mat, xatan2(d.x, d.z), -result_pitch, 0.0f);
    }
    // The quaternion and the collision copies are taken from the finished matrix, so they must
    // follow both branches.
    xQuatFromMat(&spatial.orient.quat, &mat);
    spatial.coord.cart = basis.loc;
    fov = defaultFOV;
    coll_mat = mat;
    coll_spatial = spatial;
}
