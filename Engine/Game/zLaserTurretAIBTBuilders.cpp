/*
 * Builds a leaf through the base builder, then gives it the turret this builder holds.
 */
#include "Engine/Game/zLaserTurretAIBTBuilders.h"

#include "Engine/Game/zLaserTurretAIAction.h"

zBTAction* zLaserTurretAIBTActionBuilder::Build(int typeID, const Zozu::ActionBase* asset) const {
    zBTAction* action = zBTActionBuilder::Build(typeID, asset);
    // The family check justifies the downcast. The leaf receives the turret held at this moment,
    // so it must be set before building.
    if (action->GetBTFamily() == eBT_VYRN_LASER_TURRET_FAMILY) static_cast<zLaserTurretAIAction*>(action)->SetTurret(turret);
    return action;
}

zBTCondition* zLaserTurretAIBTConditionBuilder::Build(int typeID, const Zozu::ConditionBase* asset) const {
    zBTCondition* condition = zBTConditionBuilder::Build(typeID, asset);
    if (condition->GetBTFamily() == eBT_VYRN_LASER_TURRET_FAMILY) static_cast<zLaserTurretAIBTCondition*>(condition)->SetTurret(turret);
    return condition;
}
