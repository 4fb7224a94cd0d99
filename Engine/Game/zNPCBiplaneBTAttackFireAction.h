#pragma once
// The enemy plane's gun burst: one shot along the nose with a little spread, announced to the HUD
// by the plane's index in the active list, with muzzle, bullet and impact effects and damage to an
// entity it hits.

#include "Engine/Game/zNPCBiplaneBTAction.h"

namespace FX {
struct zFXSpawn;
}

class zNPCBiplaneBTAttackFireAction final : public zNPCBiplaneBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Biplane_AttackFire");
    /// "Biplane Target Hit" to the HUD: {player index, shooter index}.
    static constexpr unsigned int kHudFlashArrowEvent = 0x6C3360AA;
    static constexpr float kSpread = 0.08f;
    static constexpr float kDamage = 0.5f;

    uint32_t GetTypeID() const override { return kTypeID; }
    /// Finds the effect scripts by name.
    void Setup(const Zozu::ActionBase* record) override;
    void Begin() override {}
    /// Fires once; always complete.
    eTaskState Update(float dt) override;
    void End() override {}

    FX::zFXSpawn* impactSparkFXScript = nullptr;
    FX::zFXSpawn* impactSparkBiplaneFXScript = nullptr;
    FX::zFXSpawn* impactSmokeFXScript = nullptr;
    FX::zFXSpawn* muzzleFlashFXScript = nullptr;
    FX::zFXSpawn* bulletFXScript = nullptr;
};
