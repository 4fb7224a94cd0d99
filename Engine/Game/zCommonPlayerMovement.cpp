// A character's movement after the control law: fly-cheat lift, turning to face, gravity, the
// entity physics step, the push-off from a character stood on, placement by a transform, the
// engine-level ledge grab, and the ground-height and safe-ground queries.
#include "Engine/Game/zCommonPlayer.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xAnimRootMotion.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zScene.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Source/Engine/World/ComboAnimBlobAsset.h"
#include "Source/Engine/World/xOGModel.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <cmath>

namespace {

// Moves a character through one step. HandleMovement gathers fly lift, turning, gravity and
// animation root motion, runs the entity physics, then adds the push-off and lets the interaction
// manager move. The parts meet in the frame, where velocity and displacement add up and mode bits
// mark what changed. LedgeMove and SetPlayerTransform write that same frame directly, the first in
// steps toward a hang point, the second at once. Between steps the animation state keeps the last
// root-motion sample, and the character keeps the position it was last pushed from.
constexpr uint32_t kNPCEntityIndex = Util::RTTID_IndexOfName("NPC_Entity");
// The actions whose height does not count as ground: jump and fall.
constexpr uint32_t kActionJumping = 5, kActionFalling = 6;
// The ledge action, during which the proxy keeps still.
constexpr uint32_t kActionLedge = 9;
// The bird's springboard action: standing on the bird there is no push-off.
constexpr uint32_t kActionBirdSpringboard = 0x28;
// Fly-cheat lift, units per second squared, and its turbo's addition.
constexpr float kFlyLift = 10.92f;
// Added to the plain lift, not used in its place: together they make 54.6.
constexpr float kFlyLiftTurbo = 43.68f;
// Push-off from a character stood on, units per second.
constexpr float kPushOffSpeed = 5.0f;
// The engine-level ledge grab: turn rate, hang offsets and approach speed.
constexpr float kLedgeTurnRate = 4.0f;
constexpr float kLedgeHangBack = 0.32f;
constexpr float kLedgeHangDrop = 3.2f;
constexpr float kLedgeGrabAbove = 0.5f;
constexpr float kLedgeSpeed = 10.0f;
constexpr float kLedgeArrived = 0.00001f;
// Frame mode bits of this step: the ledge grab's own move, and a velocity change.
constexpr uint32_t kFrameLedgeMove = 0x1;
constexpr uint32_t kFrameVelocity = 0x4;
// Used both as a distance and, in the quaternion code, as the smallest half-angle sine worth
// dividing by.
constexpr float kSameSpot = 0.00001f;

bool HumanDriven(zPlayer* p) { return p->playerInput && p->playerInput->GetOwnerType() == zPlayerInputNS::OWNER_HUMAN; }

} // namespace

// Without a state or its data the flags read as 0, so callers treat the animation as an ordinary
// one.
uint32_t zCommonPlayer::AnimFileFlags() const {
    const xAnimState* state = CurrentAnimState();
    return state && state->Data ? state->Data->FileFlags : 0;
}

namespace {

// The axis and angle of a rotation.
xRot RotOfQuat(const xQuat& q) {
    // Rounding can carry the scalar part just past 1, where acos would return NaN.
    const float s = std::fmax(-1.0f, std::fmin(1.0f, q.s));
    const float half = std::sqrt(std::fmax(0.0f, 1.0f - s * s));
    // With almost no rotation the axis is undefined, so up is used and the division is avoided.
    if (half <= kSameSpot) return {{0.0f, 1.0f, 0.0f}, 0.0f};
    return {xVec3Scaled(q.v, 1.0f / half), 2.0f * std::acos(s)};
}

} // namespace

