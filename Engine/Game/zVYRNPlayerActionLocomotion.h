#pragma once
// Moving on the ground, as every game character does it: walking (0x02) in three families of states
// for regular, sticky and slippery ground, running (0x03) with its stop and its 180-degree turn on a
// stick flick, and the engine-level first steps (0x10) that may also lead into pushing or pulling.
// Each locomotion state offers the entries into the game's other actions.

#include "Engine/Game/zCommonPlayerActionLocomotion.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zPlayerWalkVYRN : public zVYRNPlayerAction {
public:
    /// A walk that turns into a run this early in its cycle joins the run's cycle at kRunJoinTime.
    static constexpr float kWalkToRunEarly = 0.5f;
    static constexpr float kRunJoinTime = 13.0f / 30.0f;
    static constexpr float kRunJoinBlend = 4.0f / 30.0f;

    /// Into "Walk01" by the walk test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zCommonActionID::Walk; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;

    /// The source's walk is enabled, the stick asks for a run, and the walk has played beyond
    /// (1) or up to (2) kWalkToRunEarly of its cycle.
    static uint32_t anWalkToRun1Check(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anWalkToRun2Check(xAnimTransition* transition, xAnimSingle* single, void* object);
};

class zPlayerRunVYRN : public zVYRNPlayerAction {
public:
    /// Into "Run01" by the run test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zCommonActionID::Run; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;

    /// A person's player whose controls are off stops at once; otherwise a visible player not
    /// turning about stops when the stick is released after a flick window.
    bool RunToStopCheck(xAnimTransition* transition, xAnimSingle* single);
    /// The control flagged a stick flick to the opposite direction.
    bool Turn180Check(xAnimTransition* transition, xAnimSingle* single);

    static uint32_t anRunToStopCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anTurn180Check(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The source's run is enabled, the player is visible, not turning about, at walking speed,
    /// after a flick window.
    static uint32_t anRunToWalkCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

private:
    /// The run owning the state the single plays, or null.
    static zPlayerRunVYRN* RunOf(const xAnimSingle* single);
};

class zPlayerWalkStartVYRN : public zPlayerWalkStart {
public:
    /// The engine-level exits (less the walk's change into the run, which the game-level walk
    /// makes itself), then the entry into pushing or pulling.
    void AddActionTransitions(xAnimTable* table) override;
};

/// The summon action's entries from the source: taken when the source ends, just above the
/// standard priority.
void zVYRNPlayerActionsSummonTransitions(zPlayerActionManager* manager, xAnimTable* table, const char* source);
