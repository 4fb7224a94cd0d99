#pragma once
// Untying (0x16), for every character: a rescuer the snare trap offers its knot to (trapLink 2)
// turns to the knot and plays the untie; at its end the trap has its last word and lets go.

#include "Engine/Game/zVYRNPlayerAction.h"

class zPlayerUntie : public zVYRNPlayerAction {
public:
    /// Into "Untie01" when the trap offers the knot (trapLink 2, then 1), and the caller's test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::Untie; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// Turns to the knot, in place.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    void Begin() override {}
    /// The trap's update of -1 ends its hold; the player forgets the trap.
    void End() override;

    static uint32_t anUntieCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};
