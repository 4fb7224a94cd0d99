/*
 * Throws the player through the air after a hit from the front or the back. The stored hit type
 * opens the transition, Begin gives gravity back so that the flight can come down, and Move leaves
 * the path to the player's ordinary movement. End settles the speed according to the action that
 * comes next and then clears the hit type.
 */
#include "Engine/Game/zCommonPlayerActionHitLaunch.h"

#include "Engine/Game/zCommonPlayer.h"

namespace {

constexpr uint32_t kLaunchUserFlags = 0x02000020;
// Above the 1001 that the high landing uses for its moves, so a launch goes ahead of them too.
constexpr uint16_t kLaunchPriority = 1100;
// The player's gravity switched off by the action that held it.
constexpr uint32_t kLaunchGravityOff = 0x10;

} // namespace

uint32_t zPlayerHitLaunch::anLaunchCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zCommonPlayerAction* a = DestinationAction(transition);
    if (!a || !a->IsEnabled()) return false;
    const HitType hit = a->Player()->currentHitType;
    // Unlike anHitCheck, this asks about neither water nor death.
    return hit == eHitType_BackPlayerHit || hit == eHitType_FrontPlayerHit;
}

void zPlayerHitLaunch::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                          uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "Launch01", anLaunchCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerHitLaunch::AddStandardTransitionsFrom(xAnimTable* table, const char* fromState) {
    AddTransitionsFrom(table, fromState, nullptr, nullptr, kLaunchPriority, kActionStandardBlend, 0, 0, DefaultAction);
}

void zPlayerHitLaunch::AddStates(xAnimTable* table) {
    NewState(table, "Launch01", AnimState_EndTransition, kLaunchUserFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
             nullptr, 0);
}

void zPlayerHitLaunch::AddActionTransitions(xAnimTable* table) {
    using namespace zCommonActionID;
    for (uint32_t id : {Idle, Walk, Run})
        manager->AddTransitionsTo(id, table, "Launch*", nullptr, nullptr, kActionStandardPriority, 0.0f, AnimTran_Default, 0, DefaultAction);
}

void zPlayerHitLaunch::Begin() { Player()->zPlayerFlags &= ~kLaunchGravityOff; }

void zPlayerHitLaunch::Move(xScene* scene, float dt, xEntFrame* frame) { Player()->HandleMovement(scene, dt, frame); }

void zPlayerHitLaunch::End() {
    zCommonPlayer* p = Player();
    // A player that goes on falling keeps its velocity so that the flight continues without a
    // break. nextActionID therefore has to be set before End runs.
    if (manager->nextActionID != zCommonActionID::Fall && p->frame) p->frame->vel = {0.0f, 0.0f, 0.0f};
    // The idle, walk and run that follow could otherwise meet the old hit again; the idle has a
    // transition to this action on "Idle*".
    p->currentHitType = eHitType_None;
    p->ResetInvincibilityTimer();
}
