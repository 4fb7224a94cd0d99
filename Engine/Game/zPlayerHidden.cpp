/*
 * Parks a hidden player in the looping "Hidden01" state and releases it to "Idle01", each check
 * reading the player's flags through the action at the "Hidden01" end of the transition.
 */
#include "Engine/Game/zPlayerHidden.h"

#include "Engine/Game/zVYRNPlayer.h"

void zPlayerHidden::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                       uint16_t, float, uint32_t, uint32_t, SpecialActions) {
    // The caller's priority, blend time and flags are ignored in favour of the standard values.
    AddActionTransition(table, fromState, "Hidden01", anNotHiddenCheck, check, callback, kActionStandardPriority, kActionStandardBlend, 0, 0);
}

void zPlayerHidden::AddStates(xAnimTable* table) {
    NewState(table, "Hidden01", AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
}

void zPlayerHidden::AddActionTransitions(xAnimTable* table) {
    AddActionTransition(table, "Hidden01", "Idle01", anHiddenCheck, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0);
}

uint32_t zPlayerHidden::anNotHiddenCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    if (!a || !a->IsEnabled()) return false;
    const zVYRNPlayer* p = a->Player();
    // A set summon blocks entry even while hidden is set; the way out tests hidden without looking
    // at summon.
    return p->hidden && !p->summon;
}

uint32_t zPlayerHidden::anHiddenCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zVYRNPlayerAction* a = single ? SourceVYRNAction(single) : nullptr;
    return a && a->IsEnabled() && !a->Player()->hidden;
}
