#pragma once
// The dog's idle, walk and run (the game-level ones, from whose states he may start his own actions:
// lever, crawl, sniff and the walk-off) and his walk-off (0x2B): while he is being sent away he plays
// "Unsummon" once, turning toward his exit point, and idles, walks or runs on from there. Out of the
// water he shakes himself dry once, handing the old man he towed his controller back, and idling he
// looks at the bird, else the old man, unless something else holds his eye.

#include "Engine/Game/zVYRNPlayerActionIdle.h"
#include "Engine/Game/zVYRNPlayerActionLocomotion.h"

/// Standard entries from the source states into the dog's own actions.
void zBoskPlayerOwnEntries(zPlayerActionManager* manager, xAnimTable* table, const char* source);

class zBoskPlayerIdle : public zPlayerIdleVYRN {
public:
    /// The idle's states and "SwimShakeOff01".
    void AddStates(xAnimTable* table) override;
    /// The idle's, and the shake-off from any idle back to "Idle01".
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// The idle's move only in states marked with more than the timed-idle flag; then the time out of
    /// the water runs down to the shake-off.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// No shake-off due; he looks at the bird or the old man unless he looks at something that is not
    /// a player.
    void Begin() override;

    /// Once per shake-off due.
    static uint32_t anWaterShakeCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    bool timeToShakeOff = false;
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
