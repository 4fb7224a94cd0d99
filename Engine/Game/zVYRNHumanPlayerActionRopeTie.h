#pragma once
// The humans' rope tie (0x28): at a rope-tie device a human ties the flying house's drag rope on to
// himself, or unties it when the party's lead carries it, standing still through the animation, and
// tells the device which of the two happened.

#include "Engine/Game/zVYRNHumanPlayerActionIDs.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zVYRNHumanPlayer_RopeTie : public zVYRNPlayerInterAction {
public:
    static constexpr uint32_t kActionID = zVYRNHumanActionID::RopeTie;
    /// The interaction type of a rope-tie device.
    static constexpr int kRopeTieInteractionType = 5;
    /// The events the device's links answer: the house is tied on, the house is untied.
    static constexpr uint32_t kEventHouseTiedOn = 0x1A79ABD0;
    static constexpr uint32_t kEventHouseUntied = 0x941AF397;

    /// Into "TieHouseOnPlayer01" or "TieHouseOffPlayer01", each on its own test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return kActionID; }
    void AddStates(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// The player stands still.
    void Move(xScene*, float, xEntFrame*) override {}
    int GetType() override { return kRopeTieInteractionType; }

    /// Enabled, at an active rope-tie device, and the party's lead carries the drag rope (`tiedOn`
    /// false) or does not (`tiedOn` true); then the device hears which, and the player is shown.
    bool TieCheck(xAnimTransition* transition, xAnimSingle* single, bool tiedOn);
    static uint32_t anRopeTieHouseOnPlayerCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anRopeTieHouseOffPlayerCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};
