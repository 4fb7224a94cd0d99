/*
 * Computes the acceleration and velocity constraints for the ways an NPC can move: stopping,
 * standing, wandering, fleeing, going to a point, following a player or path, jumping and
 * floating. The controls that blend several terms reset their accumulator, offer it the terms in a
 * fixed order with `maxAcc` as the budget, and hand out the sum. Jumping and floating write the
 * acceleration directly, while stopping and a finished path act on the integrated velocity
 * instead. `Enter` has to run before a control is used, because it prepares state that later calls
 * read, such as the destination on the wall net and the jump's `jumped` flag.
 */
#include "Engine/Game/zNPCSteeringControls.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteeringFollowPlayerClosestHitCollector.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zSteeringPath.h"

#include <cmath>

namespace {
constexpr float kControlEpsilon = 0.00001f;

// `term` is a reference on purpose: callers fill it in the call that yields `has`, and it is read
// only after all arguments are evaluated. A copy could be taken before that call. When `has` is
// false the term may still hold an earlier value and is ignored.
void AddTerm(zNPCSteeringAccumulator& accum, float max, bool has, const zNPCSteeringVec& term) {
    if (has) accum.Accumulate(max, &term);
}
} // namespace

// A wish without horizontal speed makes Brake return false, so a stopping NPC can still fall.
bool zNPCSteeringStopControl::CalculateVelConstraints(const xVec3&, const xVec3& wantedVel, float dt, xVec3* out) {
    return Brake(wantedVel, dt, out);
}

// Replaces the whole velocity, height included, so this control also halts a fall, unlike the
// braking one.
bool zNPCSteeringNoMoveControl::CalculateVelConstraints(const xVec3&, const xVec3&, float, xVec3* out) {
    *out = {0.0f, 0.0f, 0.0f};
    return true;
}

void zNPCSteeringWanderControl::Enter(const zNPCSteeringControl*) { TakeMovementStyle(); }

// The walls are offered to the budget before the wandering, which is the optional part of the
// motion.
void zNPCSteeringWanderControl::CalculateAcc(xVec3* acc, float dt) {
    accAccum.Reset();
    zNPCSteeringVec term;
    AddTerm(accAccum, maxAcc, GetWallAvoidanceAcc(npcEntity, wallNetPosition, &wallAvoidanceData, &term, dt), term);
    AddTerm(accAccum, maxAcc, GetWanderAcc(npcEntity, &wanderData, &term, dt), term);
    *acc = accAccum.curAccumulatedVec;
}

void zNPCSteeringFleeControl::Enter(const zNPCSteeringControl*) { TakeMovementStyle(); }

// Wants full speed straight away from the point, ignoring height. From a point at the origin, a
// body at (3, 1, 4) with a limit of 8 wants (4.8, 0, 6.4).
bool zNPCSteeringFleeControl::GetFleeAcc(zNPCSteeringVec* out, float dt) const {
    if (!fleeDestination.pDest) return false;
    const xVec3& point = *fleeDestination.pDest;
    xVec3 d = xVec3Difference(npcEntity->frame->mat.pos, point);
    d.y = 0.0f;
    const float squared = xVec3Dot(d, d);
    // Within 0.00001 of the point the difference stays unscaled, so the wanted velocity is close
    // to zero and no division by zero can happen.
    if (squared >= 1e-10f) d = xVec3Scaled(d, 1.0f / std::sqrt(squared));
    const zNPCSteeringVecLimiter limiter = accLimiter;
    return GetVelCorrectionAcc(xVec3Scaled(d, speedLimitXZ), point, &limiter, out, dt, true);
}

void zNPCSteeringFleeControl::CalculateAcc(xVec3* acc, float dt) {
    accAccum.Reset();
    zNPCSteeringVec term;
    AddTerm(accAccum, maxAcc, GetWallAvoidanceAcc(npcEntity, wallNetPosition, &wallAvoidanceData, &term, dt), term);
    AddTerm(accAccum, maxAcc, GetFleeAcc(&term, dt), term);
    AddTerm(accAccum, maxAcc, GetWanderAcc(npcEntity, &wanderData, &term, dt), term);
    *acc = accAccum.curAccumulatedVec;
}

