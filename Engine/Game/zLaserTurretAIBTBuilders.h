#pragma once
// The builders of the laser turret's trees: the common build, then turret-family leaves are bound to
// the turret; leaves of other families are returned as they are.

#include "Engine/Game/zBTActionBuilder.h"
#include "Engine/Game/zBTConditionBuilder.h"

class zLaserTurret;

class zLaserTurretAIBTActionBuilder : public zBTActionBuilder {
public:
    zBTAction* Build(int typeID, const Zozu::ActionBase* asset) const override;

    zLaserTurret* turret = nullptr;
};

class zLaserTurretAIBTConditionBuilder : public zBTConditionBuilder {
public:
    zBTCondition* Build(int typeID, const Zozu::ConditionBase* asset) const override;

    zLaserTurret* turret = nullptr;
};
