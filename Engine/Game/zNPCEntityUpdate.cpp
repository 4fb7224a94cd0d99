// An NPC body's frame: taken from the model before the NPC's components run, moved by velocity or
// by the animation's root motion alone, then animated, told of a watched animation's end and
// carried along by what it rides.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimRootMotion.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xHavokCharacterProxy.h"
#include "Engine/Core/x/xHavokVec.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCEntityOwner.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Physics/CharacterProxySolver.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Source/Engine/World/ComboAnimBlobAsset.h"

#include <cmath>

namespace {

// In radians. A turn this small or smaller is skipped, so noise in the yaw track neither rebuilds
// the axes nor snaps the steering.
constexpr float kYawEpsilon = 1e-5f;
// Compared with a squared length, so the real threshold is about 0.0032 units of movement in one
// step.
constexpr float kAnimMoveEpsilonSq = 1e-5f;

// The current state's root-motion blob: the first raw animation of its file.
const World::ComboAnimBlobAssetV2* RootMotionBlob(const xAnimState* state) {
    if (!state || !state->Data || !state->Data->RawData) return nullptr;
    return static_cast<const World::ComboAnimBlobAssetV2*>(state->Data->RawData[0]);
}

// Only the axes are used, as t is an offset and not a point. Any scale in them scales the motion
// too.
xVec3 RotatedIntoWorld(const xMat3x3& m, const xVec3& t) {
    return xVec3Sum(xVec3Sum(xVec3Scaled(m.right, t.x), xVec3Scaled(m.up, t.y)), xVec3Scaled(m.at, t.z));
}

// One turn of correction is enough for the difference of two angles that each lie within half a
// turn of zero. Going from 3.1 to -3.1 gives -6.2, which becomes about 0.083, the short way round.
float Wrapped(float a) {
    if (a < -kPi) return a + 2.0f * kPi;
    if (a > kPi) return a - 2.0f * kPi;
    return a;
}

// Compares positions only: a body that turned on the spot has not moved.
bool Moved(const xMat4x3& a, const xMat4x3& b) { return !(a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.pos.z == b.pos.z); }

} // namespace

void zNPCEntity::PreUpdate(float dt) {
    if (ogModel && frame) {
        // The old values must be saved before the model's matrix overwrites mat. PostUpdate
        // compares mat with oldmat to see whether the body moved.
        frame->oldvel = frame->vel;
        frame->oldmat = frame->mat;
        frame->oldrot = frame->rot;
        frame->mat = *xModelMat(ogModel);
        frame->dpos = {0.0f, 0.0f, 0.0f};
        frame->mode = 0;
    }
    // Cleared here so that PostUpdate can tell whether the body was already moved this frame.
    entityPosUpdated = false;
    if (npcDrive) xEntDriveUpdate(npcDrive, nullptr, dt);
}