float zNPCSteeringMoveToControl::BodyRadius() const { return std::fmax(npcEntity->npcBound.extent.x, npcEntity->npcBound.extent.z); }

// The destination is marked invalid first, so one left from an earlier use can't steer this one.
// It is set up on the net only when a destination, a net, a body and `useWallNet` are all there;
// otherwise the control heads for the raw point.
void zNPCSteeringMoveToControl::Enter(const zNPCSteeringControl*) {
    TakeMovementStyle();
    wallNetDestination.isValid = false;
    if (destination.pDest && steering && steering->wallNet && useWallNet && npcEntity)
        wallNetDestination.SetupPosition(*destination.pDest, steering->wallNet, BodyRadius());
}

// Needs a non-null `destination.pDest`, which both callers check first. The net destination is
// updated on each call, so a moving goal is followed, and the position moved by the net is
// preferred when there is one.
xVec3 zNPCSteeringMoveToControl::Target() {
    if (!wallNetDestination.isValid) return *destination.pDest;
    wallNetDestination.UpdatePosition(*destination.pDest, BodyRadius());
    return wallNetDestination.isWantedModified ? wallNetDestination.modifiedDestination.curPos : wallNetDestination.wantedDestination.curPos;
}

bool zNPCSteeringMoveToControl::GetSeekAcc(zNPCSteeringVec* out, float dt) {
    if (!destination.pDest) return false;
    const xVec3 target = Target();
    xVec3 wanted{};
    if (wallNetDestination.isValid) {
        // The target lies on the net, so the distance is measured from the body's position on the
        // net where it has one.
        const xVec3 from = wallNetPosition ? wallNetPosition->curPos : npcEntity->frame->mat.pos;
        xVec3 d = xVec3Difference(target, from);
        const float length = std::sqrt(xVec3Dot(d, d));
        d = length < kControlEpsilon ? xVec3{1.0f, 0.0f, 0.0f} : xVec3Scaled(d, 1.0f / length);
        wanted = xVec3Scaled(d, speedLimitXZ);
    } else {
        // Off the net the height is ignored, and a body already at the point gets no seek term.
        xVec3 d = xVec3Difference(*destination.pDest, npcEntity->frame->mat.pos);
        d.y = 0.0f;
        const float length = std::sqrt(xVec3Dot(d, d));
        if (length < kControlEpsilon) return false;
        wanted = xVec3Scaled(d, speedLimitXZ / length);
    }
    return GetVelCorrectionAcc(wanted, target, &accLimiter, out, dt, ignoreYComponent);
}

// Unlike seeking, the wanted speed comes from the PID controller, so it can change as the body
// nears the target.
bool zNPCSteeringMoveToControl::GetArriveAcc(zNPCSteeringVec* out, float dt) {
    if (!destination.pDest) return false;
    const xVec3 target = Target();
    const xVec3& pos = npcEntity->frame->mat.pos;
    xVec3 d = xVec3Difference(target, pos);
    const bool onNet = wallNetDestination.isValid;
    if (onNet || ignoreYComponent) d.y = 0.0f;
    // The tolerance is compared with a squared distance: a value of 0.25 means 0.5 units. Inside
    // it the wanted velocity is zero, which brakes the body actively instead of letting it coast.
    if (xVec3Dot(d, d) < arriveTolerance2) return GetVelCorrectionAcc({0.0f, 0.0f, 0.0f}, target, &accLimiter, out, dt, ignoreYComponent);
    xVec3 velocity{};
    pidController.Update(velocity, &target, &pos, dt);
    if (ignoreYComponent) velocity.y = 0.0f;
    if (onNet) {
        // Scales the controller's output down without changing its direction: a speed of 12 under
        // a limit of 8 is multiplied by 2/3.
        const float length = std::sqrt(xVec3Dot(velocity, velocity));
        if (length > speedLimitXZ) velocity = xVec3Scaled(velocity, speedLimitXZ / length);
    }
    return GetVelCorrectionAcc(velocity, target, &accLimiter, out, dt, ignoreYComponent);
}

