// Waits for the player framework's combat: no fight runs, so there is nothing to start or step.
#include "Engine/Game/zCombatSystem.h"

void zCombatSystemInit() {}
void zCombatSystemUpdate(float) {}