// Applies the animation's own movement as the change since the last sample, so it adds to the
// frame instead of replacing its place.
void zCommonPlayer::ApplyAnimPhysics(float) {
    if (!frame) return;
    const xAnimState* current = CurrentAnimState();
    if (!current || !current->Data) return;
    // Stands before the blob check, so vertical speed is cleared even for an animation without
    // root motion data.
    if (current->Data->FileFlags & AnimFile_NoVerticalMotion) frame->vel.y = 0.0f;
    const auto* blob = current->Data->RawData ? static_cast<const World::ComboAnimBlobAssetV2*>(current->Data->RawData[0]) : nullptr;
    if (!blob) return;
    // The blob was checked against its bytes when it was loaded; its own size stands for them.
    const uint64_t bytes = blob->RecordBytes();
    xAnimRootMotion sample;
    // The reading at time zero shows which channels exist and supplies their starting values.
    if (!xAnimReadRootMotion(blob, bytes, 0.0f, sample) || !(sample.hasTran || sample.hasYaw || sample.hasQuat)) return;

    xAnimSingle& single = ogModel->Anim->Single[0];
    xAnimState& state = *single.State;
    // The animation has only just begun, so the stored samples may belong to an earlier playing.
    // Starting from time zero keeps the first difference from becoming a jump.
    if (single.LastTime == 0.0f) {
        if (sample.hasTran) state.LastFrameAnimPhysTrans = sample.tran;
        if (sample.hasYaw) state.LastFrameAnimPhysYaw = sample.yaw;
        if (sample.hasQuat) state.LastFrameAnimPhysQuat = sample.quat;
    }
    xAnimReadRootMotion(blob, bytes, single.Time, sample);
    if (sample.hasTran) {
        const xVec3& last = state.LastFrameAnimPhysTrans;
        const xVec3 d{sample.tran.x - last.x, sample.tran.y - last.y, sample.tran.z - last.z};
        state.LastFrameAnimPhysTrans = sample.tran;
        const xMat4x3& m = frame->mat;
        // Turns the difference from the animation's axes into the world's through the frame's
        // axes: 0.1 forward moves the character 0.1 along the way it faces.
        frame->dpos = xVec3Sum(frame->dpos, xVec3Sum(xVec3Sum(xVec3Scaled(m.right, d.x), xVec3Scaled(m.up, d.y)), xVec3Scaled(m.at, d.z)));
        frame->mode |= kFrameDpos;
    }
    if (sample.hasYaw) {
        frame->rot.angle += sample.yaw - state.LastFrameAnimPhysYaw;
        state.LastFrameAnimPhysYaw = sample.yaw;
    }
    if (sample.hasQuat) {
        xQuat now{}, back{}, step{}, turned{};
        xQuatFromAxisAngle(&now, &frame->rot.axis, frame->rot.angle);
        xQuatInv(&back, &state.LastFrameAnimPhysQuat);
        // Takes the previous sample's rotation out and puts the new one in. If the sample has not
        // changed, the character's rotation comes out as it went in.
        xQuatMul(&step, &now, &back);
        xQuatMul(&turned, &step, &sample.quat);
        frame->rot = RotOfQuat(turned);
        state.LastFrameAnimPhysQuat = sample.quat;
    }
}

bool zCommonPlayer::AirborneFromJump() const {
    const uint32_t action = actionManager.GetCurrentActionID();
    // A fall counts only when it follows directly on a jump, so walking off an edge does not.
    return action == kActionJumping || (action == kActionFalling && actionManager.prevActionID == kActionJumping);
}

// The lifter's input drives the frame passed in, which may belong to another character. Up wins
// when both directions are held. Over a dt of 0.5 the plain lift adds 5.46 to the vertical speed.
void zCommonPlayer::FlyLift(zPlayer* lifter, xEntFrame* frame, float dt) {
    zPlayerInput* input = lifter->playerInput;
    const bool turbo = input->On(zPlayerInputNS::GAMEACTION_FLYCHEAT_TURBO, false, true) != 0;
    const float lift = (kFlyLift + (turbo ? kFlyLiftTurbo : 0.0f)) * dt;
    if (input->FlyCheatUp()) frame->vel.y += lift;
    else if (input->FlyCheatDown()) frame->vel.y -= lift;
    else return;
    frame->mode |= kFrameDpos;
}

