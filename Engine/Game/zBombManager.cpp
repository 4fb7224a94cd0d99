// Waits for the hazards: no bomb exists, so neither step has anything to do.
#include "Engine/Game/zBombManager.h"

zBombManager gBombManager;

void zBombManager::UpdateInUpdate() {}
void zBombManager::UpdateInHavok() {}
