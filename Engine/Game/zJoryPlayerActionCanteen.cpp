/*
 * Plays a drink as three clips in a row and accounts for the canteen it uses. The entry test
 * claims one through the canteen member before the transition is certain. Begin settles that claim
 * and refills through the player, while Timestep and Reset undo a claim that is still open.
 */
#include "Engine/Game/zJoryPlayerActionCanteen.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zPlayerInput.h"

namespace {

// The id is compared before the downcast, so a transition into any other action yields null and
// not a wrongly typed pointer.
zJoryPlayerCanteen* CanteenOf(const xAnimTransition* transition) {
    zVYRNPlayerAction* a = zVYRNPlayerAction::DestinationVYRNAction(transition);
    return a && a->GetID() == zJoryActionID::Canteen ? static_cast<zJoryPlayerCanteen*>(a) : nullptr;
}

void CanteenState(zPlayerAction* action, xAnimTable* table, const char* name) {
    action->NewState(table, name, AnimState_EndTransition, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter, nullptr, nullptr,
                     nullptr, 0);
}

} // namespace

void zJoryPlayerCanteen::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                            uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "CanteenIn", anCanteenCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zJoryPlayerCanteen::AddStates(xAnimTable* table) {
    for (const char* name : {"CanteenIn", "Canteen", "CanteenOut"}) CanteenState(this, table, name);
}

void zJoryPlayerCanteen::AddInternalTransitions(xAnimTable* table) {
    // Neither link has a test: each clip simply runs into the next when it ends.
    zPlayerActionNewInternalTransition(table, "CanteenIn", "Canteen", nullptr, nullptr, AnimTran_Default);
    zPlayerActionNewInternalTransition(table, "Canteen", "CanteenOut", nullptr, nullptr, AnimTran_Default);
}

void zJoryPlayerCanteen::AddActionTransitions(xAnimTable* table) {
    // Only the last clip leads to the idle, so an undisturbed drink plays all three.
    manager->AddTransitionsTo(zCommonActionID::Idle, table, "CanteenOut", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend,
                              AnimTran_Default, 0, DefaultAction);
    // Moving, jumping, fighting and being hit cut the drink short.
    for (uint32_t id : {zCommonActionID::Walk, zCommonActionID::Run, zCommonActionID::Jump, static_cast<uint32_t>(zVYRNActionID::Melee),
                        zCommonActionID::Hit, zCommonActionID::HitLaunch})
        manager->AddTransitionsTo(id, table, "Canteen*", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0, DefaultAction);
}

void zJoryPlayerCanteen::Begin() {
    // Settled first: a claim left open would be undone by the next Timestep, giving back a canteen
    // he has drunk.
    canteen.Settle();
    static_cast<zJoryPlayer*>(Player())->DrinkFromCanteen();
}

void zJoryPlayerCanteen::Timestep(float) { canteen.Undo(); }

void zJoryPlayerCanteen::Reset() { canteen.Undo(); }

uint32_t zJoryPlayerCanteen::anCanteenCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zJoryPlayerCanteen* drink = CanteenOf(transition);
    if (!drink || !drink->IsEnabled() || drink->player->eName != PLAYER_JORY) return false;
    zPlayerInput* input = drink->player->playerInput;
    // Take comes last because it has an effect: the && chain reaches it only when the action is
    // enabled, the player is the boy and the button was pressed, so no other frame claims a
    // canteen.
    return input && input->Pressed(zPlayerInputNS::GAMEACTION_SPECIAL_MISC, false, true) && drink->canteen.Take();
}
