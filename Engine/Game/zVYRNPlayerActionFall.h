#pragma once
// Coming down, for every character: the fall (0x06), which hurts once it has lasted 10 s (every
// frame from then on) and, on ending, when the drop was more than 12 units; and the landing
// (0x07), normal or high, which the surface under the feet, a jump or a device can cut short.

#include "Engine/Game/zVYRNPlayerAction.h"

class zPlayerFallVYRN : public zVYRNPlayerAction {
public:
    /// Seconds of falling after which every frame hurts.
    static constexpr float kEndlessFallTime = 10.0f;
    /// A drop of more than this many units hurts at its end.
    static constexpr float kHurtingDrop = 12.0f;
    /// What each of those hurts.
    static constexpr float kFallDamage = 1.0f;

    /// Into "FallIdle01" on the fall test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zCommonActionID::Fall; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Update(float dt) override;
    void Begin() override;
    /// A drop of more than 12 units hurts, unless the player lands on the house's balloons.
    void End() override;

    float fallYPos = 0.0f; ///< the height the fall began at
};

class zPlayerLandVYRN : public zVYRNPlayerAction {
public:
    /// Into "LandIdle01" on the landing test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    /// A landing blends in over 0.05 s.
    void AddStandardTransitionsFrom(xAnimTable* table, const char* fromState) override;
    uint32_t GetID() override { return zCommonActionID::Land; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
};
