/*
 * Hooks the boy onto the old man's cane, holds him there and lets him climb as the old man pulls
 * up. The start check measures the gap between the cane's hook and a point on the boy, and Move
 * closes that same gap, both through HookPoints. Begin tells the old man's hoist that the cane is
 * taken, and the hoist's IsPullingUp later sends the boy into his climb. Which part of Move runs
 * depends on the user flags of the playing state, so the state table and Move must agree.
 */
#include "Engine/Game/zJoryPlayerCaneUp.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xModelBone.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zOsricPlayerActionEntries.h"
#include "Engine/Game/zOsricPlayerLedgeHoist.h"
#include "Engine/Game/zVYRNPlayer.h"

#include <cmath>

namespace {

struct CaneUpStateRow {
    const char* name;
    uint32_t endMode;
    uint32_t userFlags;
};
// Each state carries exactly one of the three flags Move branches on. The loop has no end of its
// own and lasts until the pull-up check passes.
constexpr CaneUpStateRow kCaneUpStates[] = {
    {"CaneUpGrab01", AnimState_EndTransition, zJoryPlayerCaneUp::kDrawnIn},
    {"CaneUpLoop01", AnimState_EndLoop, zJoryPlayerCaneUp::kHeld},
    {"CaneUpUp01", AnimState_EndTransition, zJoryPlayerCaneUp::kClimbing},
};
// Below this squared distance the boy already hangs on the hook.
constexpr float kCaneUpOnHookSq = 1e-10f;

// Yields null unless the destination state belongs to an action with the cane-up id, which is what
// makes the cast valid. It serves the pull-up check too, since "CaneUpUp01" is a state of the same
// action.
zJoryPlayerCaneUp* CaneUpAction(const xAnimTransition* transition) {
    zVYRNPlayerAction* a = zVYRNPlayerAction::DestinationVYRNAction(transition);
    return a && a->GetID() == zJoryActionID::CaneUp ? static_cast<zJoryPlayerCaneUp*>(a) : nullptr;
}

// The old man's hoist when his table holds it.
zOsricPlayerLedgeHoist* CaneUpHoistOf(zPlayer* osric) {
    // A pending action counts as no hoist, so it is not cast to the hoist's type.
    zPlayerAction* a = osric ? osric->actionManager.GetAction(zOsricActionID::LedgeHoist) : nullptr;
    return a && !a->IsPending() ? static_cast<zOsricPlayerLedgeHoist*>(a) : nullptr;
}

} // namespace

void zJoryPlayerCaneUp::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                           uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "CaneUpGrab01", anStartCheck, check, callback, priority, blendTime, flags, userFlags);
}

uint32_t zJoryPlayerCaneUp::GetID() { return zJoryActionID::CaneUp; }

uint32_t zJoryPlayerCaneUp::GetComboActionID() { return zOsricActionID::LedgeHoist; }

void zJoryPlayerCaneUp::AddStates(xAnimTable* table) {
    for (const CaneUpStateRow& row : kCaneUpStates)
        NewState(table, row.name, row.endMode, row.userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zComboActionBeforeEnter, nullptr, nullptr,
                 nullptr, 0);
}

void zJoryPlayerCaneUp::AddInternalTransitions(xAnimTable* table) {
    zPlayerActionNewInternalExitTransition(table, "CaneUpGrab01", "CaneUpLoop01", nullptr, nullptr, AnimTran_Default);
    zPlayerActionNewInternalExitTransition(table, "CaneUpLoop01", "CaneUpUp01", anPullUpCheck, nullptr, 0);
    // The old man may pull up while the boy is still being drawn in; he then climbs straight from
    // the grab without passing through the loop.
    zPlayerActionNewInternalExitTransition(table, "CaneUpGrab01", "CaneUpUp01", anPullUpCheck, nullptr, 0);
}

