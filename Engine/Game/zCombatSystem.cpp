// Waits for the player framework's combat: no fight runs, so there is nothing to start or step.
#include "Engine/Game/zCombatSystem.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zPlayer.h"

void zCombatSystemInit() {}
void zCombatSystemUpdate(float) {}

void zCombatDamage(xBase* target, const zCombatDamageInfo& info) {
    if (!target || target->baseType != kPlayerTypeIndex) return;
    static_cast<zPlayer*>(target)->playStats.damageTaken += static_cast<int>(info.damage);
}