// Root motion is read as a running total, so the step is the sample at the current time less the
// one remembered from the last call. A call also moves the remembered sample on, so call this once
// per frame: once LastTime is past zero, a second call would find no movement left.
void zNPCEntity::EvalAnimPhysics(xVec3& translation, float& yaw) {
    translation = {0.0f, 0.0f, 0.0f};
    yaw = 0.0f;
    xAnimPlay* play = ogModel ? ogModel->Anim : nullptr;
    if (!play || !play->Single || !frame) return;
    const xAnimSingle& single = play->Single[0];
    // Done before the blob test, so the flag also holds for a clip without root motion.
    if (single.State && single.State->Data && (single.State->Data->FileFlags & AnimFile_NoVerticalMotion)) frame->vel.y = 0.0f;
    const World::ComboAnimBlobAssetV2* blob = RootMotionBlob(single.State);
    if (!blob) return;
    // The blob was checked against its bytes when it was loaded; its own size stands for them.
    const uint64_t bytes = blob->RecordBytes();
    xAnimRootMotion sample;
    // Reading at time zero shows which tracks the clip has and gives the starting values for a
    // fresh play.
    if (!xAnimReadRootMotion(blob, bytes, 0.0f, sample) || !(sample.hasTran || sample.hasYaw || sample.hasQuat)) return;
    // A play that is just starting takes its baseline from the clip's start. Measured against a
    // sample left by another clip, the first step would make the body jump.
    if (single.LastTime == 0.0f) {
        if (sample.hasTran) lastFrameAnimPhysTrans = sample.tran;
        if (sample.hasYaw) lastFrameAnimPhysYaw = sample.yaw;
        if (sample.hasQuat) lastFrameAnimPhysQuat = sample.quat;
    }
    const float duration = blob->duration.Get();
    const float time = single.Time < 0.0f ? 0.0f : single.Time > duration ? duration : single.Time;
    xAnimReadRootMotion(blob, bytes, time, sample);
    if (sample.hasTran) {
        // The matrix still has the heading from before this step's yaw, as the callers apply the
        // turn afterwards. With 0.30 remembered and 0.45 sampled in z, the body goes 0.15 along
        // its at axis.
        translation = RotatedIntoWorld(frame->mat, xVec3Difference(sample.tran, lastFrameAnimPhysTrans));
        lastFrameAnimPhysTrans = sample.tran;
    }
    if (sample.hasYaw) {
        yaw = Wrapped(sample.yaw - lastFrameAnimPhysYaw);
        lastFrameAnimPhysYaw = sample.yaw;
    }
    // A rotation track is remembered but never turns the body.
    if (sample.hasQuat) lastFrameAnimPhysQuat = sample.quat;
}

void zNPCEntity::ApplyAnimYaw(float yaw) {
    if (!(std::fabs(yaw) > kYawEpsilon) || !frame) return;
    xVec3& f = frame->mat.at;
    const float c = std::cos(yaw), s = std::sin(yaw);
    // The braces are worked out in full from the old f before it is assigned. Facing (0, 0, 1), a
    // yaw of a quarter turn gives (1, 0, 0), and then a right axis of (0, 0, -1).
    f = {f.x * c + f.z * s, f.y, f.z * c - f.x * s};
    frame->mat.up = {0.0f, 1.0f, 0.0f};
    frame->mat.right = {f.z, 0.0f, -f.x};
    zNPCEntityOwnerSnapTurn(owner);
}

// The frame must exist; both callers check it. Root motion is added to dpos, so it joins whatever
// offset the frame already holds before xEntMove runs.
void zNPCEntity::MoveWithoutCollision(float dt) {
    if (pflags & kEntIntegratesVel) xEntApplyPhysics(this, nullptr, dt);
    xVec3 translation;
    float yaw = 0.0f;
    EvalAnimPhysics(translation, yaw);
    ApplyAnimYaw(yaw);
    frame->dpos = xVec3Sum(frame->dpos, translation);
    if (pflags & kEntMovesByFrame) xEntMove(this, nullptr, dt);
}

void zNPCEntity::UpdateWithVelocity(float dt) {
    // Set even when nothing below moves the body, so PostUpdate won't try again this frame.
    entityPosUpdated = true;
    floorCollision = false;
    if (!frame) return;
    switch (collisionType) {
    case eNPCEntityCollType_None:
        MoveWithoutCollision(dt);
        break;
    case eNPCEntityCollType_CharacterProxy:
        UpdateCharacterProxy(frame->vel, dt);
        break;
    default:
        break;
    }
}

