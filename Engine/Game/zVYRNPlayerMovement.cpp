// A game-level player's movement step: external velocities, slope gravity held by static friction,
// dynamic friction that removes only the speed above the frame's cap, the acceleration law and the
// surface queries.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Schema/LogicRecords.h"

#include <cmath>

namespace {

// A floor whose normal's vertical part is below this is a wall: nothing is removed along it.
constexpr float kWallNormalY = 0.01f;
// A floor this close to level has no downhill pull.
constexpr float kLevelFloor = 0.999f;
// A previous velocity of this squared length or less is standing still.
constexpr float kStillSq = 0.00001f;
// Animation-state user flag: no air drag in this state.
constexpr uint32_t kAnimUserNoAirDrag = 0x40;

// The surface record behind an entity's surface handle.
const Zozu::SurfaceGamePlay* SurfaceRecord(const SurfaceGamePlay* s) { return reinterpret_cast<const Zozu::SurfaceGamePlay*>(s); }

} // namespace

bool zVYRNPlayer::StandsOnFloor() const { return (zPlayerFlags & kPlayerFlagGroundSupport) != 0; }

float zVYRNPlayer::SurfaceFriction() const {
    // A negative friction would accelerate the player: it counts as none.
    return pSurface ? std::fmax(SurfaceRecord(pSurface)->Friction.Get(), 0.0f) : 1.0f;
}

bool zVYRNPlayer::SurfaceSticky() const { return pSurface && SurfaceRecord(pSurface)->Sticky != 0; }

xVec3 zVYRNPlayer::ControlNormal() const { return StandsOnFloor() ? floor_normal : xVec3{0.0f, 1.0f, 0.0f}; }

void zVYRNPlayer::GetSurfaceRelativeInput(xVec3& vector, const xVec3& normal) const {
    const xVec3 n = StandsOnFloor() ? normal : xVec3{0.0f, 1.0f, 0.0f};
    if (std::fabs(n.y) < kWallNormalY) return;
    vector = xVec3Difference(vector, xVec3Scaled(n, xVec3Dot(vector, n)));
}

bool zVYRNPlayer::IsOnSlipperySurface(float maxFallTime) const {
    return fallingTime < maxFallTime && SurfaceFriction() < 1.0f;
}

bool zVYRNPlayer::IsOnStickySurface(float maxFallTime) const { return fallingTime < maxFallTime && SurfaceSticky(); }

void zVYRNPlayer::ApplyInputAcceleration(float cap, float dt) {
    if (!frame) return;
    const xVec3 n = ControlNormal();
    const xVec3 v = frame->vel;
    const xVec3 tangential = std::fabs(n.y) >= kWallNormalY ? xVec3Difference(v, xVec3Scaled(n, xVec3Dot(v, n))) : v;
    const xVec3 normal = xVec3Difference(v, tangential);
    xVec3 next = xVec3Sum(tangential, xVec3Scaled(inputAcceleration, dt));
    const float capSq = cap * cap;
    if (tangential.length2() > capSq) {
        // Already faster than the cap: the player keeps its speed and can only steer, except in a
        // chase, which holds it to the cap.
        next = xVec3Scaled(xVec3UnitOrSelf(next), inChase ? cap : tangential.length());
    } else if (next.length2() > capSq) {
        next = xVec3Scaled(xVec3UnitOrSelf(next), cap);
    }
    frame->vel = xVec3Sum(next, normal);
}

void zVYRNPlayer::HandleMovement(xScene* scene, float dt, xEntFrame* moveFrame) {
    if (!moveFrame) return;
    if (!cheatMode) {
        ApplyAccumulatedExternalAcceleration(dt);
        ApplyAccumulatedExternalVelocity();
        ApplyAccumulatedExternalMomentumlessVelocity();
        moveFrame->vel = xVec3Sum(moveFrame->vel, accumulatedPushVelocity);
        accumulatedPushVelocity = {0.0f, 0.0f, 0.0f};
    }
    float friction;
    if (StandsOnFloor()) friction = SurfaceFriction();
    else friction = (CurrentStateFlags() & kAnimUserNoAirDrag) ? 0.0f : airDragDecelerationFactor;
    ApplyGravity(moveFrame->vel, floor_normal, friction, dt);
    ApplyDynamicFriction(moveFrame->vel, maxSpeed, friction, dt);
    zCommonPlayer::HandleMovement(scene, dt, moveFrame);
}

void zVYRNPlayer::ApplyGravity(xVec3& velocity, const xVec3& n, float friction, float dt) {
    if ((zPlayerFlags & kPlayerFlagNoSlopeGravity) || !StandsOnFloor() || std::fabs(n.y) > kLevelFloor) return;
    const xVec3 up{0.0f, 1.0f, 0.0f};
    xVec3 across{};
    across.cross(n, up);
    across = xVec3UnitOrSelf(across);
    xVec3 downhill{};
    downhill.cross(n, across);
    downhill = xVec3UnitOrSelf(downhill);
    const float gravity = globals.sceneCur ? globals.sceneCur->gravity : 0.0f;
    const float pull = gravity * downhill.y * dt;
    xVec3 dv = xVec3Scaled(downhill, pull);
    const bool wasStill = frame && frame->oldvel.length2() <= kStillSq;
    if (wasStill && (zPlayerFlags & kPlayerFlagWalkable)) {
        const float hold = staticFrictionDeceleration * friction * dt * std::fabs(n.y);
        dv = hold > pull ? xVec3{0.0f, 0.0f, 0.0f} : xVec3Scaled(dv, 1.0f - hold);
    }
    velocity = xVec3Sum(velocity, dv);
}

void zVYRNPlayer::ApplyDynamicFriction(xVec3& velocity, float cap, float friction, float dt) {
    if (frame && frame->oldvel.length2() <= kStillSq) return;
    if (StandsOnFloor() && !(zPlayerFlags & kPlayerFlagWalkable)) return;
    const float speedSq = velocity.length2();
    if (speedSq <= cap * cap + kStillSq) return;
    const float speedNow = std::sqrt(speedSq);
    const float ny = StandsOnFloor() ? floor_normal.y : 1.0f;
    float k = dynamicFrictionDeceleration * friction * dt * std::fabs(ny);
    if (speedNow - k < cap) k = speedNow - cap;
    xVec3 dv = xVec3Scaled(velocity, -k / speedNow);
    if (!StandsOnFloor()) dv.y = 0.0f;
    velocity = xVec3Sum(velocity, dv);
}
