#pragma once
// The humans' hit reactions: the game-level hit with "HitNoDamage" for a light or electric blow that
// did no harm, and the game-level hit launch. While either plays, no enemy may target the human.

#include "Engine/Game/zVYRNPlayerActionHit.h"
#include "Engine/Game/zVYRNPlayerActionHitLaunch.h"

class zVYRNHumanPlayerHit : public zVYRNPlayerHit {
public:
    /// Into "Hit01" with the hit test, and into "HitNoDamage" one priority above it.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    /// The game-level hit's states, then "HitNoDamage".
    void AddStates(xAnimTable* table) override;
    /// The game-level begin; no slope gravity is held off, and enemies may not target him.
    void Begin() override;
    void End() override;

    /// Enabled, out of water, alive, and a light or electric blow that did no damage.
    static uint32_t anHitNoDamageCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};

class zVYRNHumanPlayerHitLaunch : public zVYRNPlayerHitLaunch {
public:
    void Begin() override;
    void End() override;
};
