#pragma once
// The dog's idle, walk and run (the game-level ones, from whose states he may start his own actions:
// lever, crawl, sniff and the walk-off) and his walk-off (0x2B): while he is being sent away he plays
// "Unsummon" once, turning toward his exit point, and idles, walks or runs on from there.

#include "Engine/Game/zVYRNPlayerActionIdle.h"
#include "Engine/Game/zVYRNPlayerActionLocomotion.h"

/// Standard entries from the source states into the dog's own actions.
void zBoskPlayerOwnEntries(zPlayerActionManager* manager, xAnimTable* table, const char* source);

class zBoskPlayerIdle : public zPlayerIdleVYRN {
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zBoskPlayerWalk : public zPlayerWalkVYRN {
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zBoskPlayerRun : public zPlayerRunVYRN {
public:
    void AddActionTransitions(xAnimTable* table) override;
};

class zBoskPlayerUnsummon : public zVYRNPlayerAction {
public:
    /// He turns toward his exit point this fast, radians a second.
    static constexpr float kTurnSpeed = 12.566371f;

    /// Into "Unsummon" by the walk-off's test, with the caller's test second.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    /// When "Unsummon" ends: on into idle, walk or run.
    void AddActionTransitions(xAnimTable* table) override;
    /// The next walk-off plays it again.
    void Reset() override { animationPlayed = false; }
    void Begin() override { animationPlayed = true; }
    /// The companion AI walks him; he turns toward his exit point.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;

    /// Enabled, not yet played in this walk-off, and he is being sent away.
    static uint32_t anUnsummonCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    bool animationPlayed = false;
};
