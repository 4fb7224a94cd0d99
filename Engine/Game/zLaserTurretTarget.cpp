/*
 * Finds the player a turret is locked on to and the position to aim at.
 */
#include "Engine/Game/zLaserTurretTarget.h"

#include "Engine/Game/zLaserTurret.h"
#include "Engine/Game/zPlayer.h"

zPlayer* zLaserTurretLockedPlayer(zLaserTurret& turret) {
    // Null beforehand, so a read that stores nothing returns null.
    zPlayer* player = nullptr;
    turret.LaserTurretAI.blackboard.Read<zPlayer*>(TURRET_LOCKON_PLAYER, player);
    return player;
}

xVec3 zLaserTurretTargetPosition(const zPlayer& player) { return player.frame ? player.frame->mat.pos : player.Position(); }
