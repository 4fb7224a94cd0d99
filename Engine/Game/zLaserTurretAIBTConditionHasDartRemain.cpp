/*
 * Reads the bound turret's dart count for the behaviour tree.
 */
#include "Engine/Game/zLaserTurretAIBTConditionHasDartRemain.h"

#include "Engine/Game/zLaserTurret.h"

bool zLaserTurretAIBTConditionHasDartRemain::Evaluate() const { return turret && turret->dartRemain != 0; }
