/*
 * Adds a harmless variant to the ordinary hit and shields the human during both hit reactions.
 * Begin of either reaction makes him untargetable through one shared helper, and the matching End
 * lifts that after the base class has finished its own work.
 */
#include "Engine/Game/zVYRNHumanPlayerActionHit.h"

#include "Engine/Game/zVYRNPlayer.h"

#include <cmath>

namespace {

constexpr uint32_t kHumanHitStateUserFlags = 0x20;
// A blow that dealt no more than this did no damage.
constexpr float kHumanNoDamage = 0.00001f;

void HumanReactionBegins(zVYRNPlayer* p) {
    // With the flag gone, slope gravity acts on him again during the reaction.
    p->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
    p->vyrnCombat.targetable = false;
}

} // namespace

void zVYRNHumanPlayerHit::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                             uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "Hit01", anHitCheck, check, callback, priority, blendTime, flags, userFlags);
    // A harmless blow may pass both tests, so this one gets the higher priority: 100 for "Hit01"
    // means 101 here. A priority of 65535 would wrap to 0.
    AddActionTransition(table, fromState, "HitNoDamage", anHitNoDamageCheck, check, callback, static_cast<uint16_t>(priority + 1), blendTime, flags,
                        userFlags);
}

void zVYRNHumanPlayerHit::AddStates(xAnimTable* table) {
    zVYRNPlayerHit::AddStates(table);
    NewState(table, "HitNoDamage", AnimState_EndTransition, kHumanHitStateUserFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr,
             xAnimDefaultBeforeEnter, nullptr, nullptr, nullptr, 0);
}

void zVYRNHumanPlayerHit::Begin() { HumanReactionBegins(Player()); }

void zVYRNHumanPlayerHit::End() {
    zVYRNPlayerHit::End();
    Player()->vyrnCombat.targetable = true;
}

uint32_t zVYRNHumanPlayerHit::anHitNoDamageCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerHit* hit = HitOf(transition);
    if (!hit || !hit->IsEnabled()) return false;
    zVYRNPlayer* p = hit->Player();
    const bool harmlessKind = p->currentHitType == eHitType_Light || p->currentHitType == eHitType_Electric;
    // The sign of the damage is ignored and the limit itself still counts as harmless: 0 passes,
    // 0.5 does not.
    return !p->bodyOfWater && harmlessKind && !p->IsDead() && std::fabs(p->combatComponent.lastHitDamage) <= kHumanNoDamage;
}

void zVYRNHumanPlayerHitLaunch::Begin() { HumanReactionBegins(static_cast<zVYRNPlayer*>(player)); }

void zVYRNHumanPlayerHitLaunch::End() {
    zVYRNPlayerHitLaunch::End();
    // When one reaction replaces another, the old End has to run before the new Begin, or this
    // line would undo the new shield.
    static_cast<zVYRNPlayer*>(player)->vyrnCombat.targetable = true;
}
