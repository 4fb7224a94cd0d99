#pragma once
// The boy's canteen from his idle (0x44): he drinks through three clips and the party's health is
// refilled. The entry test pays for the drink; a drink paid for whose transition was not taken is
// given back at the next frame's time step, so each drink costs exactly one canteen.

#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zJoryPlayerCanteen : public zVYRNPlayerAction {
public:
    /// Into "CanteenIn" on the canteen test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zJoryActionID::Canteen; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// The party's health refilled, the canteen effect on the boy and on an active old man, and the
    /// canteen's rest.
    void Begin() override;
    /// A drink the test paid for and that did not begin is given back.
    void Timestep(float dt) override;

    /// Enabled and special-misc pressed this frame; with the unlimited cheat the abilities show, else
    /// a canteen is spent, announced and counted toward the achievement; the drink's sound plays.
    static uint32_t anCanteenCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    bool paidAwaitingBegin = false; ///< the entry test took a canteen and the drink has not begun
};
