#pragma once
// The hidden partner (0x1D): an animal sent out of the scene stands in "Hidden01", doing nothing at
// all, until a summon shows it again; then the idle takes over.

#include "Engine/Game/zVYRNPlayerAction.h"

class zPlayerHidden : public zVYRNPlayerAction {
public:
    /// Into "Hidden01" while the player is a hidden partner, and the caller's test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::Hidden; }
    void AddStates(xAnimTable* table) override;
    /// Into the idle once the partner is shown again.
    void AddActionTransitions(xAnimTable* table) override;
    // A hidden partner neither moves nor updates.
    void Move(xScene*, float, xEntFrame*) override {}
    void Update(float) override {}
    void Begin() override {}
    void End() override {}

    /// Hidden and calling nobody: a partner sent away.
    static uint32_t anNotHiddenCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Shown again.
    static uint32_t anHiddenCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};