void zCommonPlayer::HandleMovement(xScene* scene, float dt, xEntFrame* moveFrame) {
    if (!moveFrame || !IsVisible()) return;
    if (cheatMode && playerInput) {
        zPlayer* lifter = nullptr;
        globals.players.ForEach([&](zPlayer* q) {
            // Takes the first other human who has the cheat on. A human-driven character then adds
            // its own lift as well, so two players can both raise it.
            if (!lifter && q != this && HumanDriven(q) && q->cheatMode) lifter = q;
        });
        if (lifter) FlyLift(lifter, moveFrame, dt);
        if (HumanDriven(this)) FlyLift(this, moveFrame, dt);
    }
    if (shouldTurnToFace && xEntTurnToFace(this, &turnToFaceDir, turnToFaceSpeed, dt)) shouldTurnToFace = false;

    const bool rootMotionOnly = (AnimFileFlags() & AnimFile_NoVerticalMotion) != 0;
    // Gravity is left out for a cheating or supported character, under the no-slope-gravity flag,
    // and for animations that allow no vertical motion.
    if (!cheatMode && !(zPlayerFlags & (kPlayerFlagNoSlopeGravity | kPlayerFlagGroundSupport)) && !rootMotionOnly) {
        moveFrame->mode |= kFrameVelocity;
        moveFrame->vel.y += (globals.sceneCur ? globals.sceneCur->gravity : 0.0f) * dt;
    }
    // The base player never reports a ledge near, so an attack's root motion always applies.
    ApplyAnimPhysics(dt);
    xEntApplyPhysics(this, scene, dt);

    bool pushed = false;
    if ((zPlayerFlags & kPlayerFlagGroundSupport) && floor_object.type == FLOOR_XENT && floor_object.pointer) {
        const xEnt* under = static_cast<const xEnt*>(floor_object.pointer);
        bool pushes = false;
        if (xBaseIsA(under, kNPCEntityIndex)) {
            pushes = static_cast<const zNPCEntity*>(under)->owner != nullptr;
        } else if (xBaseIsA(under, kPlayerTypeIndex) && under != this) {
            const auto* other = static_cast<const zPlayer*>(under);
            pushes = !(other->eName == PLAYER_QUIB && other->actionManager.GetCurrentActionID() == kActionBirdSpringboard);
        }
        if (pushes) {
            pushed = true;
            pushedPlayerEnemyPos = under->ogModel ? xModelMat(under->ogModel)->pos : (under->frame ? under->frame->mat.pos : xVec3{});
        }
    }
    // The push lasts one step past the contact, measured from the saved position, since by then
    // there may be no character underfoot.
    if (pushed || pushedPlayerLastFrame) {
        const xVec3 at = ogModel ? xModelMat(ogModel)->pos : moveFrame->mat.pos;
        xVec3 away{at.x - pushedPlayerEnemyPos.x, 0.0f, at.z - pushedPlayerEnemyPos.z};
        float length = xsqrt(away.x * away.x + away.z * away.z);
        // Standing exactly over the other's centre gives no direction, so the character slides the
        // way it faces.
        if (length < kSameSpot) {
            const xVec3 forward = ogModel ? xModelMat(ogModel)->at : moveFrame->mat.at;
            away = {forward.x, 0.0f, forward.z};
            length = xsqrt(away.x * away.x + away.z * away.z);
        }
        if (length >= kSameSpot) {
            // Dividing by the length makes the slide the same at any distance: with dt 0.02, an
            // offset of (3, 4) becomes (0.06, 0.08), which is 0.1 units long.
            const float step = kPushOffSpeed * dt / length;
            moveFrame->dpos.x += away.x * step;
            moveFrame->dpos.z += away.z * step;
            moveFrame->mode |= kFrameDpos;
        }
    }
    pushedPlayerLastFrame = pushed;
    interactionManager.Move(dt);
}

void zCommonPlayer::SetPlayerTransform(const xMat4x3& mat, const xVec3* axis, const float* angle) {
    if (!frame) return;
    // The old position is set too, so the placement does not look like distance travelled in one
    // step.
    frame->mat.pos = frame->oldmat.pos = mat.pos;
    if (axis && angle) {
        frame->rot = {*axis, *angle};
    } else {
        xQuat q{};
        xQuatFromMat(&q, &mat);
        const float s = std::fmax(-1.0f, std::fmin(1.0f, q.s));
        const float half = std::sqrt(std::fmax(0.0f, 1.0f - s * s));
        frame->rot.angle = 2.0f * std::acos(s);
        frame->rot.axis = half > kSameSpot ? xVec3Scaled(q.v, 1.0f / half) : xVec3{0.0f, 1.0f, 0.0f};
    }
    // The rotation is kept about the up axis only. An axis pointing down is the same turn
    // reversed, so (0, -1, 0) with 0.5 becomes up with -0.5.
    if (frame->rot.axis.y < 0.0f) frame->rot.angle = -frame->rot.angle;
    frame->rot.axis = {0.0f, 1.0f, 0.0f};
    frame->mat.right = mat.right;
    frame->mat.up = mat.up;
    frame->mat.at = mat.at;
    if (ogModel) *xModelMat(ogModel) = frame->mat;
    // The proxy stands where the frame does, as the proxy step keeps it: raised by the player's proxy
    // offset, so the next step does not lift the player by half its capsule.
    if (pCharacterProxy) pCharacterProxy->setPosition({mat.pos.x, mat.pos.y + GetCharacterProxyYOffset(), mat.pos.z});
}

