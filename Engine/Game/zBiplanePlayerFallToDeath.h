#pragma once
// The biplane's crash: a plane without hit points flies one of two death spirals, explodes and is
// reset (or its whole story scene is), then flies again. It keeps the fly-and-shoot action's
// movement, lean, trail and damage steps, but not its set-up, so its effects and trails stay off.

#include "Engine/Game/zBiplanePlayerFlyAndShoot.h"

namespace Zozu {
struct zBiplaneCurveAsset;
}

namespace zBiplaneCrashNS {
/// The spiral ends in an explosion after this long; the reset follows once this much time has
/// passed since the crash began and the explosion's effect has had this long.
constexpr float kSpiralSeconds = 3.0f;
constexpr float kResetSeconds = 4.0f;
constexpr float kExplosionSeconds = 1.0f;
} // namespace zBiplaneCrashNS

class zBiplanePlayerFallToDeath : public zBiplanePlayerFlyAndShoot {
public:
    /// Into the crash state of each model ("Crash01" .. "Crash08") once its hit points are gone.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB condition, xAnimTransitionCB callback,
                            uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable*) override {}
    /// Back into flight once the crash has finished.
    void AddActionTransitions(xAnimTable* table) override;
    void Reset() override;
    void Update(float dt) override;
    void Setup() override;
    void Begin() override;
    void End() override;
    /// The stick is ignored: the plane rolls over and follows its nose down.
    void FlightControl(float a, float b, float dt) override;

    float explosionTime = 0.0f;
    float deathTime = 0.0f;
    const Zozu::zBiplaneCurveAsset* death1 = nullptr;
    const Zozu::zBiplaneCurveAsset* death2 = nullptr;
    bool exploding = false;
    FX::zFXSpawn* explosionFXScript = nullptr;
    FX::zFXSpawn* explosionSpawnPt = nullptr;
    FX::zFXSpawn* deathSpiralSoundFXScript = nullptr;

private:
    void Explode();
    /// The reset that follows the explosion: the story scene's, or the plane's own.
    void ResetAfterCrash();
};
