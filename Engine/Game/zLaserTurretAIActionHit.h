#pragma once
// The turret's hit: a roll against its accuracy, then the damage of one shot to the locked player and
// the hit effect on him.

#include "Engine/Game/zLaserTurretAIAction.h"
#include "Engine/Schema/WmlTypeID.h"

namespace FX {
struct zFXSpawn;
}

class zLaserTurretAIActionHit final : public zLaserTurretAIAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_LaserTurret_Hit");

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Rolls, damages and plays the hit effect; nothing without a locked player.
    void Begin() override;
    eTaskState Update(float) override { return eTaskState_Complete; }

    FX::zFXSpawn* fxAsset = nullptr;
};

/// The hit roll of one random word: in [0, 100), so that an accuracy of 100 always hits.
double zLaserTurretHitRoll(uint32_t word);
