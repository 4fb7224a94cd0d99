#pragma once
// Base of the laser turret's actions and conditions: the turret they work for, bound by the turret's
// builders.

#include "Engine/Game/zBTAction.h"
#include "Engine/Game/zBTCondition.h"

class zLaserTurret;

class zLaserTurretAIAction : public zBTAction {
public:
    BT_FAMILY GetBTFamily() const override { return eBT_VYRN_LASER_TURRET_FAMILY; }
    void SetTurret(zLaserTurret* owner) { turret = owner; }

    zLaserTurret* turret = nullptr;

protected:
    ~zLaserTurretAIAction() = default;
};

class zLaserTurretAIBTCondition : public zBTCondition {
public:
    BT_FAMILY GetBTFamily() const override { return eBT_VYRN_LASER_TURRET_FAMILY; }
    void SetTurret(zLaserTurret* owner) { turret = owner; }

    zLaserTurret* turret = nullptr;

protected:
    ~zLaserTurretAIBTCondition() = default;
};
