#pragma once
// Caught in a snare (0x15), for every character: the trap holds the character (the dog is lifted
// off the ground), each fight-trap press struggles and weakens the trap, and the release lets the
// character down over a fifth of a second once the trap lets go, the character dies or the trap
// goes.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zButtonMashIcon.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zPlayerTrapped : public zVYRNPlayerAction {
public:
    /// Marks the hold loop, and the release.
    static constexpr uint32_t kHoldFlag = 0x4000;
    static constexpr uint32_t kReleaseFlag = 0x8000;
    /// Seconds the release takes to let the character down.
    static constexpr float kReleaseTime = 0.2f;

    /// Into "Trapped01" while a trap holds the player (trapLink -1), and the caller's test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::Trapped; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// Turns the character to the trap's direction at 10 radians a second and moves it to its place
    /// in the trap.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// No fall time gathers in a trap.
    void UpdateFall(float dt) override;
    void Begin() override;
    /// Stops the interaction; the trap's update of -1 ends its hold and the player forgets it.
    void End() override;

    static uint32_t anTrappedCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The player has died (declared from the hold loops, which never take an end transition).
    static uint32_t anFaintCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// A fight-trap press: the trap weakens by one and attacks.
    static uint32_t anButtonPressedCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The trap has let go, is worn out or gone, or the player has died.
    static uint32_t anStruggleToReleaseCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    xVec3 playerMoved{0.0f, 0.0f, 0.0f}; ///< the part of the character's offset in the trap applied so far
    zButtonMashIcon masher;
    float timeReleasing = 0.0f;          ///< seconds spent in the release

private:
    static zPlayerTrapped* TrappedOf(const xAnimSingle* single);
};

/// Before-enter callback of the trapped states: the state plays the trap's animation for the
/// entering character, when it has one. `player` is the entering player.
void zTrapBeforeEnter(xAnimPlay* play, xAnimState* state, void* player);