// Avoidance of walls, objects and players is offered before the travel term, and wandering last.
// The destination goes along with object avoidance so that an obstacle at the goal isn't avoided.
void zNPCSteeringMoveToControl::CalculateAcc(xVec3* acc, float dt) {
    accAccum.Reset();
    zNPCSteeringVec term;
    AddTerm(accAccum, maxAcc, GetWallAvoidanceAcc(npcEntity, wallNetPosition, &wallAvoidanceData, &term, dt), term);
    AddTerm(accAccum, maxAcc, GetObjectAvoidanceAcc(npcEntity, &objectAvoidanceData, &term, dt, destination.pDest), term);
    AddTerm(accAccum, maxAcc, GetPlayerAvoidanceAcc(npcEntity, &playerAvoidanceData, &term, dt), term);
    AddTerm(accAccum, maxAcc, arriveToDest ? GetArriveAcc(&term, dt) : GetSeekAcc(&term, dt), term);
    AddTerm(accAccum, maxAcc, GetWanderAcc(npcEntity, &wanderData, &term, dt), term);
    *acc = accAccum.curAccumulatedVec;
}

void zNPCSteeringFollowPlayerControl::CalculateAcc(xVec3* acc, float dt) {
    accAccum.Reset();
    zNPCSteeringVec term;
    AddTerm(accAccum, maxAcc, GetWallAvoidanceAcc(npcEntity, wallNetPosition, &wallAvoidanceData, &term, dt), term);
    // No player avoidance is offered here, since it would push the NPC away from the player it
    // follows. Travel also comes before object avoidance, the reverse of the order in the move-to
    // control.
    AddTerm(accAccum, maxAcc, arriveToDest ? GetArriveAcc(&term, dt) : GetSeekAcc(&term, dt), term);
    AddTerm(accAccum, maxAcc, GetObjectAvoidanceAcc(&followAvoidanceData, &term, dt), term);
    AddTerm(accAccum, maxAcc, GetWanderAcc(npcEntity, &wanderData, &term, dt), term);
    *acc = accAccum.curAccumulatedVec;
}

// Probes a cylinder along the velocity and, when something is in the way, pushes sideways to the
// side on which the player is.
bool zNPCSteeringFollowPlayerControl::GetObjectAvoidanceAcc(zFollowPlayerAvoidanceData* data, zNPCSteeringVec* out, float) {
    const xVec3& vel = npcEntity->frame->vel;
    const float speed = std::sqrt(xVec3Dot(vel, vel));
    // The velocity gives the probe its direction, so a body at rest has nothing to probe.
    if (!data->enabled || speed < kControlEpsilon) return false;
    const xVec3 d = xVec3Scaled(vel, 1.0f / speed);
    const float length = data->avoidanceTime * speed + data->avoidanceMinDist;
    xVec3 k{};
    npcEntity->GetAABBCenter(k);
    xVec3 side{d.z, 0.0f, -d.x}; // unit Y x D
    // For vertical motion the first cross product vanishes. A direction of (0, -1, 0) then gives a
    // side of (1, 0, 0).
    if (xVec3Dot(side, side) < kControlEpsilon) side = {-d.y, d.x, 0.0f}; // unit Z x D
    side = xVec3UnitOrSelf(side);
    const xVec3 end = xVec3Sum(k, xVec3Scaled(d, length));
    zNPCSteeringFollowPlayerClosestHitCollector collector(npcEntity, player);
    PhysicsKit::PhysicsShape* shape =
        PhysicsKit::PhysicsShape::createCylinder(PhysicsKit::Vec3{k.x, k.y, k.z}, PhysicsKit::Vec3{end.x, end.y, end.z}, data->avoidanceSphereRad);
    if (!shape) return false;
    {
        // The inner scope ends the collidable's life before the shape it uses is released.
        PhysicsKit::PhysicsCollidable cylinder(shape, PhysicsKit::Transform{}, 0);
        if (PhysicsKit::PhysicsWorld* world = xHavok_GetWorld()) world->getClosestPoints(cylinder, 0.0f, collector);
    }
    // Gives up the reference from the shape's creation, ahead of the returns below so that none of
    // them leaks it.
    shape->removeReference();
    if (!collector.hasHit || !player) return false;
    const xVec3 h{collector.hit.position.x, collector.hit.position.y, collector.hit.position.z};
    // The distance to the hit measured along the motion; a hit beside or behind the centre isn't
    // in the way.
    const float a = xVec3Dot(d, xVec3Difference(h, k));
    if (a <= kControlEpsilon) return false;
    const xVec3 playerPos = player->frame ? player->frame->mat.pos : player->Position();
    // Keeps only the sideways part of the player's offset. With a side of +X and a player 3 units
    // towards -X, the push is (-1, 0, 0).
    const xVec3 push = xVec3UnitOrSelf(xVec3Scaled(side, xVec3Dot(side, xVec3Difference(playerPos, k))));
    // Nearer hits push harder, up to the cap. With a maximum of 10, a minimum of 2 and a length of
    // 4, a hit at 1 gives 9.5, one at 0.5 is cut from 10.75 to 10, and one at 4 gives 2.
    const float magnitude = std::fmin(data->avoidanceMaxAcc, (1.0f - a / length) * data->avoidanceMaxAcc + data->avoidanceMinAcc);
    const xVec3 result = xVec3Scaled(push, magnitude);
    if (xVec3Dot(result, result) > kControlEpsilon) out->Set(result);
    return true;
}