void zNPCEntity::UpdateCharacterProxy(xVec3 velocity, float dt) {
    xVec3 translation;
    float yaw = 0.0f;
    EvalAnimPhysics(translation, yaw);
    // Turned before the early return below, so a body turning on the spot keeps turning however
    // far away the players are.
    ApplyAnimYaw(yaw);
    xVec3 animVelocity{0.0f, 0.0f, 0.0f};
    // The proxy is moved by velocity, so the step is divided by dt: 0.05 units in 1/30 s becomes
    // 1.5 units per second. The dt test keeps out a division by zero.
    if (translation.length2() > kAnimMoveEpsilonSq && dt > 0.0f) animVelocity = xVec3Scaled(translation, 1.0f / dt);
    velocity = xVec3Sum(xVec3Sum(velocity, animVelocity), floorVelocity);
    const bool still = velocity.x == 0.0f && velocity.y == 0.0f && velocity.z == 0.0f;
    // A resting body far from every player costs no proxy step.
    if (still && !zPlayer::GetClosest(frame->mat.pos, kProxyWakeDistanceSq)) return;
    if (!pCharacterProxy) return;
    xHavok_UpdateCharacterProxyMotion(pCharacterProxy, xVec4{velocity.x, velocity.y, velocity.z, 0.0f}, dt, nullptr, nullptr);
    if (xHavok_SetNPCFromCharacterProxyMotion(this, pCharacterProxy)) floorCollision = true;
    // Both shares are added afresh on each step, so they are taken out of the stored velocity;
    // left in, they would count twice next frame.
    frame->vel = xVec3Difference(xVec3Difference(frame->vel, animVelocity), floorVelocity);
    if (bodySettings.CollisionRotWithNPC && pPhantomObject) {
        // Worked on a copy, so the frame's own axes stay as they are.
        xMat4x3 m = frame->mat;
        xMat4x3Orthonormalize(&m, &m);
        xHavok_ForceReorientPhantom(m, pPhantomObject);
    }
}

void zNPCEntity::UpdateWithTeleport(float dt) {
    entityPosUpdated = true;
    floorCollision = false;
    if (!frame) return;
    switch (collisionType) {
    case eNPCEntityCollType_None:
        MoveWithoutCollision(dt);
        break;
    case eNPCEntityCollType_CharacterProxy: {
        xVec3 translation;
        float yaw = 0.0f;
        EvalAnimPhysics(translation, yaw);
        ApplyAnimYaw(yaw);
        frame->mat.pos = xVec3Sum(frame->mat.pos, translation);
        if (!pCharacterProxy) break;
        // The frame follows the proxy a little lower: the proxy goes that much above the frame, or
        // each teleport would sink the body by the difference.
        const xVec3& at = frame->mat.pos;
        xHavok_UpdateCharacterProxyMotionCheat(pCharacterProxy, xVec4{at.x, at.y + Physics::kNpcFrameDrop, at.z, 0.0f});
        // The result is not used here, so floorCollision stays false after a teleport.
        xHavok_SetNPCFromCharacterProxyMotion(this, pCharacterProxy);
        break;
    }
    default:
        break;
    }
}

void zNPCEntity::PostUpdate(float dt) {
    if (!zNPCEntityOwnerPresent(owner)) return;
    // The default move, for a frame in which neither UpdateWithVelocity nor UpdateWithTeleport has
    // run since PreUpdate.
    if (!entityPosUpdated) UpdateWithVelocity(dt);
    if (ogModel && visible) xModelUpdate(ogModel, dt);
    if (queryAnimEndSet) {
        const xAnimPlay* play = ogModel ? ogModel->Anim : nullptr;
        const xAnimSingle* single = play && play->Single ? &play->Single[0] : nullptr;
        const xAnimState* state = single ? single->State : nullptr;
        // A missing state counts as ended, so the watch can't wait forever on nothing. Otherwise
        // the clip must have reached its duration and stopped, and a state with an
        // AnimState_EndMask flag doesn't count.
        const bool ended = !state || !state->Data ||
                           (!(state->Flags & AnimState_EndMask) && single->Time >= state->Data->Duration && single->CurrentSpeed == 0.0f);
        if (ended) {
            // Cleared before the event goes out, so a handler that sets a new watch keeps it.
            queryAnimEndSet = false;
            if (owner) zEntEvent(this, 0, owner, kNPCEventAnimEnd, nullptr, FE_YES);
        }
    }
    if (isDriving && frame && Moved(frame->mat, frame->oldmat)) {
        const PhysicsKit::PhysicsBody* body = physicsObject.GetRigidBody(0);
        if (body && body->mass() != 0.0f && body->motionType() != PhysicsKit::MotionType::Keyframed) DriveMovedNoPass();
        else DriveMoved();
    }
    if (frame) xEntEndUpdate(this, nullptr, dt);
}
