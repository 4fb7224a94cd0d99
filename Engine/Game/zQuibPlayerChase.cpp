// The bird in a chase: it runs into the screen on its own at half stick, turns to the camera's
// forward and the stick only steers it sideways; the speed cap follows the surface and recovers
// after a stumble, and good positions are kept only where it stands on the level's world mesh.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokCollectors.h"
#include "Engine/Game/xBSP.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsQuery.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/World/xOGModel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kChaseTinySq = 1e-10f;
constexpr float kChaseTurnDoneSq = 1e-5f;
constexpr float kChaseFrictionZero = 1e-5f;
// The low four user-flag bits of a jump state; the flags that hold the stick and the facing.
constexpr uint32_t kChaseJumpClass = 4;
constexpr uint32_t kChaseNoControl = 0x80;
constexpr uint32_t kChaseKeepFacing = 0x20;
// The run's speed class.
constexpr int kChaseRunClass = 2;
// On a slippery surface the acceleration is at least this, and this much per unit of friction.
constexpr float kChaseSlipperyMinAccel = 5.0f, kChaseSlipperyAccelPerFriction = 10.0f;
// The cap recovers at half the stumble penalty's rate.
constexpr float kChaseRecoveryFactor = 0.5f;
// Good positions: checked once a second with a sphere of this radius.
constexpr float kChaseGoodPosInterval = 1.0f;
constexpr float kChaseGoodPosProbeRadius = 0.4f;

xVec3 ChaseUnit(const xVec3& v) { return v.length2() >= kChaseTinySq ? xVec3Scaled(v, 1.0f / std::sqrt(v.length2())) : v; }

const xAnimSingle* ChaseLayer(const zPlayer& bird) {
    const xAnimPlay* play = bird.ogModel ? bird.ogModel->Anim : nullptr;
    return play && play->NumSingle > 0 ? play->Single : nullptr;
}

// A direction on the ground plane, unit length; `fallback` when it has none there.
xVec3 ChaseFlat(const xVec3& v, const xVec3& fallback) {
    const xVec3 f{v.x, 0.0f, v.z};
    return f.length2() < kChaseTinySq ? fallback : xVec3Scaled(f, 1.0f / std::sqrt(f.length2()));
}

bool IsWorldMesh(const void* object) { return object && xBaseIsA(static_cast<const xBase*>(object), kBSPTypeIndex); }

} // namespace

// The game-level camera-relative input holds its last direction while the stick stays within a
// quarter turn of its last offset. Every chase offset has the same forward half stick, so through
// that hold the bird would never steer: the chase maps its offsets on the camera's axes directly.
xVec3 zQuibPlayer::ChaseCameraRelative(float x, float y) const {
    if (IsAI()) return ChaseUnit({-x, 0.0f, y});
    const zCam* camera = zViewportGetCamera(viewportIndex);
    const xVec3 right = camera ? camera->zCamGetMatrix()->right : xVec3{1.0f, 0.0f, 0.0f};
    const xVec3 at = camera ? camera->zCamGetMatrix()->at : xVec3{0.0f, 0.0f, 1.0f};
    const xVec3 r = ChaseFlat({-right.x, 0.0f, -right.z}, {0.0f, 0.0f, 1.0f});
    const xVec3 a = ChaseFlat(at, {1.0f, 0.0f, 0.0f});
    return ChaseUnit({x * r.x + y * a.x, 0.0f, x * r.z + y * a.z});
}

void zQuibPlayer::DefaultMove(xScene* scene, float dt, xEntFrame* moveFrame) {
    if (!inChase) {
        zVYRNAnimalPlayer::DefaultMove(scene, dt, moveFrame);
        return;
    }
    const xVec2 stick = playerInput ? playerInput->GetStickOffset(0, zPlayerInputNS::PADTYPE_GAME) : xVec2{0.0f, 0.0f};
    const xAnimState* state = CurrentAnimState();
    const uint32_t flags = state ? state->UserFlags : 0;
    if (IsDead() || ledge.state != LedgeState_None || (flags & kChaseNoControl)) speed = 0;
    else AbsControl(stick.x, kChaseForwardInput, dt);
    HandleMovement(scene, dt, moveFrame);
}

void zQuibPlayer::AbsControl(float x, float y, float dt) {
    if (inChase) ChaseRelativeControl(x, kChaseForwardInput, dt);
    else zVYRNAnimalPlayer::AbsControl(x, y, dt);
}

float zQuibPlayer::ChaseSideInput(float x) const {
    const float sign = x < 0.0f ? -1.0f : 1.0f;
    return sign * (1.0f - std::exp2(-8.0f * std::fabs(x))) * chaseSideMoveFactor;
}

float zQuibPlayer::ChaseSpeedCap(float friction, bool sticky, uint32_t stateFlags) const {
    float cap = (stateFlags & 0xF) == kChaseJumpClass ? chaseJumpSpeed : curChaseMaxSpeed;
    if (friction < 1.0f) cap = std::fabs(friction) <= kChaseFrictionZero ? 2.0f * cap : std::min(2.0f * cap, cap / friction);
    if (sticky) cap = kChaseStickySpeed;
    return cap;
}

