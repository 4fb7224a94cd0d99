#pragma once
// The fake fight the companion stages with an enemy dog (0x2E): the AI-driven human calls out to the
// closest enemy, waits in a guarded stance until the dog answers, then the two tussle in a loop until
// a person takes the character over, the dog stops, or it no longer attacks him.

#include "Engine/Game/zVYRNPlayerAction.h"

class xBase;

class zVYRNHumanPlayerAIFakeFightDog : public zVYRNPlayerAction {
public:
    /// Without the dog, the human faces the closest live enemy this near.
    static constexpr float kFaceEnemyRange = 3.0f;
    /// He turns at most this fast: 2 pi radians per second.
    static constexpr float kTurnSpeed = 6.2831855f;

    /// Into "AIFakeFightDogPrepare01" when the companion AI has asked for the fight.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    /// Prepare, in, cycle and out, with the stop test from the first three.
    void AddInternalTransitions(xAnimTable* table) override;
    /// Out to idle; a launch cuts the fight short.
    void AddActionTransitions(xAnimTable* table) override;
    void Reset() override { shouldStart = false; }
    /// Turns to the dog, or else the closest live enemy near, then the player's movement.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    void Setup() override { shouldStart = false; }
    /// Forgets the last dog and calls out to the closest engaged enemy.
    void Begin() override;
    void End() override { shouldStart = false; }

    static uint32_t anStartCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anStartFightCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anStartFightCB(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// A person drives him, the dog left after the fight began, no enemy is engaged, or the dog does
    /// not attack him.
    static uint32_t anStopCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    xBase* npc = nullptr;        ///< the dog taking part, once it answered
    bool shouldStart = false;    ///< set by the companion AI every update until the fight is current
    bool fightingStarted = false;
};
