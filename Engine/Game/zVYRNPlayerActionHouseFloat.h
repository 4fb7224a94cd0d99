#pragma once
// Floating with the flying house (0x19), for every character: while the house's float carries the
// character (the player's houseFloat), the action only turns it along the float's course, the idle
// of each floater playing at a speed of its own; when the float lets go, the character drops into a
// fall or back onto its feet.

#include "Engine/Game/zVYRNPlayerAction.h"

class zPlayerHouseFloat : public zVYRNPlayerAction {
public:
    /// The user flag of the idle float, where the animation speed is chosen.
    static constexpr uint32_t kFloatIdleFlag = 0x4000;
    /// The turn along the course, radians per second.
    static constexpr float kTurnRate = 4.0f;
    /// Downward speed the float's end leaves the character with.
    static constexpr float kDropSpeed = 2.0f;

    /// Into "houseFloat01" while a float holds the player and may lift, and the caller's test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::HouseFloat; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// Carried: faces along the course and leaves the moving to the float. Let go: the usual control
    /// and movement.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// The player's own update step; the first idle float plays at 0.75 to 1.25 times its speed.
    void Update(float dt) override;
    /// No horizontal speed is carried in; no slope gravity while floating.
    void Begin() override;
    /// The float is stopped.
    void End() override;
    /// The context action of a floating character.
    int GetContextID() const;

    static uint32_t anFloatCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The float has let go.
    static uint32_t anFinishCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The character drops: a downward speed, slope gravity back, no fall time yet.
    static uint32_t anFinishCB(xAnimTransition* transition, xAnimSingle* single, void* object);

    bool defaultSpeed = false; ///< the idle float's speed has not been chosen yet
};
