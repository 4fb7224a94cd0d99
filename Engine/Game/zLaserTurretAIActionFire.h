#pragma once
// The turret's shot: the laser effect at the muzzle, one dart spent, then the firing delay.

#include "Engine/Game/zLaserTurretAIAction.h"
#include "Engine/Schema/WmlTypeID.h"

namespace FX {
struct zFXSpawn;
}

class zLaserTurretAIActionFire final : public zLaserTurretAIAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_LaserTurret_Fire");

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Plays the laser effect (when it and a spawn point are there) and spends a dart.
    void Begin() override;
    /// Running until `FireDelay` milliseconds have passed.
    eTaskState Update(float dt) override;

    FX::zFXSpawn* fxAsset = nullptr;
    float timer = 0.0f;
};
