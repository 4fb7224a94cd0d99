/*
 * Gives the launch its ways out and settles the player's motion and hit state when it ends.
 */
#include "Engine/Game/zVYRNPlayerActionHitLaunch.h"

#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zVYRNPlayerAction.h"

void zVYRNPlayerHitLaunch::AddActionTransitions(xAnimTable* table) {
    zCommonPlayerActionsNormalTransitions(manager, table, "Launch*", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0);
    manager->AddStandardTransitionsTo(zVYRNActionID::Fainted, table, "Launch*");
}

void zVYRNPlayerHitLaunch::End() {
    zCommonPlayer* p = Player();
    // A following fall keeps the launch velocity. This precedes the fainting return, so a fainting
    // player is stopped too, but keeps its hit type.
    if (manager->nextActionID != zCommonActionID::Fall && p->frame) p->frame->vel = {0.0f, 0.0f, 0.0f};
    if (manager->nextActionID == zVYRNActionID::Fainted) return;
    p->currentHitType = eHitType_None;
    p->ResetInvincibilityTimer();
}
