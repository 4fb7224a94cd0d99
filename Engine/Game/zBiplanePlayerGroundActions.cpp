#include "Engine/Game/zBiplanePlayerGroundActions.h"

#include "Engine/Game/zBiplanePlayer.h"

void zBiplanePlayerIdle::AddActionTransitions(xAnimTable* table) {
    manager->AddStandardTransitionsTo(zBiplanePlayerNS::kFlyAndShootAction, table, "Idle*");
}
