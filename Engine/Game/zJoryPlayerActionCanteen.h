#pragma once
// The boy's canteen from his idle (0x44): he drinks through three clips and the party's health is
// refilled. The entry test claims the canteen; the drink settles the claim when it begins, and a
// claim whose transition was not taken gives the canteen back, so each drink costs exactly one.

#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zPlayerItemClaim.h"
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
    /// The claim settled; the party's health refilled, the canteen effect on the boy and on an active
    /// old man, and the canteen's rest.
    void Begin() override;
    /// A claim still open belongs to a transition not taken.
    void Timestep(float dt) override;
    void Reset() override;

    /// Enabled and special-misc pressed this frame; then a canteen is claimed (with the unlimited
    /// cheat the abilities show instead), announced and counted toward the achievement.
    static uint32_t anCanteenCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    zPlayerItemClaim canteen{&zPlayerInventory::UseCanteen, &zPlayerInventory::ReturnCanteen};
};
