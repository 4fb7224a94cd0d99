/*
 * Builds the melee's states and transitions and decides when a swing may start, repeat, change
 * stance or be left. A start check finds the melee through the transition's destination, because
 * the source belongs to another action; once a swing plays, the checks find it through the playing
 * state. ContextCheckForActivity puts the attack forward as a candidate activity, and
 * AttackPressed later asks the same context manager for it. The swing's own time gates both the
 * next swing and the jump out of it.
 */
#include "Engine/Game/zVYRNPlayerActionMelee.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Game/zVYRNPlayer.h"

namespace {

constexpr uint32_t kMeleeAttackStarts = 0x04000000;
constexpr uint32_t kMeleeAttackContinues = 0x08000000;
// A swing may be followed or left only after this long.
constexpr float kMeleeRepeatTime = 0.5f;

// The melee owning the state, or null.
zPlayerMelee* MeleeOf(const xAnimState* state) {
    zCommonPlayerAction* action = zCommonPlayerAction::StateAction(state);
    // The cast rests on the id alone, so an action that returns the Melee id must derive from
    // zPlayerMelee.
    return action && action->GetID() == zVYRNActionID::Melee ? static_cast<zPlayerMelee*>(action) : nullptr;
}

// The limit itself does not pass: 0.5 is too early, 0.51 is enough. A stance change keeps the
// time, so a swing that switches at 0.3 has only 0.2 left to wait.
bool MeleeSwingLongEnough(const xAnimSingle* single) { return single && single->Time > kMeleeRepeatTime; }

} // namespace

bool zPlayerMelee::MayAct() const { return player->ignoreInputThisFrame == 0 && Controllable(); }

bool zPlayerMelee::AttackPressed() const { return manager->contextManager.IsActivity(Zozu::eContextActionID_MeleeAttack); }

uint32_t zPlayerMelee::anStartMeleeCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zPlayerMelee* melee = MeleeOf(transition->Dest);
    return melee && melee->IsEnabled() && melee->MayAct() && melee->AttackPressed();
}

uint32_t zPlayerMelee::anStartMeleeMovingCheck(xAnimTransition* transition, xAnimSingle* single, void* object) {
    // The second lookup needs no null test, since the start check has already failed if the
    // destination has no melee.
    return anStartMeleeCheck(transition, single, object) && MeleeOf(transition->Dest)->MoveCheck(transition, single);
}

uint32_t zPlayerMelee::anMeleeAgainCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerMelee* melee = single ? MeleeOf(single->State) : nullptr;
    return melee && MeleeSwingLongEnough(single) && melee->MayAct() && melee->AttackPressed();
}

uint32_t zPlayerMelee::anMeleeMovingAgainCheck(xAnimTransition* transition, xAnimSingle* single, void* object) {
    return anMeleeAgainCheck(transition, single, object) && MeleeOf(single->State)->MoveCheck(transition, single);
}

uint32_t zPlayerMelee::anMeleeExitCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerMelee* melee = single ? MeleeOf(single->State) : nullptr;
    return melee && melee->IsEnabled() && MeleeSwingLongEnough(single);
}

uint32_t zPlayerMelee::anMeleePlayWiimoteSoundCB(xAnimTransition*, xAnimSingle* single, void*) {
    // These transitions run between melee states, so the owner is the same whether the single
    // still holds the old state or already the new one.
    if (zPlayerMelee* melee = single ? MeleeOf(single->State) : nullptr) melee->PlayWiimoteSound();
    return 0;
}

void zPlayerMelee::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                      uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    // Entry goes to the standing swing even for a moving player; the stance transition to
    // "MeleeMovingCont" then picks up the movement with the time kept.
    AddActionTransition(table, fromState, "Melee", anStartMeleeCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerMelee::ContextCheckForActivity() {
    if (player->interactionManager.GetCurrentInteractionType() != 0) return;
    const uint8_t id = manager->GetCurrentActionID() == zVYRNActionID::Fainted ? Zozu::eContextActionID_PopBalloons
                                                                               : Zozu::eContextActionID_MeleeAttack;
    // Without a free activity nothing is offered this time.
    if (zVyrnContextAction* candidate = manager->contextManager.GetFreeActivity(player, id)) {
        candidate->volumeType = eContextVolume_None;
        candidate->uniqueActionId = id;
    }
}

void zPlayerMelee::AddStates(xAnimTable* table) {
    auto state = [&](const char* name, uint32_t end, uint32_t userFlags) {
        NewState(table, name, end, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    };
    state("Melee", AnimState_EndTranToSelf, kMeleeAttackStarts);
    state("MeleeMoving", AnimState_EndTranToSelf, kMeleeAttackStarts);
    // The two Cont states carry on a swing already begun. With the starting flag here instead,
    // each stance change would count as a new attack.
    state("MeleeCont", AnimState_EndTransition, kMeleeAttackContinues);
    state("MeleeMovingCont", AnimState_EndTransition, kMeleeAttackContinues);
}

void zPlayerMelee::AddInternalTransitions(xAnimTable* table) {
    auto add = [table](const char* from, const char* to, xAnimTransitionCB check, xAnimTransitionCB callback, uint32_t flags) {
        xAnimTableNewTransition(table, from, to, nullptr, check, callback, flags, 0, 0.0f, 0.0f, kActionStandardPriority, 0,
                                kActionStandardBlend, nullptr);
    };
    add("Melee", "Melee", anMeleeAgainCheck, anMeleePlayWiimoteSoundCB, 0);
    add("MeleeMoving", "MeleeMoving", anMeleeMovingAgainCheck, anMeleePlayWiimoteSoundCB, 0);
    // A repeat goes back to a starting state, so a press at 0.6 in "MeleeCont" begins a new
    // attack.
    add("MeleeCont", "Melee", anMeleeAgainCheck, anMeleePlayWiimoteSoundCB, 0);
    add("MeleeMovingCont", "MeleeMoving", anMeleeMovingAgainCheck, anMeleePlayWiimoteSoundCB, 0);
    // The swing goes on in the other stance: the attack keeps running and the time carries over.
    add("Melee", "MeleeMovingCont", anMoveCheck, nullptr, AnimTran_TimeKeep);
    add("MeleeMoving", "MeleeCont", anStopCheck, nullptr, AnimTran_TimeKeep);
    // After its first stance change a swing moves only between the two Cont states until it is
    // repeated or left.
    add("MeleeCont", "MeleeMovingCont", anMoveCheck, nullptr, AnimTran_TimeKeep);
    add("MeleeMovingCont", "MeleeCont", anStopCheck, nullptr, AnimTran_TimeKeep);
}

void zPlayerMelee::AddActionTransitions(xAnimTable* table) {
    using namespace zVYRNActionID;
    using namespace zCommonActionID;
    for (uint32_t id : {Trapped, Plant, CaveWorm, HouseBalloonBounce}) manager->AddStandardTransitionsTo(id, table, "Melee*");
    for (uint32_t id : {Idle, Walk, Run}) manager->AddDefaultTransitionsTo(id, table, "Melee*");
    manager->AddTransitionsTo(Jump, table, "Melee*", anMeleeExitCheck, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0,
                              DefaultAction);
    // The uint32_t conversions give the list one element type, without which the loop could not
    // deduce it.
    for (uint32_t id : {Hit, HitLaunch, uint32_t{Fainted}, uint32_t{LeverLaunch}, uint32_t{Slide}}) manager->AddStandardTransitionsTo(id, table, "Melee*");
}
