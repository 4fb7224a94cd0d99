/*
 * Adds a rope state to the human hit reaction, with its ways out and the test that leads into it.
 */
#include "Engine/Game/zOsricPlayerActionHit.h"

#include "Engine/Game/zVYRNPlayer.h"

namespace {

constexpr uint32_t kOsricHitStateUserFlags = 0x20;

} // namespace

void zOsricPlayerHit::AddStates(xAnimTable* table) {
    zVYRNHumanPlayerHit::AddStates(table);
    NewState(table, "HitRope", AnimState_EndTransition, kOsricHitStateUserFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter,
             nullptr, nullptr, nullptr, 0);
}

void zOsricPlayerHit::AddActionTransitions(xAnimTable* table) {
    // This calls zVYRNPlayerHit directly and passes over the immediate base class, unlike
    // AddStates above.
    zVYRNPlayerHit::AddActionTransitions(table);
    manager->AddDefaultTransitionsTo(zCommonActionID::Fall, table, "HitRope");
    manager->AddDefaultTransitionsTo(zCommonActionID::Land, table, "HitRope");
}

uint32_t zOsricPlayerHit::anHitNoElectricCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerHit* hit = HitOf(transition);
    if (!hit || !hit->IsEnabled()) return false;
    zVYRNPlayer* p = hit->Player();
    if (p->bodyOfWater) return false;
    if (p->currentHitType == eHitType_Electric) {
        // The test has a side effect: it clears the electric hit, so tests run after it no longer
        // see one. In water it returns earlier and leaves the hit in place.
        p->currentHitType = eHitType_None;
        return false;
    }
    return p->currentHitType == eHitType_Light && !p->IsDead();
}
