#pragma once
// The old man blows up a balloon (0x32) at a floating-object generator or a floating bridge by
// mashing the activity button or shaking the remote; at a bridge his success ties a new balloon
// cluster to it on a short cord.

#include "Engine/Game/zVYRNPlayerActionMash.h"

class zOsricPlayer_BlowBalloon : public zVYRNPlayerMashAction {
public:
    /// A shake count above this blows the balloon up at once.
    static constexpr unsigned int kShakesNeeded = 5;
    /// The interaction type of the floating-object generator, the other device he blows at.
    static constexpr int kGeneratorType = 22;

    /// Into "BlowBalloonIn" with anBlowBalloon_CheckEnter and the caller's test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    int GetType() override;
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// Takes the device; no presses yet; the prompt set up.
    void Begin() override;
    /// Lets go of the device and stops it once more.
    void End() override;
    /// The default update, then the presses.
    void Update(float dt) override;
    /// Counts a press of the activity button (a strong shake counts them all) and blinks the prompt
    /// while presses still count.
    void CountPresses(float dt);

    /// Enabled, and the player's device is a floating-object generator or a floating bridge.
    static uint32_t anBlowBalloon_CheckEnter(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Enough presses.
    static uint32_t anBalloonSuccessCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// At a floating bridge: a balloon cluster for it, its string's rise and cord, its use icon gone.
    static uint32_t anBalloonSuccessCB(xAnimTransition* transition, xAnimSingle* single, void* object);
};
