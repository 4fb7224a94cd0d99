/*
 * Adds a one-clip climb to the player's animation table: a single state, entered through the
 * shared interaction check together with the caller's own, and left for the run or for a hit. The
 * state is generic, because zStepUpBE puts the zone's clip into it each time it is about to begin.
 * While the clip plays, movement goes through the player's HandleMovement, and End clears the
 * vertical speed once the base class has finished its own ending.
 */
#include "Engine/Game/zVYRNPlayerActionStepUp.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zStepUp.h"
#include "Engine/Game/zVYRNPlayer.h"

namespace {

constexpr const char* kStepUpState = "Ledge01";

} // namespace

void zPlayerStepUp::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                       uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, kStepUpState, anStartInteractionCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerStepUp::AddStates(xAnimTable* table) {
    NewState(table, kStepUpState, AnimState_EndTransition, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, zStepUpBE, nullptr, nullptr, nullptr, 0);
}

void zPlayerStepUp::AddActionTransitions(xAnimTable* table) {
    // With no check and AnimTran_Default, this exit waits for the clip to finish; the hit
    // transitions below are the ones that can cut the climb short.
    AddActionTransition(table, kStepUpState, "Run01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, AnimTran_Default, 0);
    manager->AddStandardTransitionsTo(zCommonActionID::Hit, table, kStepUpState);
    manager->AddStandardTransitionsTo(zCommonActionID::HitLaunch, table, kStepUpState);
}

void zPlayerStepUp::Move(xScene* scene, float dt, xEntFrame* frame) { Player()->HandleMovement(scene, dt, frame); }

void zPlayerStepUp::End() {
    zVYRNPlayerInterAction::End();
    // Upward speed left over from the climb would otherwise carry into the next action. The frame
    // can be absent, hence the test.
    if (player->frame) player->frame->vel.y = 0.0f;
}

int zPlayerStepUp::GetType() { return zStepUp::kInteractionType; }

void zStepUpBE(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity.
    auto* p = static_cast<zVYRNPlayer*>(static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object)));
    // Zone, package and clip can each be missing. Any null along the way skips the swap, so the
    // state plays the data it already has.
    zAnimPackage* package = p->ledgeZone ? p->ledgeZone->GetAnimPackage(p->eName) : nullptr;
    if (void* data = package ? package->GetRawData(p->eName, state->ID, 0) : nullptr) xAnimSetRawData(state, data, 0);
}
