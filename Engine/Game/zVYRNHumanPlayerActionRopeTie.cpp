/*
 * Offers two tie animations from a given source state and picks between them by whether the first
 * listed player carries the drag rope. Both entry tests go through TieCheck with opposite
 * arguments, so for a given state of the rope at most one can pass. A passing test already acts:
 * it notifies the device and shows the player. Either animation then returns to Idle01.
 */
#include "Engine/Game/zVYRNHumanPlayerActionRopeTie.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zInteractionVYRN.h"

namespace {

// Both tie animations hand over to the idle when they end.
constexpr uint32_t kRopeTieStateUserFlags = 0x400;

// The party's lead, the first listed player, carries the house's drag rope.
bool LeadCarriesDragRope() {
    // Every listed player is a common player.
    const auto* lead = static_cast<const zCommonPlayer*>(globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr);
    // An empty player list counts as the rope not being carried, which leaves only tying on
    // possible.
    return lead && lead->CarriesDragRope();
}

// The ID is compared before the downcast, since the destination may be an action of another class.
// A mismatch gives null and the test fails.
zVYRNHumanPlayer_RopeTie* RopeTieOf(const xAnimTransition* transition) {
    zVYRNPlayerAction* a = zVYRNPlayerAction::DestinationVYRNAction(transition);
    return a && a->GetID() == zVYRNHumanPlayer_RopeTie::kActionID ? static_cast<zVYRNHumanPlayer_RopeTie*>(a) : nullptr;
}

} // namespace

void zVYRNHumanPlayer_RopeTie::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                                  uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "TieHouseOnPlayer01", anRopeTieHouseOnPlayerCheck, check, callback, priority, blendTime, flags,
                        userFlags);
    AddActionTransition(table, fromState, "TieHouseOffPlayer01", anRopeTieHouseOffPlayerCheck, check, callback, priority, blendTime, flags,
                        userFlags);
}

void zVYRNHumanPlayer_RopeTie::AddStates(xAnimTable* table) {
    for (const char* name : {"TieHouseOnPlayer01", "TieHouseOffPlayer01"})
        NewState(table, name, AnimState_EndTransition, kRopeTieStateUserFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter,
                 nullptr, nullptr, nullptr, 0);
}

void zVYRNHumanPlayer_RopeTie::AddActionTransitions(xAnimTable* table) {
    // No condition is attached, so the change to Idle01 simply follows the end of the animation.
    for (const char* from : {"TieHouseOnPlayer01", "TieHouseOffPlayer01"})
        AddActionTransition(table, from, "Idle01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, AnimTran_Default, 0);
}

bool zVYRNHumanPlayer_RopeTie::TieCheck(xAnimTransition* transition, xAnimSingle* single, bool tiedOn) {
    if (!IsEnabled() || !StartInteractionCheck(transition, single)) return false;
    // If the lead carries the rope, tiedOn true is refused and tiedOn false goes on to untie. This
    // stands before the event so that a refused test sends nothing.
    if (LeadCarriesDragRope() == tiedOn) return false;
    zInteractionVYRN* device = player->interactionManager.currentInteraction;
    // Without a current interaction the event is skipped, but the test still passes.
    if (device) zEntEvent(player, 0, device, tiedOn ? kEventHouseTiedOn : kEventHouseUntied, nullptr, FE_NO);
    player->ShowPlayer();
    return true;
}

uint32_t zVYRNHumanPlayer_RopeTie::anRopeTieHouseOnPlayerCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zVYRNHumanPlayer_RopeTie* a = RopeTieOf(transition);
    return a && a->TieCheck(transition, single, true);
}

uint32_t zVYRNHumanPlayer_RopeTie::anRopeTieHouseOffPlayerCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zVYRNHumanPlayer_RopeTie* a = RopeTieOf(transition);
    return a && a->TieCheck(transition, single, false);
}