void zJoryPlayerCaneUp::AddActionTransitions(xAnimTable* table) {
    AddActionTransition(table, "CaneUpUp01", "Idle01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, AnimTran_Default, 0);
    for (uint32_t id : {zCommonActionID::Hit, zCommonActionID::HitLaunch}) manager->AddStandardTransitionsTo(id, table, "CaneUp*");
}

void zJoryPlayerCaneUp::GetAttachOffset(xVec3& out) const {
    const zAnimPackage* package = currentPackage;
    if (!package) {
        zPlayer* osric = GetPlayerByName(player, PLAYER_OSRIC);
        zInteractionVYRN* device = osric ? osric->interactionManager.currentInteraction : nullptr;
        package = device ? device->GetAnimPackage(PLAYER_JORY) : nullptr;
    }
    const uint32_t variation = package && package->variationID ? xStrHash(package->variationID) : 0;
    if (variation && variation == xStrHash("Backpack")) out = {0.0f, 1.6f, -0.1f};
    else if (variation && variation == xStrHash("Pants")) out = {0.0f, 0.8f, -0.1f};
    else out = {0.0f, 0.0f, 0.0f};
}

// The cane point is the fixed offset carried through the cane bone's matrix. The boy's point is
// his offset turned by his own matrix and added to his position: unturned at (2, 0, 5) with
// "Pants", it is (2, 0.8, 4.9). Both outputs stay unwritten when it returns false.
bool zJoryPlayerCaneUp::HookPoints(xVec3& cane, xVec3& hook) const {
    zPlayer* osric = GetPlayerByName(player, PLAYER_OSRIC);
    if (!osric || osric->eName != PLAYER_OSRIC) return false;
    xMat4x3 bone;
    xModelGetBoneMatNoScale(&bone, osric->ogModel, zOsricPlayerNS::kCaneBone);
    xMat4x3ToWorld(&cane, &bone, &zJoryPlayerActionsNS::CANEUP_CANE_BONE_OFFSET);
    xVec3 offset;
    GetAttachOffset(offset);
    const xMat4x3* own = player->frame ? &player->frame->mat : player->GetMat();
    xVec3 turned = offset;
    if (own) xMat3x3RMulVec(&turned, own, &offset);
    hook = xVec3Sum(own ? own->pos : player->Position(), turned);
    return true;
}

void zJoryPlayerCaneUp::Move(xScene* scene, float dt, xEntFrame* frame) {
    const xAnimState* state = player->CurrentAnimState();
    const uint32_t flags = state ? state->UserFlags : 0;
    zPlayer* osric = GetPlayerByName(player, PLAYER_OSRIC);
    // With the old man gone the boy's clip plays on and nothing pulls him.
    if (!osric || osric->eName != PLAYER_OSRIC || !frame) return;
    if (flags & (kDrawnIn | kHeld)) {
        xVec3 cane, hook;
        HookPoints(cane, hook);
        xVec3 v = xVec3Difference(cane, hook);
        const float squared = xVec3Dot(v, v);
        if (flags & kDrawnIn) {
            // The longest step of this frame: at 1/60 second it is 0.2, so a gap of 1.5 closes in
            // about eight frames. The square root is taken only when the gap is longer than that
            // step, so it is never a division by zero.
            const float most = kDrawSpeed * dt;
            if (squared > most * most) v = xVec3Scaled(v, most / std::sqrt(squared));
        }
        // While he is drawn in, a gap below 0.00001 asks for no displacement. While he is held,
        // the whole gap is set every frame, however small, so he stays on the hook as the cane
        // moves.
        if (!(flags & kDrawnIn) || squared >= kCaneUpOnHookSq) {
            frame->dpos = v;
            frame->mode |= kFrameDpos;
        }
        const xMat4x3* osricMat = osric->frame ? &osric->frame->mat : osric->GetMat();
        if (osricMat) {
            // The reverse of the old man's facing, so the two look at each other.
            const xVec3 facing = xVec3Scaled(osricMat->at, -1.0f);
            xEntTurnToFace(player, &facing, kTurnRate, dt);
        }
    } else if (flags & kClimbing) {
        // His own movement comes first, because the old man's displacement is added to whatever
        // dpos it leaves.
        Player()->HandleMovement(scene, dt, frame);
        // Every playable character is a common player; the old man's support carries the boy too.
        frame->dpos = xVec3Sum(frame->dpos, static_cast<zCommonPlayer*>(osric)->drivenBydpos);
        frame->mode |= kFrameDpos;
    }
}

void zJoryPlayerCaneUp::Begin() {
    zVYRNPlayerComboAction::Begin();
    if (zOsricPlayerLedgeHoist* hoist = CaneUpHoistOf(GetPlayerByName(player, PLAYER_OSRIC))) hoist->grabbed = true;
    player->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    // Drops the speed of the jump or fall, so that it does not add to the pull of the cane.
    if (player->frame) player->frame->vel = {0.0f, 0.0f, 0.0f};
}

void zJoryPlayerCaneUp::End() {
    zVYRNPlayerComboAction::End();
    player->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
}

// The enabled and combo tests come before the bone work. The reach is compared squared and
// includes its end: a gap of (0.9, 1.2, 0) gives 2.25 and passes.
uint32_t zJoryPlayerCaneUp::anStartCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zJoryPlayerCaneUp* action = CaneUpAction(transition);
    if (!action || !action->manager->IsEnabled(action->GetID()) || !action->StartComboCheck(transition, single)) return 0;
    xVec3 cane, hook;
    if (!action->HookPoints(cane, hook)) return 0;
    const xVec3 d = xVec3Difference(cane, hook);
    return xVec3Dot(d, d) <= kReachSq;
}

// Without the old man or his hoist the answer is no, and the boy stays in the state he is in.
uint32_t zJoryPlayerCaneUp::anPullUpCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    const zJoryPlayerCaneUp* action = CaneUpAction(transition);
    const zOsricPlayerLedgeHoist* hoist = action ? CaneUpHoistOf(GetPlayerByName(action->player, PLAYER_OSRIC)) : nullptr;
    return hoist && hoist->IsPullingUp();
}
