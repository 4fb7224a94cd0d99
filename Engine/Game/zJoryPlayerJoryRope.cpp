/*
 * Lets the boy lower a rope over a ledge and hold it for the old man to climb. The rope in the
 * boy's joryRope ties it together: the start check demands it, Begin prepares it, the states take
 * clips and the ledge signal from it, and End clears it. He walks to the ledge, lowers the rope,
 * then changes between holding still and moving as the stick asks. Released is tested from every
 * rope state, and JoryRopeControl turns him in all of them but moves him only while the held flag
 * is set.
 */
#include "Engine/Game/zJoryPlayerJoryRope.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zJoryRope.h"
#include "Engine/Game/zPlayerAI.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zSoundModule.h"
#include "Source/Engine/System/Game.h"

#include <cmath>

namespace {

// "JoryRope_Idle01" and "JoryRope_Move": the boy holds the lowered rope and the stick moves him.
constexpr uint32_t kRopeHeld = 0x4000;
// Every rope state.
constexpr uint32_t kRopeStateFlags = 0x400;
// "JoryRope_Move" also carries the walk class.
constexpr uint32_t kRopeMoveFlags = 0x4010;
constexpr float kReleaseSwing = 0.55f;
constexpr float kRopeTurnRate = 12.566371f; // 4π per second
// Squared, so the edge begins to hold him back at 0.6.
constexpr float kLedgeStopDistanceSq = 0.36f;
constexpr float kPullThreshold = -0.25f;
constexpr float kRopeMaxSpeedFactor = 0.75f;
constexpr float kStickStill = 0.00001f;
constexpr float kTinyInputSq = 1e-10f;

struct RopeStateRow {
    const char* name;
    uint32_t endMode;
    uint32_t userFlags;
    xAnimStateCB beforeEnter;
};
// "JoryRope_Move" has no before-enter callback, so its clip is not taken from the rope's package.
// Its flags include the held bit, which keeps the stick working while he moves.
constexpr RopeStateRow kRopeStates[] = {
    {"JoryRope_WalkToLedge01", AnimState_EndLoop, kRopeStateFlags, zJoryRopeBE},
    {"JoryRope_LowerRope01", AnimState_EndTransition, kRopeStateFlags, zJoryRopeBE},
    {"JoryRope_Idle01", AnimState_EndLoop, kRopeStateFlags | kRopeHeld, zJoryRopeBE},
    {"JoryRope_Move", AnimState_EndLoop, kRopeMoveFlags, nullptr},
};

// The boy's rope action behind a transition: of the player whose table holds the destination (the
// release leads into the idle, another action of his).
zJoryPlayerJoryRope* RopeActionOf(const xAnimTransition* transition) {
    const zVYRNPlayerAction* dest = zVYRNPlayerAction::DestinationVYRNAction(transition);
    zPlayerAction* a = dest && dest->player ? dest->player->actionManager.GetAction(zJoryPlayerJoryRope::kActionID) : nullptr;
    // Only the boy's table holds the rope at its id.
    return a && !a->IsPending() && dest->player->eName == PLAYER_JORY ? static_cast<zJoryPlayerJoryRope*>(a) : nullptr;
}

// Drops the height and scales the rest to length one: (3, 9, 4) becomes (0.6, 0, 0.8). A vector
// with almost no horizontal part returns the fallback, which avoids dividing by zero.
xVec3 FlatUnit(const xVec3& v, const xVec3& fallback) {
    const xVec3 flat{v.x, 0.0f, v.z};
    return flat.length2() < kTinyInputSq ? fallback : xVec3Scaled(flat, 1.0f / std::sqrt(flat.length2()));
}

} // namespace

void zJoryPlayerJoryRope::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                             uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "JoryRope_WalkToLedge01", anBeginCheck, check, callback, priority, blendTime, flags, userFlags);
}

