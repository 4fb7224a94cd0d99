#pragma once
// The old man blows up a balloon (0x32) at a floating-object generator or a floating bridge by
// mashing the activity button or shaking the remote; at a bridge his success ties a new balloon
// cluster to it on a short cord.

#include "Engine/Game/zButtonMashIcon.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zOsricPlayer_BlowBalloon : public zVYRNPlayerInterAction {
public:
    /// Marks the states in which presses count and the prompt blinks.
    static constexpr uint32_t kMashFlag = 0x4000;
    /// Presses that blow the balloon up; a shake count above this does too.
    static constexpr int kPressesNeeded = 5;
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
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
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

    int numPressed = 0;
    zButtonMashIcon masher;
};
