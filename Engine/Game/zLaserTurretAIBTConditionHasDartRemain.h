#pragma once
// Whether the turret has darts left: true while its count is not 0 (a negative count never runs out).

#include "Engine/Game/zLaserTurretAIAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zLaserTurretAIBTConditionHasDartRemain final : public zLaserTurretAIBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_LaserTurret_HasDartRemain");

    uint32_t GetTypeID() const override { return kTypeID; }
    /// False for a condition bound to no turret.
    bool Evaluate() const override;
};