void zNPCSteeringJumpControl::Enter(const zNPCSteeringControl*) {
    TakeMovementStyle();
    // Arms the control again; without this a reused control would never launch a second time.
    jumped = false;
}

void zNPCSteeringJumpControl::GetJumpVelFromHeight(xVec3& out, const xVec3& start, const xVec3& dest) const {
    const float g = steering ? steering->gravity : 19.6f;
    const xVec3 d = xVec3Difference(dest, start);
    // The arc peaks `apexHeight` above the higher of the two ends. With an apex of 2, a target 1
    // higher gives a rise of 3 and a fall of 2, and a target 1 lower gives 2 and 3.
    const float rise = d.y > 0.0f ? d.y + apexHeight : apexHeight;
    const float fall = d.y > 0.0f ? apexHeight : apexHeight - d.y;
    // The time to fall a height h is sqrt(2h / g), and rising takes as long. On level ground with
    // a gravity of 19.6 and an apex of 2.45, both halves last 0.5, so the launch speed is 9.8 and
    // a distance of 6 needs a horizontal speed of 6.
    const float t1 = std::sqrt(2.0f * rise / g);
    const float t2 = std::sqrt(2.0f * fall / g);
    const float t = t1 + t2;
    out = {t > 0.0f ? d.x / t : 0.0f, std::fmin(t1 * g, maxLaunchVelY), t > 0.0f ? d.z / t : 0.0f};
}

void zNPCSteeringJumpControl::CalculateAcc(xVec3* acc, float dt) {
    // With a dt of zero the jump is left pending rather than marked as done, because the
    // acceleration below divides by dt.
    if (jumped || !npcEntity || dt <= 0.0f) return;
    const xVec3 start = npcEntity->frame->mat.pos;
    // Without a destination the body jumps on the spot.
    const xVec3 dest = destination.pDest ? *destination.pDest : start;
    xVec3 velocity{};
    if (useHeight) {
        GetJumpVelFromHeight(velocity, start, dest);
    } else {
        const float g = steering ? steering->gravity : 19.6f;
        const xVec3 d = xVec3Difference(dest, start);
        const float length = std::sqrt(d.x * d.x + d.z * d.z);
        // The flight time follows from the horizontal speed, and the launch speed upwards is d.y /
        // t + g * t / 2. A level distance of 8 at a speed of 8 takes 1, which at a gravity of 19.6
        // needs 9.8.
        const float t = launchVelXZ > 0.0f ? length / launchVelXZ : 0.0f;
        // Without horizontal distance (or speed) there is no flight time: straight up, capped.
        velocity = t > 0.0f ? xVec3{d.x / t, std::fmin(d.y / t + 0.5f * g * t, maxLaunchVelY), d.z / t} : xVec3{0.0f, maxLaunchVelY, 0.0f};
    }
    *acc = xVec3Scaled(xVec3Difference(velocity, npcEntity->frame->vel), 1.0f / dt);
    // The launch is a single push sized to reach the wanted velocity within one step. Later calls
    // leave the acceleration alone so that the flight isn't disturbed.
    jumped = true;
}

