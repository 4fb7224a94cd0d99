#pragma once
// The boy's rope cut (0x32): at a rope cut he saws at the rope for three loops; five presses of the
// activity button (or one hard shake of the remote) by the end of the third cut it: the rope cut's
// script runs and the device is used up. Otherwise he gives up and may try again.

#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zVYRNPlayerActionMash.h"

class zRopeCut;

class zJoryPlayerRopeCut : public zVYRNPlayerMashAction {
public:
    static constexpr uint32_t kActionID = zJoryActionID::RopeCut;
    /// The interaction type of a rope cut.
    static constexpr int kRopeCutInteractionType = 28;
    /// A forward-and-back shake faster than this counts as all the presses.
    static constexpr float kShakeSpeed = 5.0f;
    /// The sawing loops he plays before the outcome.
    static constexpr int kCutLoops = 3;

    /// Into "RopeCutIn01" at an active rope cut, on the caller's terms.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return kActionID; }
    int GetType() override { return kRopeCutInteractionType; }
    void AddStates(xAnimTable* table) override;
    /// In, the three sawing loops, then out on success or the failure.
    void AddInternalTransitions(xAnimTable* table) override;
    /// Back to the idle at the end; a hit, a launch or a faint ends it at any time.
    void AddActionTransitions(xAnimTable* table) override;
    /// He stops where he stands; loops and presses count from 0.
    void Begin() override;
    /// The device is stopped and forgotten.
    void End() override;
    /// Counts the presses and animates the prompt.
    void Update(float dt) override;

    /// The boy's rope cut, or null.
    zRopeCut* RopeCutPoint() const;

    /// The saw's sound on the boy's remote.
    static uint32_t anRopeCutSoundCB(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Counts a loop; another follows while fewer than three were played.
    static uint32_t anRopeCutAgainCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anRopeCutSuccessCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// "Run" to the device's script, the done event to the device, which is used up.
    static uint32_t anRopeCutSuccessCB(xAnimTransition* transition, xAnimSingle* single, void* object);

    int cutLoops = 0;
};

/// Before-enter callback of the rope-cut states: the state plays the rope cut's clip for the entering
/// character, when the device gives one. `player` is the entering player.
void zRopeCutBE(xAnimPlay* play, xAnimState* state, void* player);