void zQuibPlayer::ChaseRelativeControl(float x, float y, float dt) {
    if (!frame || (IsDead() && !cheatMode)) return;
    zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
    if (controlOff != 0 && !IsAI()) return;
    if (curChaseMaxSpeed < chaseRunSpeed)
        curChaseMaxSpeed = std::min(curChaseMaxSpeed + dt * chaseStumblePenaltyPercent * chaseRunSpeed * kChaseRecoveryFactor, chaseRunSpeed);
    const xVec3 direction = ChaseCameraRelative(ChaseSideInput(x), y);
    const float magnitude = playerInput ? playerInput->GetStickMag(0, zPlayerInputNS::PADTYPE_GAME) : 0.0f;
    UpdateStickFlick(magnitude, dt);
    if (cheatMode) CheatControl(magnitude, direction, dt);
    else if (bodyOfWater) SwimControl(magnitude, direction.x, direction.z, dt);
    else if (sinkingSurface) SinkingSurfaceControl(magnitude, direction, dt);
    else ChaseControl(1.0f, direction, dt, chaseTurnRate);
}

void zQuibPlayer::ChaseControl(float magnitude, const xVec3& direction, float dt, float chaseTurn) {
    const xAnimSingle* layer = ChaseLayer(*this);
    const uint32_t F = layer && layer->State ? layer->State->UserFlags : 0;
    const uint32_t B = layer && layer->Blend && layer->Blend->State ? layer->Blend->State->UserFlags : 0;
    const bool grounded = StandsOnFloor();
    const float friction = grounded ? SurfaceFriction() : 1.0f;
    const float cap = ChaseSpeedCap(friction, grounded && SurfaceSticky(), F) * magnitude;
    speed = kChaseRunClass;
    if (!((F | B) & kChaseKeepFacing)) lookAtTarget = ChaseCameraRelative(0.0f, kChaseForwardInput);
    xVec3 d = direction;
    if (grounded) {
        GetSurfaceRelativeInput(d, floor_normal);
        d = ChaseUnit(d);
    }
    float accel = chaseMaxInputAccel * magnitude;
    if (friction < 1.0f) accel = std::max(kChaseSlipperyMinAccel, kChaseSlipperyAccelPerFriction * friction) * magnitude;
    inputAcceleration = xVec3Scaled(d, accel);
    ApplyInputAcceleration(cap, dt);
    if (lookAtTarget.length2() > kChaseTurnDoneSq && xEntTurnToFace(this, &lookAtTarget, chaseTurn, dt)) ClearLookAtTarget();
    // The movement step pulls along the slope and brakes above this cap once a frame.
    maxSpeed = cap;
    ChaseGoodPosUpdate(dt);
}

void zQuibPlayer::ChaseGoodPosUpdate(float dt) {
    lastGoodPosTimeCheck -= dt;
    if (lastGoodPosTimeCheck > 0.0f || goodPosSubtraction || !frame) return;
    if (lastGoodPosStored >= 0) lastGoodPosTimeCheck = kChaseGoodPosInterval;
    // A position is good only where the bird both stands on and touches the world mesh.
    const bool onWorldMesh = floor_object.type == FLOOR_XENT && (goodPosAddition || IsWorldMesh(floor_object.pointer));
    const PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    if (!onWorldMesh || !world) return;
    PhysicsKit::PhysicsShape* sphere = PhysicsKit::PhysicsShape::createSphere(kChaseGoodPosProbeRadius);
    if (!sphere) return;
    PhysicsKit::Transform placement;
    placement.translation = {frame->mat.pos.x, frame->mat.pos.y, frame->mat.pos.z};
    const PhysicsKit::PhysicsCollidable probe(sphere, placement, PhysicsKit::PhysicsFilter::calcFilterInfo(ePlayerLayer));
    sphere->removeReference();
    if (!probe.valid()) return;
    PhysicsKit::AllCdBodyPairCollector touching;
    world->getPenetrations(probe, touching);
    for (int i = 0; i < touching.pairCount(); ++i) {
        const PhysicsKit::AllCdBodyPairCollector::Pair& pair = touching.pair(i);
        const PhysicsKit::PhysicsWorldObject* owner = xHavok_OwnerOf(pair.a == &probe ? pair.b : pair.a);
        const bool meshBody = owner && IsWorldMesh(reinterpret_cast<const xBase*>(owner->userData()));
        if (meshBody || goodPosAddition) StoreChaseGoodPos(frame->mat.pos);
    }
}

void zQuibPlayer::StoreChaseGoodPos(const xVec3& at) {
    if (lastGoodPosStored < 0) {
        GoodPosFill(at);
        lastGoodPosStored = 0;
        return;
    }
    lastGoodPosStored = static_cast<int8_t>((lastGoodPosStored + 1) % kGoodPosCount);
    lastGoodPos[lastGoodPosStored] = at;
}
