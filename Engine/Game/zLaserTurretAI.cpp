/*
 * Binds the behaviour-tree client to one turret, which must be set before a distance is asked for,
 * since distances start from its current position.
 */
#include "Engine/Game/zLaserTurretAI.h"

#include "Engine/Game/zLaserTurret.h"

void zLaserTurretAI::RegisterVariables() {
    if (!blackboard.FindEmpty(TURRET_LOCKON_PLAYER)) return;
    blackboard.AddVariable<zPlayer*>(TURRET_LOCKON_PLAYER, nullptr);
}

xBase* zLaserTurretAI::GetOwner() { return turret; }

float zLaserTurretAI::CalcDistanceSquareFromPos(const xVec3& pos) {
    const xVec3 d = xVec3Difference(pos, turret->CurrentPosition());
    return xVec3Dot(d, d);
}
