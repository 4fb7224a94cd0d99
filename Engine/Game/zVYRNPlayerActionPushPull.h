#pragma once
// Pushing and pulling (0x22), for every character: the character holds a spot of a push/pull object
// and pushes it while its stick points at the object. The device moves the object; the action keeps
// the character on its spot and plays the hold, push and release.

#include "Engine/Game/zVYRNPlayerAction.h"

class zPushPull;

class zPlayerPushPull : public zVYRNPlayerInterAction {
public:
    /// The old man stands this much farther back from a spot than the others.
    static constexpr float kOsricStepBack = 0.95f;

    /// Into "PushPullStart01" while the player's push/pull device is in use, and the caller's test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::PushPull; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// Snaps the character across the ground onto its spot and turns it to the spot's facing.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    int GetType() override;

    /// The device is shown and alive and the player's stick points at its spot.
    static uint32_t anPushCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The stick does not push (also when the player holds no spot).
    static uint32_t anMoveStopCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The player holds no spot, or its stick does not push.
    static uint32_t anReleaseCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

private:
    zPushPull* Device() const;
    bool Pushes() const;
};

/// Before-enter callback of the states of device actions: the state plays the current device's
/// animation for the entering character, when it has one. `player` is the entering player.
void zInteractionBeforeEnter(xAnimPlay* play, xAnimState* state, void* player);