// Only the old man's climb is let in, and only onto a rope that is idle and lowered to its full
// length.
bool zJoryPlayerJoryRope::CanStartCombo(uint32_t id) const {
    const zJoryRope* rope = Rope();
    return id == kOsricClimbActionID && rope && rope->Idle() && rope->FullyLowered();
}

void zJoryPlayerJoryRope::AddStates(xAnimTable* table) {
    for (const RopeStateRow& row : kRopeStates)
        NewState(table, row.name, row.endMode, row.userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, row.beforeEnter, nullptr, nullptr, nullptr,
                 0);
}

void zJoryPlayerJoryRope::AddInternalTransitions(xAnimTable* table) {
    // The walk clip loops until the rope reports that he has reached the ledge; the lowering then
    // plays through once into the idle.
    zPlayerActionNewInternalExitTransition(table, "JoryRope_WalkToLedge01", "JoryRope_LowerRope01", anLowerRopeCheck, nullptr, 0);
    zPlayerActionNewInternalExitTransition(table, "JoryRope_LowerRope01", "JoryRope_Idle01", nullptr, nullptr, AnimTran_Default);
    zPlayerActionNewInternalExitTransition(table, "JoryRope_Idle01", "JoryRope_Move", zCommonPlayerAction::anMoveCheck, anMoveCB, 0);
    zPlayerActionNewInternalExitTransition(table, "JoryRope_Move", "JoryRope_Idle01", zCommonPlayerAction::anStopCheck, anStopCB, 0);
}

void zJoryPlayerJoryRope::AddActionTransitions(xAnimTable* table) {
    AddActionTransition(table, "JoryRope_*", "Idle01", nullptr, anReleasedCheck, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0);
    zCommonPlayerActionsStandardTransitions(manager, table, "JoryRope_*",
                                            {zCommonActionID::Hit, zCommonActionID::HitLaunch, zVYRNActionID::Fainted, zVYRNActionID::Plant,
                                             zVYRNActionID::CaveWorm, zVYRNActionID::Trapped});
}

// Makes the rope ready before the start event is sent, so whoever handles that event finds the
// boy, the distances and the icon already set.
void zJoryPlayerJoryRope::Begin() {
    zJoryPlayer* boy = Boy();
    theInteraction = boy->joryRope;
    boy->ClearLookAtTarget();
    if (boy->frame) boy->frame->vel.x = boy->frame->vel.z = 0.0f;
    if (zJoryRope* rope = boy->joryRope) {
        rope->joryDistToLedge = 0.0f;
        // Released reads a value that is not above zero as no old man on the rope and uses the
        // rope's full length instead.
        rope->osricDistToJory = -1.0f;
        rope->joryPlayer = boy;
        rope->icon.SwapIcon(xStrHash("use_osric_reference"));
        rope->osricLedgeUp = false;
    }
    // The follow mode is remembered before it is switched off, so End can put back whatever was
    // set.
    bAIFollowRestore = zPlayerAI::FollowModeOn();
    zPlayerAI::SetFollow(false);
    boy->speed = 0;
    if (theInteraction) zEntEvent(boy, 0, theInteraction, kEventInteractionStart, nullptr, FE_NO);
}

void zJoryPlayerJoryRope::End() {
    zJoryPlayer* boy = Boy();
    // Kept in a local because the steps after the base end still need the rope. The boy's own
    // pointer is cleared only near the end, since Rope() reads it.
    zJoryRope* rope = boy->joryRope;
    if (rope) zEntEvent(boy, 0, rope, kEventInteractionStop, nullptr, FE_NO);
    zVYRNPlayerInterAction::End();
    if (rope) {
        // The old man on the rope falls off, and the rope rests a moment.
        rope->ReleaseOsric();
        rope->joryPlayer = nullptr;
        rope->icon.SwapIcon(xStrHash("use_jory_reference"));
    }
    boy->joryRope = nullptr;
    zPlayerAI::SetFollow(bAIFollowRestore);
}

zJoryPlayer* zJoryPlayerJoryRope::Boy() const { return static_cast<zJoryPlayer*>(player); }

