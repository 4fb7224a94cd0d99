#pragma once
// Swimming (0x1E), for every character: entered as soon as a water volume takes the player in, it
// plays the volume's animations for the character, lets every character but the old man boost with
// the swim context action (0.3 s, renewed by choosing it again), makes the old man splash or be held
// by the dog, and ends once the player has been out of the water's triggers long enough.

#include "Engine/Game/zButtonMashIcon.h"
#include "Engine/Game/zInWorldIcon.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zPlayerSwim : public zVYRNPlayerAction {
public:
    /// Radians per second a swimmer turns: 0.8 pi.
    static constexpr float kSwimTurnRate = 2.5132742f;

    /// Into "SwimBegin01" once the player has a water volume, on the caller's test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zVYRNActionID::Swim; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// The dog's icon, placed once.
    void Setup() override;
    /// The old man's icon calling the dog follows him in the states that ask for it; the boost
    /// prompt follows who controls the player; the boost's time runs in the fast state.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// The swim turn rate, a still start, and the old man's first moments in the water.
    void Begin() override;
    /// Out of the water: the player's state is restored, and the old man let go (unless a light hit
    /// ends the swim, which keeps him held and the device in use).
    void End() override;

    /// The player may leave the water; the old man held by the dog is let go once his time is up.
    bool ExitCheck();

    static uint32_t anSwimCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anIsOsricCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anSplashCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anMovingCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anNotMovingCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anStartPaddleCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anNoPaddleCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anGrabCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anExitCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anReleaseCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    bool iconRendered = false; ///< the boost prompt is prepared for a person
    float paddleTime = 0.0f;   ///< seconds in the fast state since the boost began
    bool boostJustChosen = false; ///< this frame's choice started the boost, so it does not renew it
    zInWorldIcon iconBosk; ///< over the old man's head, calling the dog
    zButtonMashIcon masher;

private:
    /// A person controls the player.
    bool HumanControlled() const;
    void PrepareBoostPrompt();
    /// The swim action of the transition's states.
    static zPlayerSwim* SwimOf(const xAnimTransition* transition, const xAnimSingle* single);
};

/// Before-enter callback of the swim states: the state plays the water volume's animation for the
/// character, and in the moving states the boy, dog and bird also take its two side variations.
void zSwimBE(xAnimPlay* play, xAnimState* state, void* player);
