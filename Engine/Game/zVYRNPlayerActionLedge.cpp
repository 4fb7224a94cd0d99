/*
 * Wires the ledge hang into the animation table and runs it while it plays. The start check leads
 * into the catch state, the hang follows by default, and two checks on the source state's action
 * then choose between climbing and falling. Both depend on the device found through Grab. Begin
 * and End bracket the action: the slope gravity flag that one sets, the other must clear.
 */
#include "Engine/Game/zVYRNPlayerActionLedge.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zLedgeGrab.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zVYRNPlayer.h"

namespace {

constexpr uint32_t kLedgeHangUserFlags = 0x20;

// The downcast rests on both tests: the action must carry the ledge ID and be an interaction.
// Anything else gives null, which the checks turn into "no transition".
zPlayerLedgeVYRN* LedgeActionOf(zVYRNPlayerAction* a) {
    return a && a->GetID() == zCommonActionID::Ledge && a->AsInterAction() ? static_cast<zPlayerLedgeVYRN*>(a) : nullptr;
}

} // namespace

int zPlayerLedgeVYRN::GetType() { return zLedgeGrab::kInteractionType; }

// With no device, or one of another type, this is null and both LedgeUpCheck and ReleaseCheck
// fail.
zLedgeGrab* zPlayerLedgeVYRN::Grab() const {
    return theInteraction && theInteraction->GetType() == zLedgeGrab::kInteractionType ? static_cast<zLedgeGrab*>(theInteraction) : nullptr;
}

void zPlayerLedgeVYRN::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                          uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "LedgeIn01", anStartInteractionCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerLedgeVYRN::AddStates(xAnimTable* table) {
    auto state = [&](const char* name, uint32_t end, uint32_t userFlags) {
        NewState(table, name, end, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    };
    state("LedgeIn01", AnimState_EndTransition, 0);
    state("LedgeIdle01", AnimState_EndLoop, kLedgeHangUserFlags);
    state("LedgeUp01", AnimState_EndTransition, kLedgeHangUserFlags);
}

void zPlayerLedgeVYRN::AddInternalTransitions(xAnimTable* table) {
    zPlayerActionNewInternalTransition(table, "LedgeIn01", "LedgeIdle01", nullptr, nullptr, AnimTran_Default);
    // IsClimbable splits the ways out of the hang: this check needs it true and ReleaseCheck needs
    // it false, so the two can't both pass for one ledge.
    xAnimTableNewTransition(table, "LedgeIdle01", "LedgeUp01", nullptr, anLedgeUpCheck, nullptr, 0, 0, 0.0f, 0.0f, kActionStandardPriority, 0,
                            kActionStandardBlend, nullptr);
}

void zPlayerLedgeVYRN::AddActionTransitions(xAnimTable* table) {
    AddActionTransition(table, "LedgeUp01", "Idle01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, AnimTran_Default, 0);
    AddActionTransition(table, "LedgeIdle01", "FallIdle01", anReleaseCheck, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0);
    zCommonPlayerActionsStandardTransitions(manager, table, "Ledge*", {zVYRNActionID::Fainted, zCommonActionID::Hit, zCommonActionID::HitLaunch});
}

bool zPlayerLedgeVYRN::LedgeUpCheck() {
    const zLedgeGrab* grab = Grab();
    return grab && grab->IsClimbable();
}

bool zPlayerLedgeVYRN::ReleaseCheck() {
    zLedgeGrab* grab = Grab();
    if (!IsEnabled() || !grab || grab->IsClimbable()) return false;
    const xVec2 stick = player->playerInput ? player->playerInput->GetStickOffset(0, zPlayerInputNS::PADTYPE_GAME) : xVec2{0.0f, 0.0f};
    // A live device needs the stick below the limit: -0.5 lets go, exactly -0.4 still holds. A
    // device that is no longer alive releases whatever the stick does.
    if (!(stick.y < kReleaseStickY) && grab->alive) return false;
    // Passing has a side effect on the device, so call this only where true leads to the fall.
    grab->thisPlayerSkipsMe = grab->player;
    return true;
}

uint32_t zPlayerLedgeVYRN::anLedgeUpCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerLedgeVYRN* a = LedgeActionOf(SourceVYRNAction(single));
    return a && a->LedgeUpCheck();
}

uint32_t zPlayerLedgeVYRN::anReleaseCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerLedgeVYRN* a = LedgeActionOf(SourceVYRNAction(single));
    return a && a->ReleaseCheck();
}

void zPlayerLedgeVYRN::Begin() {
    zVYRNPlayerInterAction::Begin();
    player->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    if (player->frame) player->frame->vel = {0.0f, 0.0f, 0.0f};
    // Sent last, when the player is already stopped and flagged.
    if (theInteraction) zEntEvent(nullptr, 0, theInteraction, kEventLedgeGrabbed, nullptr, FE_NO);
}

void zPlayerLedgeVYRN::Move(xScene* scene, float dt, xEntFrame* frame) {
    // Cleared each frame, so that no leftover speed reaches HandleMovement.
    if (frame) frame->vel = {0.0f, 0.0f, 0.0f};
    Player()->HandleMovement(scene, dt, frame);
}

void zPlayerLedgeVYRN::End() {
    zVYRNPlayerInterAction::End();
    player->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
}
