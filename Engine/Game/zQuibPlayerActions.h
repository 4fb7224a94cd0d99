#pragma once
// The bird's walk, run, jumps and fall: the game-level ones, from whose states it may bend over as a
// springboard and walk off when dismissed (on the ground) or reach up to a dangle point (in the air);
// a higher jump; a run of its own while it walks off; and the walk-off itself, which plays once.

#include "Engine/Game/zVYRNPlayerActionFall.h"
#include "Engine/Game/zVYRNPlayerActionIdle.h"
#include "Engine/Game/zVYRNPlayerActionJump.h"
#include "Engine/Game/zVYRNPlayerActionLocomotion.h"

#include <cstdint>

class zQuibPlayerIdle : public zPlayerIdleVYRN {
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zQuibPlayerWalk : public zPlayerWalkVYRN {
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zQuibPlayerRun : public zPlayerRunVYRN {
public:
    /// The game-level run's states and "RunUnsummon", the run of a bird walking off.
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;

    /// The running bird has been dismissed.
    static uint32_t anUnsummonCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};

class zQuibPlayerJump : public zPlayerJumpVYRN {
public:
    /// The bird's take-off speed and half its pull: 2.5 units up at the same apex time.
    static constexpr float kQuibRise = 12.903226f;
    static constexpr float kQuibPull = -16.649324f;

    void AddActionTransitions(xAnimTable* table) override;
    float GetY(float t) const override;
};

class zQuibPlayerAIJump : public zPlayerAIJump {
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zQuibPlayerFall : public zPlayerFallVYRN {
public:
    void AddActionTransitions(xAnimTable* table) override;
};

/// The bird dismissed from the ground: in, idle and out once, while the companion AI walks it away.
class zQuibPlayerUnsummon : public zVYRNPlayerAction {
public:
    /// Into "UnsummonIn" on the unsummon test, the caller's test checked on leaving.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Reset() override { animationPlayed = false; }
    /// The movement alone: the companion AI walks the bird, nothing turns it here.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    void Begin() override { animationPlayed = true; }

    /// Enabled, not played since the last reset, and the bird dismissed.
    static uint32_t anUnsummonCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    bool animationPlayed = false;
};