zNPCSteeringFollowPathControl::zNPCSteeringFollowPathControl() {
    maxAcc = 16.0f;
    accLimiter.limitV = {16.0f, 16.0f, 16.0f};
    accLimiter.isSphere = 1;
    wanderData.prevWanderDir = {0.0f, 0.0f, 1.0f};
    wanderData.wanderAcc = 5.0f;
    wanderData.wanderFOV = 0.5f;
    wanderData.wanderJitterPerSec = 10.0f;
    wanderData.ignoreY = true;
    // Wandering is tuned above but off until a behaviour sets this flag.
    wanderData.enabled = false;
}

void zNPCSteeringFollowPathControl::Enter(const zNPCSteeringControl*) { TakeMovementStyle(); }

// Steers at a point further along the path rather than the nearest one, so the body moves along
// the path while returning to it. `path` must not be null, which CalculateAcc checks.
bool zNPCSteeringFollowPathControl::GetSeekAcc(zNPCSteeringVec* out, float dt) {
    const xVec3 pos = npcEntity->frame->mat.pos;
    xVec3 future{};
    path->GetFuturePointOnPath(future, pos, kLookAhead);
    const xVec3 d = xVec3Difference(future, pos);
    const float squared = xVec3Dot(d, d);
    if (squared < 1e-10f) return false;
    const float length = std::sqrt(squared);
    if (length < kControlEpsilon) return false;
    return GetVelCorrectionAcc(xVec3Scaled(d, speedLimitXZ / length), future, &accLimiter, out, dt, ignoreYComponent);
}

void zNPCSteeringFollowPathControl::CalculateAcc(xVec3* acc, float dt) {
    accAccum.Reset();
    // Without a path or at its end the acceleration is zero, and CalculateVelConstraints takes
    // over by braking.
    if (path && !path->IsPathEnd()) {
        zNPCSteeringVec term;
        // Tests a point ahead along the facing, so the correction starts before the body itself
        // leaves the path. While that point is inside, no seek term is added.
        const xVec3 probe = xVec3Sum(npcEntity->frame->mat.pos, npcEntity->frame->mat.at);
        if (path->IsPointOutsidePath(probe)) AddTerm(accAccum, maxAcc, GetSeekAcc(&term, dt), term);
        // A path without width leaves no room to wander.
        if (std::fabs(path->halfWidth) > kControlEpsilon) AddTerm(accAccum, maxAcc, GetWanderAcc(npcEntity, &wanderData, &term, dt), term);
    }
    *acc = accAccum.curAccumulatedVec;
}

bool zNPCSteeringFollowPathControl::CalculateVelConstraints(const xVec3&, const xVec3& wantedVel, float dt, xVec3* out) {
    // False keeps the integrated velocity for as long as there is path left to follow.
    if (path && !path->IsPathEnd()) return false;
    return Brake(wantedVel, dt, out);
}

// Floating needs the vertical axis: the height counts in the steering, and gravity mustn't pull
// the body down.
void zNPCSteeringFloatControl::Enter(const zNPCSteeringControl*) {
    ignoreYComponent = false;
    gravityEnabled = false;
}

void zNPCSteeringFloatControl::CalculateAcc(xVec3* acc, float dt) { *acc = xVec3Scaled(floatAcc, dt); }
