#pragma once
// The human's struggle while a spider clings to him (0x2D): he stands or walks on with it, and each
// press of the activity button or shake of the remote keeps him shaking for 0.3 s while a prompt over
// his head asks for more. The spider lets go through its own behaviour; then he is free again.

#include "Engine/Game/zButtonMashIcon.h"
#include "Engine/Game/zVYRNPlayerAction.h"

struct xAnimPlay;

class zVYRNHumanPlayerSpiderAttached : public zVYRNPlayerAction {
public:
    /// Seconds one press or shake keeps the shaking states.
    static constexpr float kMashHold = 0.3f;
    /// The prompt's icons flip this often.
    static constexpr float kIconSwitchTime = 0.1f;
    /// The shake prompt's kind.
    static constexpr int kShakePromptKind = 5;

    /// Into "SpiderIdle01" while an NPC clings to the player.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    /// While current: the shake prompt.
    void ContextCheckForActivity() override;
    void AddStates(xAnimTable* table) override;
    /// Standing or walking, shaking or not.
    void AddInternalTransitions(xAnimTable* table) override;
    /// Free of the NPC, back to idle, walk or run; hits and the hazards still take over.
    void AddActionTransitions(xAnimTable* table) override;
    /// The player's update, the prompt's icons, then the mash timer.
    void Update(float dt) override;
    void Begin() override;

    static uint32_t anAttachCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anExitCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anShakeCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anNoShakeCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anSpiderMoveCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anSpiderStopCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Plays the state's "front" file while the NPC clings to his front, otherwise its "back" one.
    static void zVYRNHumanPlayerSpiderBeforeEnter(xAnimPlay* play, xAnimState* state, void* object);

    float buttonMashTimer = 0.0f; ///< seconds the shaking states still hold
    zButtonMashIcon masher;
};
