#pragma once
// The old man squashes bugs with his cane (0x31): low on the ground, standing or on the move, or high
// when the nearest bug flies more than 1.0 above him. Within a window of each swing's clip the cane
// kills swarm members and collectible bug NPCs near its tip; each caught bug counts toward the
// squashing achievement.

#include "Engine/Game/zVYRNPlayerAction.h"

class zOsricPlayerCaneBug : public zVYRNPlayerAction {
public:
    /// Marks the high squash.
    static constexpr uint32_t kHighFlag = 0x4000;
    /// Blocks steering early in the high squash.
    static constexpr uint32_t kNoSteerFlag = 0x2000000;
    /// A bug this high above him or lower is squashed low.
    static constexpr float kLowBugHeight = 1.0f;

    /// Into "CaneBugLow" with anSquishLowCheck and into "CaneBugHigh" with anSquishHighCheck, each
    /// with the caller's test.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// Steers by the stick but early in the high squash, then moves.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// The default update, then the squash.
    void Update(float dt) override;
    /// Within the playing swing's window, kills the bugs near its squash point.
    void Squash();

    static uint32_t anSquishLowCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anSquishHighCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anSquishLowAgainCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anSquishHighAgainCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anSquishDoneCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The straight way from walk, run or land into the squash on the move, where the table has it.
    static void AddMovingEntry(xAnimTable* table, const char* fromState);
    /// From walk, run and land into the moving squash: a low bug, live controls, walking or running
    /// without slipping.
    static uint32_t anSquishLowMovingCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};