// Brings the character to its hang point. Returns true while there was distance left before this
// step's move, and also when the jump is called off.
bool zCommonPlayer::LedgeMove(float dt) {
    if (!frame) return false;
    // The approach belongs to an airborne move; once the animation leaves that category the grab
    // is dropped.
    if (ledge.state == LedgeState_JumpInterp && (StateFlags() & kAnimUserCategoryMask) != eMoveCategoryAirborne) {
        ledge.state = LedgeState_None;
        return true;
    }
    xEntTurnToFace(this, &ledge.playerToLedge, kLedgeTurnRate, dt);
    // The hang point lies 0.32 back from the edge and 3.2 below it: a grab at (0, 10, 0) with the
    // ledge toward (0, 0, 1) gives (0, 6.8, -0.32).
    const xVec3 target{ledge.grab_position.x - ledge.playerToLedge.x * kLedgeHangBack,
                       ledge.grab_position.y - ledge.playerToLedge.y * kLedgeHangBack - kLedgeHangDrop,
                       ledge.grab_position.z - ledge.playerToLedge.z * kLedgeHangBack};
    const xVec3 at = frame->mat.pos;
    xVec3 d{target.x - at.x, target.y - at.y, target.z - at.z};
    // The catch needs a falling character no more than 0.5 above the hang height, so one still
    // rising past it is not caught.
    if (ledge.state == LedgeState_JumpInterp && frame->vel.y < 0.0f && at.y <= target.y + kLedgeGrabAbove) ledge.state = LedgeState_Grab;
    const bool interp = ledge.state == LedgeState_JumpInterp;
    if (interp) {
        // During the jump only the sideways motion is taken over; height stays with the jump until
        // the grab.
        frame->dpos.x = frame->dpos.z = 0.0f;
        frame->dvel.x = frame->dvel.z = 0.0f;
        frame->vel.x = frame->vel.z = 0.0f;
        d.y = 0.0f;
    } else {
        frame->dpos = frame->dvel = frame->vel = {0.0f, 0.0f, 0.0f};
    }
    const float length = d.length();
    // Travel is limited to 10 units per second: with dt 0.02, a gap of 0.5 closes by 0.2, while
    // one of 0.2 or less snaps to the target.
    if (length > kLedgeSpeed * dt) {
        const xVec3 step = xVec3Scaled(d, kLedgeSpeed * dt / length);
        frame->dpos = xVec3Sum(frame->dpos, step);
        frame->mode |= kFrameDpos;
    } else {
        frame->mat.pos.x = target.x;
        frame->mat.pos.z = target.z;
        if (!interp) frame->mat.pos.y = target.y;
    }
    frame->mode |= kFrameLedgeMove;
    return length > kLedgeArrived;
}

float zCommonPlayer::GetLastGoodY() {
    // During a jump the stored height is returned, so the answer does not rise and fall with the
    // character.
    if (AirborneFromJump()) return lastGoodY.mCurrent;
    return frame ? frame->mat.pos.y : Position().y;
}

bool zCommonPlayer::StayOnGround() {
    if (IsJumping() || (AnimFileFlags() & AnimFile_NoVerticalMotion)) return false;
    // Front and back hits may lift the character off its feet, so it is not held down during them.
    return currentHitType != eHitType_BackPlayerHit && currentHitType != eHitType_FrontPlayerHit;
}

bool zCommonPlayer::SkipCharacterProxyHavokUpdate() {
    if (interactionManager.state == eInteractionStateMoveTo || actionManager.GetCurrentActionID() == kActionLedge) return true;
    return zPlayer::SkipCharacterProxyHavokUpdate();
}

float zCommonPlayer::GetNoiseLevel() const {
    if (actionManager.GetCurrentActionID() != 3) return 0.0f;
    const xAnimPlay* play = ogModel ? ogModel->Anim : nullptr;
    if (!play || play->NumSingle <= 0) return 0.0f;
    // Maps playback speed to noise: 1.0 gives 0, 1.25 gives 0.5 and 1.5 gives 1. The result is not
    // clamped.
    return (play->Single[0].CurrentSpeed - 1.0f) / 0.5f;
}
