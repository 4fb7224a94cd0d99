#pragma once
// The old man's side of the ledge hoist (0x2F): at a ledge-hoist device he braces against the wall
// with his cane held out and waits for the boy to take hold of it; then he lifts the boy onto the
// ledge. Tired of waiting (the stick pushed or the remote swung), he climbs up alone.

#include "Engine/Game/zVYRNPlayerAction.h"

class zOsricPlayerLedgeHoist : public zVYRNPlayerInterAction {
public:
    /// The state in which the boy may take hold of the cane.
    static constexpr uint32_t kComboWindow = 0x4000;
    /// The state in which the old man lifts the boy.
    static constexpr uint32_t kPullingUp = 0x8000;
    /// The stick pushed farther than 0.4 or a swing above 0.55 sends him up alone.
    static constexpr float kClimbStick = 0.4f;
    static constexpr float kClimbSwing = 0.55f;

    /// Into "HoistIn01" while the player's active device is a ledge hoist, the caller's test second.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    /// Any partner move may start while he waits in "HoistIdle01".
    bool CanStartCombo(uint32_t partnerActionID) const override;
    /// He lifts the boy ("HoistGrabbedUp01").
    virtual bool IsPullingUp() const;
    void AddStates(xAnimTable* table) override;
    /// In, then wait; from the wait up alone or, once grabbed, up with the boy.
    void AddInternalTransitions(xAnimTable* table) override;
    /// Both climbs end in the idle; a hit ends the hoist.
    void AddActionTransitions(xAnimTable* table) override;
    /// The device holds him; his own movement step does the rest.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    void Setup() override {}
    /// Nobody holds the cane yet; he stands still.
    void Begin() override;
    int GetType() override;

    /// The old man gives up waiting: the stick or a swing; his prompt is cleared.
    static uint32_t anPullUpCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The boy has taken hold of the cane.
    static uint32_t anGrabbedCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    bool grabbed = false; ///< the boy holds the cane (set by his cane-up)
};
