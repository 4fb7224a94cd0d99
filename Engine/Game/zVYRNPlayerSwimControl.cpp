// How a player in a water volume moves: it sinks unless held up, swims under a speed cap of its
// own, is spun by whirlpools, and counts as in the water while a trigger of the volume holds it. The
// old man cannot swim: he drifts toward the water's middle until the dog, his companion, comes close
// enough to take him, then is towed into his place behind the dog and held there.
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zSwim.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace {

// Units a second a swimmer sinks.
constexpr float kSwimSinkSpeed = 1.1f;
// The swim's speed cap at a full stick, and its factor while the fast state plays.
constexpr float kSwimCap = 3.0f, kSwimFastCapFactor = 1.5f;
// The state flags the swim reads off the model: a turn (or end) phase, the fast state, the grab.
constexpr uint32_t kSwimTurnPhase = 0x4000;
constexpr uint32_t kSwimFastState = 0x10000;
constexpr uint32_t kSwimGrabState = 0x20000;
// The old man drifts toward the water's middle at this speed; nearer than this he just goes along x.
constexpr float kSwimDriftSpeed = 1.5f;
constexpr float kSwimDriftNearSq = 1e-7f;
// While the dog tows him in, its proxy passes through him; each axis of his closes this fast.
constexpr int kSwimTowLayer = 0x11;
constexpr float kSwimTowStep = 5.0f;
// His freedom once the tow has brought him in.
constexpr float kSwimHeldFreedom = 0.5f;
// His offset from the dog settles to its length at this rate, to within the tolerance.
constexpr float kSwimOffsetRate = 1.5f, kSwimOffsetTolerance = 0.01f;
// Held by the dog he closes on his place this fast per axis and turns with the dog this fast.
constexpr float kSwimHeldStep = 10.0f;
constexpr float kSwimHeldTurnRate = 10.0f;
// The time a swimmer in the water keeps counting as in it.
constexpr float kSwimContact = 0.2f;
// lastAngle through a turn phase: a jump of the stick's z marks it; pushed forward after a mark,
// the swim may release forward.
constexpr float kSwimAngleJump = 0.2f, kSwimAngleUnmarked = -2.0f, kSwimAngleMarked = -1.0f;
constexpr float kSwimAngleMark = -10.0f, kSwimAngleForward = 0.8f, kSwimAngleRelease = 10.0f;
constexpr float kSwimTinySq = 1e-10f;

// The player's facing on the water, or +z when it faces straight up or down.
xVec3 SwimFacing(const zVYRNPlayer* p) {
    const xVec3& at = p->frame->mat.at;
    const xVec3 flat{at.x, 0.0f, at.z};
    return flat.length2() < kSwimTinySq ? xVec3{0.0f, 0.0f, 1.0f} : xVec3Scaled(flat, 1.0f / flat.length());
}

// The offset in the player's frame, turned by its yaw (the facing is (sin yaw, 0, cos yaw)).
xVec3 SwimTurnedByYaw(const zVYRNPlayer* p, const xVec3& offset) {
    const xVec3 f = SwimFacing(p);
    return {offset.x * f.z + offset.z * f.x, offset.y, offset.z * f.z - offset.x * f.x};
}

// The old man's place behind the dog.
xVec3 SwimPlaceBehind(const zVYRNPlayer* dog, const zOsricPlayer* oldMan) {
    return xVec3Difference(dog->frame->mat.pos, SwimTurnedByYaw(dog, oldMan->dogSet));
}

// Each axis of `at` moves toward the target by at most `step`.
void SwimCloseOn(xVec3& at, const xVec3& target, float step) {
    for (float xVec3::*axis : {&xVec3::x, &xVec3::y, &xVec3::z}) {
        const float d = target.*axis - at.*axis;
        at.*axis += std::fabs(d) <= step ? d : (d > 0.0f ? step : -step);
    }
}

// The old man the dog tows, or null; the dog registers its tow in zOsricPlayer::dogOperations.
zOsricPlayer* SwimTowedOldMan(zVYRNPlayer* dog) {
    const zOsricPlayer::DogOperations& ops = zOsricPlayer::dogOperations;
    zPlayer* towed = ops.deadWeight ? ops.deadWeight(dog) : nullptr;
    return towed && towed->eName == PLAYER_OSRIC && towed->frame ? static_cast<zOsricPlayer*>(towed) : nullptr;
}

// The current state, or the one blending into it, keeps its own facing.
bool SwimStateKeepsFacing(const zPlayer* p) {
    if (!p->ogModel || !p->ogModel->Anim || p->ogModel->Anim->NumSingle == 0) return false;
    const xAnimSingle& single = p->ogModel->Anim->Single[0];
    const xAnimState* blending = single.Blend ? single.Blend->State : nullptr;
    for (const xAnimState* state : {static_cast<const xAnimState*>(single.State), blending})
        if (state && (state->UserFlags & kAnimUserNoStickTurn)) return true;
    return false;
}

// The old man cannot swim: left free he drifts toward the water's middle, and that is his direction;
// out of freedom, held or grabbing he stays still. Whether he sinks: not while still, unless the dog
// has just let him go.
bool SwimOldManDrifts(zOsricPlayer* oldMan, const zSwim& water, uint32_t stateFlags, xVec3& direction) {
    xEntFrame* frame = oldMan->frame;
    if (oldMan->freedomInWaterTime <= 0.0f || oldMan->guideDog || (stateFlags & kSwimGrabState)) {
        frame->vel = {0.0f, 0.0f, 0.0f};
        direction = {0.0f, 0.0f, 0.0f};
        return oldMan->boskAttachWait > 0.0f;
    }
    xVec3 to{water.targetForOsric.x - frame->mat.pos.x, 0.0f, water.targetForOsric.y - frame->mat.pos.z};
    const float length = to.length();
    to = length < std::sqrt(kSwimDriftNearSq) ? xVec3{1.0f, 0.0f, 0.0f} : xVec3Scaled(to, 1.0f / length);
    frame->vel = xVec3Scaled(to, kSwimDriftSpeed);
    direction = to;
    return true;
}

// The dog stays still in a turn phase and while the old man it tows is still being brought in.
bool SwimDogHeldStill(zVYRNPlayer* dog, uint32_t stateFlags) {
    const zOsricPlayer* towed = SwimTowedOldMan(dog);
    return (stateFlags & kSwimTurnPhase) || (towed && towed->freedomInWaterTime > 0.0f);
}

// While the old man's freedom lasts the dog, passing through him, draws him into his place behind
// it; then it meets the players again and he is ready to be held.
void SwimDogTowsIn(zVYRNPlayer* dog, float dt) {
    zOsricPlayer* oldMan = SwimTowedOldMan(dog);
    if (!oldMan || oldMan->readyToAttachToBosk) return;
    if (oldMan->freedomInWaterTime > 0.0f) {
        dog->SetProxyLayer(kSwimTowLayer);
        SwimCloseOn(oldMan->frame->mat.pos, SwimPlaceBehind(dog, oldMan), kSwimTowStep * dt);
        return;
    }
    dog->SetProxyLayer(ePlayerLayer);
    oldMan->freedomInWaterTime = kSwimHeldFreedom;
    oldMan->readyToAttachToBosk = true;
}

// Held by the dog, the old man's offset settles to its length; he closes on his place behind the
// dog while his freedom lasts, then is kept there (sinking with the water), facing the dog's way.
void SwimOldManHeld(zOsricPlayer* oldMan, float dt) {
    zVYRNPlayer* dog = oldMan->guideDog;
    if (!dog->frame) return;
    if (std::fabs(oldMan->curLength - oldMan->dogLength) > kSwimOffsetTolerance) {
        const float factor = oldMan->curLength < oldMan->dogLength ? 1.0f + kSwimOffsetRate * dt : 1.0f - kSwimOffsetRate * dt;
        oldMan->curSet = xVec3Scaled(oldMan->curSet, factor);
        oldMan->curLength *= factor;
    }
    const xVec3 place = SwimPlaceBehind(dog, oldMan);
    xVec3& pos = oldMan->frame->mat.pos;
    if (oldMan->freedomInWaterTime > 0.0f) {
        if (oldMan->readyToAttachToBosk) SwimCloseOn(pos, place, kSwimHeldStep * dt);
    } else {
        pos.x = place.x;
        pos.z = place.z;
        pos.y -= kSwimSinkSpeed * dt;
    }
    const xVec3 forward = SwimFacing(dog);
    xEntTurnToFace(oldMan, &forward, kSwimHeldTurnRate, dt);
}

// Once the wait after a let-go is over, the dog may take him whenever it comes close; his freedom
// runs out meanwhile.
void SwimOldManCountsDown(zOsricPlayer* oldMan, float dt) {
    oldMan->boskAttachWait -= dt;
    if (oldMan->boskAttachWait <= 0.0f && oldMan->summon) zSwim::checkForJoin(oldMan->summon->bodyOfWater, oldMan->summon, oldMan);
    if (oldMan->freedomInWaterTime > 0.0f) oldMan->freedomInWaterTime -= dt;
}

} // namespace

