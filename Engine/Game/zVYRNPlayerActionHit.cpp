#include "Engine/Game/zVYRNPlayerActionHit.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zVYRNPlayer.h"

#include <utility>

namespace {

// Hit states end into the next action.
constexpr uint32_t kHitStateUserFlags = 0x20;
// The player's gravity switched off by the action that held it.
constexpr uint32_t kHitGravityOff = 0x10;

bool HitTaken(const zVYRNPlayerHit* hit, bool inWater, HitType type) {
    zVYRNPlayer* p = hit->Player();
    return (p->bodyOfWater != nullptr) == inWater && p->currentHitType == type && !p->IsDead();
}

} // namespace

zVYRNPlayerHit* zVYRNPlayerHit::HitOf(const xAnimTransition* transition) {
    zCommonPlayerAction* action = DestinationAction(transition);
    return action && action->GetID() == zCommonActionID::Hit ? static_cast<zVYRNPlayerHit*>(action) : nullptr;
}

uint32_t zVYRNPlayerHit::anHitCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerHit* hit = HitOf(transition);
    return hit && hit->IsEnabled() && (HitTaken(hit, false, eHitType_Light) || HitTaken(hit, false, eHitType_Electric));
}

uint32_t zVYRNPlayerHit::anSwimCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerHit* hit = HitOf(transition);
    return hit && hit->IsEnabled() && HitTaken(hit, true, eHitType_Light);
}

uint32_t zVYRNPlayerHit::anSwimShockCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerHit* hit = HitOf(transition);
    return hit && hit->IsEnabled() && HitTaken(hit, true, eHitType_Electric);
}

void zVYRNPlayerHit::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                        uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "Hit01", anHitCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zVYRNPlayerHit::AddStates(xAnimTable* table) {
    NewState(table, "Hit01", AnimState_EndTransition, kHitStateUserFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
             nullptr, 0);
    for (const char* name : {"HitSwimming01", "HitSwimShockIn", "HitSwimShock", "HitSwimShockOut"})
        NewState(table, name, AnimState_EndTransition, kHitStateUserFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter,
                 nullptr, nullptr, nullptr, 0);
}

void zVYRNPlayerHit::AddInternalTransitions(xAnimTable* table) {
    for (auto [from, to] : {std::pair{"HitSwimShockIn", "HitSwimShock"}, std::pair{"HitSwimShock", "HitSwimShockOut"}})
        xAnimTableNewTransition(table, from, to, nullptr, nullptr, nullptr, AnimTran_Default, 0, 0.0f, 0.0f, kActionStandardPriority, 0,
                                kActionStandardBlend, nullptr);
}

void zVYRNPlayerHit::AddActionTransitions(xAnimTable* table) {
    zCommonPlayerActionsNormalTransitions(manager, table, "Hit*", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0);
    for (const char* from : {"HitSwimming#", "HitSwimShockOut"})
        AddActionTransition(table, from, "SwimIdle01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend,
                            AnimTran_Default, 0);
    manager->AddStandardTransitionsTo(zVYRNActionID::Fainted, table, "Hit*");
}

void zVYRNPlayerHit::Begin() { Player()->zPlayerFlags &= ~kHitGravityOff; }

void zVYRNPlayerHit::Move(xScene* scene, float dt, xEntFrame* frame) { Player()->HandleMovement(scene, dt, frame); }

void zVYRNPlayerHit::End() {
    zVYRNPlayer* p = Player();
    if (manager->nextActionID != zVYRNActionID::Fainted) p->currentHitType = eHitType_None;
    p->ResetInvincibilityTimer();
}
