/*
 * Adds the water reactions to the engine-level hit. The two static checks decide from the player's
 * water, hit type and life whether a swim may turn into a hit; the states then run to their end
 * and lead back to the swim. End looks at the action chosen next to decide how much of the hit is
 * cleaned up.
 */
#include "Engine/Game/zVYRNPlayerActionHit.h"

#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVYRNPlayerAction.h"

#include <utility>

namespace {

// Hit states end into the next action.
constexpr uint32_t kHitStateUserFlags = 0x20;

// A dead player fails the test, so a fatal hit starts no water reaction. As currentHitType holds
// one value, the light and the electric check cannot both pass.
bool SwimHitTaken(const zVYRNPlayerHit* hit, HitType type) {
    zVYRNPlayer* p = hit->Player();
    return p->bodyOfWater != nullptr && p->currentHitType == type && !p->IsDead();
}

} // namespace

zVYRNPlayer* zVYRNPlayerHit::Player() const { return static_cast<zVYRNPlayer*>(player); }

// The ID stands in for a type check before the cast, so an action reporting the Hit ID here must
// be a zVYRNPlayerHit.
zVYRNPlayerHit* zVYRNPlayerHit::HitOf(const xAnimTransition* transition) {
    zCommonPlayerAction* action = DestinationAction(transition);
    return action && action->GetID() == zCommonActionID::Hit ? static_cast<zVYRNPlayerHit*>(action) : nullptr;
}

uint32_t zVYRNPlayerHit::anSwimCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerHit* hit = HitOf(transition);
    return hit && hit->IsEnabled() && SwimHitTaken(hit, eHitType_Light);
}

uint32_t zVYRNPlayerHit::anSwimShockCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerHit* hit = HitOf(transition);
    return hit && hit->IsEnabled() && SwimHitTaken(hit, eHitType_Electric);
}

void zVYRNPlayerHit::AddStates(xAnimTable* table) {
    zPlayerHit::AddStates(table);
    for (const char* name : {"HitSwimming01", "HitSwimShockIn", "HitSwimShock", "HitSwimShockOut"})
        NewState(table, name, AnimState_EndTransition, kHitStateUserFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter,
                 nullptr, nullptr, nullptr, 0);
}

void zVYRNPlayerHit::AddInternalTransitions(xAnimTable* table) {
    // With no test and the default flag, each state plays out before the next: in, shock, out.
    for (auto [from, to] : {std::pair{"HitSwimShockIn", "HitSwimShock"}, std::pair{"HitSwimShock", "HitSwimShockOut"}})
        xAnimTableNewTransition(table, from, to, nullptr, nullptr, nullptr, AnimTran_Default, 0, 0.0f, 0.0f, kActionStandardPriority, 0,
                                kActionStandardBlend, nullptr);
}

void zVYRNPlayerHit::AddActionTransitions(xAnimTable* table) {
    zCommonPlayerActionsNormalTransitions(manager, table, "Hit*", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0);
    // The first two shock states are left out, so the swim resumes only after "HitSwimShockOut".
    for (const char* from : {"HitSwimming#", "HitSwimShockOut"})
        AddActionTransition(table, from, "SwimIdle01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend,
                            AnimTran_Default, 0);
    manager->AddStandardTransitionsTo(zVYRNActionID::Fainted, table, "Hit*");
}

void zVYRNPlayerHit::End() {
    // nextActionID must already be set when End runs, since it selects the branch.
    if (manager->nextActionID == zVYRNActionID::Fainted) Player()->ResetInvincibilityTimer();
    else zPlayerHit::End();
}
