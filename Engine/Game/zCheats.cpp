// Waits for the cheats: no cheat exists yet, so there is nothing to prepare.
#include "Engine/Game/zCheats.h"

void zCheatInit() {}