zJoryRope* zJoryPlayerJoryRope::Rope() const { return player ? Boy()->joryRope : nullptr; }

// A disabled action never lets go by this test, not even with the rope gone. After that, a missing
// or dead rope releases him without any input; then come the button, an upward swing of the pad,
// the reach, and the old man having got up the ledge.
bool zJoryPlayerJoryRope::Released() {
    if (!IsEnabled()) return false;
    const zJoryRope* rope = Rope();
    if (!rope || !rope->alive) return true;
    if (zPlayerInput* input = player->playerInput) {
        if (input->Pressed(zPlayerInputNS::GAMEACTION_ACTIVITY, false, true)) return true;
        if (input->GetSwing(Zozu::ePad_Primary, Zozu::ePadSwing_Up, kReleaseSwing)) return true;
    }
    // The reach is the old man's distance to the boy when there is one, otherwise the whole rope.
    // With a rope of 10 and the ledge 4 away, 6 remains and he holds on. With the old man at 3, 3
    // - 4 is below zero and he lets go.
    const float reach = rope->osricDistToJory > 0.0f ? rope->osricDistToJory : rope->ropeLengthTotal;
    if (reach - rope->joryDistToLedge < 0.0f) return true;
    return rope->osricLedgeUp;
}

// Begin and the states work on the boy's rope, so the action is refused while he has none. The
// name is tested before the cast.
uint32_t zJoryPlayerJoryRope::anBeginCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled() && a->player->eName == PLAYER_JORY && static_cast<zJoryPlayer*>(a->player)->joryRope;
}

uint32_t zJoryPlayerJoryRope::anLowerRopeCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    const zJoryPlayerJoryRope* a = RopeActionOf(transition);
    const zJoryRope* rope = a ? a->Rope() : nullptr;
    return rope && rope->joryReachedLedge;
}

uint32_t zJoryPlayerJoryRope::anReleasedCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zJoryPlayerJoryRope* a = RopeActionOf(transition);
    return a && a->Released();
}

uint32_t zJoryPlayerJoryRope::anMoveCB(xAnimTransition* transition, xAnimSingle*, void*) {
    zJoryPlayerJoryRope* a = RopeActionOf(transition);
    zJoryRope* rope = a ? a->Rope() : nullptr;
    if (!rope || rope->soundMove.indicesCount <= 0) return 0;
    zSoundAsset& sound = rope->soundMove;
    // The playing event is kept in the rope's sound asset, where anStopCB finds it again to stop
    // it. The sound is then placed at the boy.
    sound.event = GlobalGetSoundModule()->Play(&sound, 0, -1, nullptr, -1);
    if (a->player->frame) sound.SetPosition(&a->player->frame->mat.pos);
    return 0;
}

uint32_t zJoryPlayerJoryRope::anStopCB(xAnimTransition* transition, xAnimSingle*, void*) {
    zJoryPlayerJoryRope* a = RopeActionOf(transition);
    zJoryRope* rope = a ? a->Rope() : nullptr;
    // While the sound system is ready to exit, the rope's sound is left alone altogether.
    if (!rope || System::gSoundReadyToExit) return 0;
    if (rope->soundMove.event && !System::gSysForceExit) rope->soundMove.Stop(false);
    rope->soundMove.max3Ddistance = 0.0f;
    return 0;
}

// Puts the rope's own clip into the state just before it is entered. Without a rope, a package or
// data for this state, the state keeps the clip it has.
void zJoryRopeBE(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity; only
    // the boy's table holds these states.
    auto* boy = static_cast<zJoryPlayer*>(static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object)));
    zAnimPackage* package = boy->joryRope ? boy->joryRope->GetAnimPackage(PLAYER_JORY) : nullptr;
    if (void* data = package ? package->GetRawData(PLAYER_JORY, state->ID, -1) : nullptr) xAnimSetRawData(state, data, 0);
}

