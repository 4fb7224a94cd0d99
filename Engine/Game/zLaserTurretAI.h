#pragma once
// The laser turret's behaviour-tree client: its one blackboard variable, the player it has locked on
// to, and distances measured from the turret.

#include "Engine/Game/zBTClient.h"

#include <cstdint>

class zLaserTurret;

/// The player the turret is locked on to (a zPlayer*, null for none).
constexpr uint32_t TURRET_LOCKON_PLAYER = 0x6E04269F;

class zLaserTurretAI final : public zBTClient {
public:
    /// Adds `TURRET_LOCKON_PLAYER` (null) when the blackboard has a free slot on its probe path.
    void RegisterVariables() override;
    xBase* GetOwner() override;
    /// Squared distance from the turret's current matrix position to `pos`.
    float CalcDistanceSquareFromPos(const xVec3& pos) override;

    zLaserTurret* turret = nullptr;
};
