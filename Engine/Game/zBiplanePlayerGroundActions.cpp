/*
 * Fills the animation table with the ways from idle, cheat and custom animations into flight, plus
 * the entry into the cheat; nothing plays here, the entries are only registered.
 */
#include "Engine/Game/zBiplanePlayerGroundActions.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zBiplanePlayer.h"

void zBiplanePlayerIdle::AddActionTransitions(xAnimTable* table) {
    manager->AddStandardTransitionsTo(zBiplanePlayerNS::kFlyAndShootAction, table, "Idle*");
}

void zBiplanePlayerCheat::AddActionTransitions(xAnimTable* table) {
    AddActionTransition(table, "*", "Cheat01", anCheatBeginCheck, nullptr, nullptr, kCheatPriority, 0.0f, 0, 0);
    // The manager asks the fly-and-shoot action for its entry here, while the custom animations
    // below name their flight state outright, so renaming "FlyShoot03" must be followed there.
    manager->AddTransitionsTo(zBiplanePlayerNS::kFlyAndShootAction, table, "Cheat01", anCheatEndCheck, nullptr, kActionStandardPriority,
                              kActionStandardBlend, 0, 0, DefaultAction);
}

void zBiplanePlayerCustomAnim::AddActionTransitions(xAnimTable* table) {
    AddActionTransition(table, "CustomTran#", "FlyShoot03", anStopDefCheck, nullptr, nullptr, kActionStandardPriority, 0.0f, AnimTran_Default, 0);
    AddActionTransition(table, "Custom*", "FlyShoot03", anStopCheck, nullptr, nullptr, kActionStandardPriority, 0.0f, 0, 0);
}
