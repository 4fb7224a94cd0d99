#pragma once
// The turret leaves' view of their target: the player the tree locked on to and where he stands.

#include "Engine/Core/x/xVec3.h"

class zLaserTurret;
class zPlayer;

/// The player in the turret's `TURRET_LOCKON_PLAYER`; null when none is locked or the variable is
/// missing.
zPlayer* zLaserTurretLockedPlayer(zLaserTurret& turret);
/// The player's frame position (the kept position without a frame).
xVec3 zLaserTurretTargetPosition(const zPlayer& player);