void zJoryPlayer::JoryRopeControl(float stickX, float stickY, float dt) {
    zJoryRope* rope = joryRope;
    if (!frame || !rope) return;
    xVec3 facing{};
    rope->GetStartDirection(this, facing);
    // Done before the held test, so he also turns to the rope's direction while walking to the
    // ledge and lowering the rope.
    xEntTurnToFace(this, &facing, kRopeTurnRate, dt);
    const xAnimState* state = CurrentAnimState();
    if (!state || !(state->UserFlags & kRopeHeld)) return;

    xVec3 input{};
    GetCameraRelativeInput(stickX, stickY, &input);
    // Only the direction is kept here; how far the stick is pushed is read separately into mag.
    input = xVec3UnitOrSelf(input);
    float mag = playerInput ? playerInput->GetStickMag(0, zPlayerInputNS::PADTYPE_GAME) : 0.0f;
    if (zPlayerFlags & kPlayerFlagGroundSupport) {
        GetSurfaceRelativeInput(input, floor_normal);
        // On ground too steep to walk, input that leads uphill is dropped. The rest is brought
        // back to length one, since following the surface may change its length.
        if (!(zPlayerFlags & kPlayerFlagWalkable) && input.y > 0.0f) input = {0.0f, 0.0f, 0.0f};
        input = xVec3UnitOrSelf(input);
    }

    // Near the edge he may step sideways or back, never toward the drop.
    const xVec3& at = frame->mat.at;
    const xVec3& pos = frame->mat.pos;
    const float dx = rope->ropeLedgePivotPoint.x - pos.x, dz = rope->ropeLedgePivotPoint.z - pos.z;
    // How much of the input points the way he faces, on the ground plane; negative when he backs
    // away.
    const float toward = input.x * at.x + input.z * at.z;
    if (dx * dx + dz * dz < kLedgeStopDistanceSq && toward > 0.0f) {
        // Takes the forward part out. Facing (0, 0, 1) with input (0.6, 0, 0.8), toward is 0.8,
        // the input becomes (0.6, 0, 0) and mag 0.6. The impulse after it cancels the speed he
        // still has along his facing, which would otherwise carry him on to the edge.
        input = xVec3Difference(input, xVec3Scaled(at, toward));
        mag = std::sqrt(input.length2());
        ImpartVelocity(xVec3Scaled(at, -(frame->vel.x * at.x + frame->vel.z * at.z)));
    }

    float acceleration = maxInputAcceleration * mag;
    // With the old man on the rope he gains speed half as fast, while his top speed below stays
    // the same.
    if (rope->osricPlayer) acceleration *= 0.5f;
    inputAcceleration = xVec3Scaled(input, acceleration);
    // A full stick allows three quarters of his normal running speed, and a half-pushed one three
    // eighths.
    maxSpeed = mag * kRopeMaxSpeedFactor * normalRunSpeed;
    ApplyInputAcceleration(maxSpeed, dt);

    const xVec3 flatAt = FlatUnit(at, {1.0f, 0.0f, 0.0f});
    const xVec3 flatRight = FlatUnit(frame->mat.right, {0.0f, 0.0f, 1.0f});
    // One minus the dot product is 0 for input along the axis, 1 across it or with no input, and 2
    // against it. Slot 0 takes his right, slot 1 his facing.
    UpdateLean(dt, 1.0f - xVec3Dot(input, flatRight), 0);
    UpdateLean(dt, 1.0f - xVec3Dot(input, flatAt), 1);
    speed = std::fabs(mag) <= kStickStill ? 0 : 1;

    // The last value is saved before it is overwritten, so a change between pulling and not
    // pulling can be told from the pair.
    rope->wasPulling = rope->isPulling;
    // He pulls when the input points clearly away from his facing: for input of length one, more
    // than about 104 degrees from it. A plain sidestep, at 90 degrees, gives 0 and does not count.
    rope->isPulling = xVec3Dot(input, at) < kPullThreshold;
}
