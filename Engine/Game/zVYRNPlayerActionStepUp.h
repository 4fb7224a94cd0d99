#pragma once
// The step-up (0x25): from a walk or a run at an active step-up zone the player plays "Ledge01", in
// the animation the zone gives the character, moved by it, and runs on when it ends.

#include "Engine/Game/zVYRNPlayerAction.h"

class zPlayerStepUp : public zVYRNPlayerInterAction {
public:
    /// Into "Ledge01" while the player's device is an active step-up, with the caller's test second.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::StepUp; }
    void AddStates(xAnimTable* table) override;
    /// On to the run when the climb ends; a hit or a hit launch interrupts it.
    void AddActionTransitions(xAnimTable* table) override;
    /// The player's movement without the control step: the clip carries him up.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// Stops the device and the frame's vertical motion.
    void End() override;
    int GetType() override;
};

/// Before "Ledge01" begins: the animation of the player's step-up zone for the character, when the
/// zone has one; otherwise the state keeps its own. `player` is the entering player.
void zStepUpBE(xAnimPlay* play, xAnimState* state, void* player);