void zVYRNPlayer::SwimControl(float magnitude, float dirX, float dirZ, float dt) {
    if (!frame || !bodyOfWater) return;
    const uint32_t stateFlags = CurrentStateFlags();
    zOsricPlayer* oldMan = eName == PLAYER_OSRIC ? static_cast<zOsricPlayer*>(this) : nullptr;
    xVec3 direction{dirX, 0.0f, dirZ};
    bool sinks = true;
    if (oldMan) {
        sinks = SwimOldManDrifts(oldMan, *bodyOfWater, stateFlags, direction);
    } else if (eName == PLAYER_BOSK && SwimDogHeldStill(this, stateFlags)) {
        frame->vel = {0.0f, 0.0f, 0.0f};
        direction = {0.0f, 0.0f, 0.0f};
    }
    if (sinks) frame->mat.pos.y -= kSwimSinkSpeed * dt;
    if (waterSpin != 0.0f) {
        frame->rot.angle += waterSpin;
        frame->mode |= kFrameDrot;
        waterSpin = 0.0f;
    }

    const float cap = kSwimCap * ((stateFlags & kSwimFastState) ? kSwimFastCapFactor : 1.0f) * magnitude;
    if (magnitude > normalWalkStart) {
        const float side = LeanSide(direction);
        speed = 1;
        if (!SwimStateKeepsFacing(this)) lookAtTarget = direction;
        inputAcceleration = xVec3Scaled(direction, maxInputAcceleration * magnitude);
        ApplyInputAcceleration(cap, dt);
        UpdateLean(dt, 1.0f - side, 0);
    } else {
        UpdateLean(dt, 1.0f, 0);
        speed = 0;
    }
    maxSpeed = cap;

    if (eName == PLAYER_BOSK) SwimDogTowsIn(this, dt);
    if (oldMan && oldMan->guideDog) SwimOldManHeld(oldMan, dt);
    if (oldMan) SwimOldManCountsDown(oldMan, dt);
    if (lookAtTarget.length2() > kSwimTinySq && xEntTurnToFace(this, &lookAtTarget, turnRate, dt)) ClearLookAtTarget();

    if (stateFlags & kSwimTurnPhase) {
        if (std::fabs(direction.z - lastAngle) > kSwimAngleJump && lastAngle > kSwimAngleUnmarked) lastAngle = kSwimAngleMark;
        else if (direction.z > kSwimAngleForward && lastAngle < kSwimAngleMarked) lastAngle = kSwimAngleRelease;
    } else {
        lastAngle = direction.z;
    }

    if (bodyOfWater->Holds(frame->mat.pos)) {
        timeInWater = kSwimContact;
        if (!inWater) {
            zEntEvent(this, 0, this, kEventEnteredWater, nullptr, FE_NO);
            inWater = true;
        }
        return;
    }
    if (inWater) {
        zEntEvent(this, 0, this, kEventLeftWater, nullptr, FE_NO);
        inWater = false;
    }
    // The old man towed by a dog still in the water stays in with it.
    const bool towedInWater = oldMan && oldMan->guideDog && oldMan->guideDog->inWater;
    if (!towedInWater) timeInWater -= dt;
}
