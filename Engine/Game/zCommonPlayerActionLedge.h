#pragma once
// The engine-level ledge grab and climb (0x09): once the player's ledge grab holds, it hangs
// ("LedgeGrab01"), climbs ("LedgeUp01") and lands on top ("LedgeLand01"), each on the end of the
// last, and walks, runs or idles from there. While it hangs and climbs, neither its floor nor gravity
// holds it; both return for the last part of the climb. The first grab after each reset tells the
// player's links through the ledge-flag event.

#include "Engine/Game/zCommonPlayerAction.h"

class zPlayerLedge : public zCommonPlayerAction {
public:
    /// Into "LedgeGrab01" by the grab test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    /// The standard entry blends in over 0.1 s.
    void AddStandardTransitionsFrom(xAnimTable* table, const char* fromState) override;
    uint32_t GetID() override { return zCommonActionID::Ledge; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// Hanging: no floor, no gravity, no motion.
    void Begin() override;
    /// The base update; late in the climb the floor and gravity return.
    void Update(float dt) override;
    /// Hanging is never falling.
    void UpdateFall(float dt) override;
    /// The grab is over; floor and gravity return.
    void End() override;

    /// The destination's ledge is enabled and the player's ledge grab holds.
    static uint32_t anLedgeGrabCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The climb starts: the grab lets go and a new one waits a second.
    static uint32_t anLedgeGrabUpCB(xAnimTransition* transition, xAnimSingle* single, void* object);
};
