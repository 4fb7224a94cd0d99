#pragma once
// Three engine-level actions every character keeps as they are: the fly cheat (0x13), which takes
// over from any state while the cheat is on; the dash (0x0F), whose gauge drains while it runs and
// refills otherwise, though nothing ever enters it; and the minigame poses (win 0x11, lose 0x12),
// held from the award until the next reset.

#include "Engine/Game/zCommonPlayerAction.h"

class zPlayerCheat : public zCommonPlayerAction {
public:
    /// The cheat's way in goes ahead of every other transition.
    static constexpr uint16_t kCheatPriority = 64000;

    /// Entered from every state by its own transitions, none added by others.
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {}
    uint32_t GetID() override { return zCommonActionID::Cheat; }
    void AddStates(xAnimTable* table) override;
    /// From any state into "Cheat01" ahead of everything; back to idle, walk or run once it is off.
    void AddActionTransitions(xAnimTable* table) override;
    void Begin() override;
    void UpdateFall(float dt) override;
    /// The body-form locks let go.
    void End() override;

    /// The destination's cheat is enabled and the player's cheat mode is on.
    static uint32_t anCheatBeginCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The source state's cheat is enabled and the player's cheat mode is off.
    static uint32_t anCheatEndCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};

class zCommonPlayerDash : public zCommonPlayerAction {
public:
    /// A full gauge lasts this long while the dash runs...
    static constexpr float kDrainSeconds = 3.0f;

    /// Into "DashStart01" by a test that never holds.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zCommonActionID::Dash; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    void Reset() override { dashAmount = 1.0f; }
    void End() override;
    /// ...and an empty one refills in a second otherwise.
    void Timestep(float dt) override;

    /// Never holds: the dash is declared but never entered.
    static uint32_t anStartCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The source state's dash has an empty gauge.
    static uint32_t anEndCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    float dashAmount = 1.0f; ///< 0 empty, 1 full
};

/// A minigame pose: a first animation, then its idle loop, with the player standing still.
class zPlayerMGPose : public zPlayerAction {
public:
    /// Into the pose's first state by its award test, always without blend.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    /// The pose holds until the next reset.
    void AddActionTransitions(xAnimTable*) override {}
    /// Gravity stops along the slope.
    void Begin() override;
    /// The player stands still.
    void Move(xScene*, float, xEntFrame*) override {}

protected:
    zPlayerMGPose(const char* first, const char* idle, xAnimTransitionCB startCheck) : firstState(first), idleState(idle), check(startCheck) {}

private:
    const char* firstState;
    const char* idleState;
    xAnimTransitionCB check;
};

class zPlayerMGWin : public zPlayerMGPose {
public:
    zPlayerMGWin() : zPlayerMGPose("Victory", "VictoryIdle", anStartWinCheck) {}
    uint32_t GetID() override { return zCommonActionID::MGWin; }
    /// The destination's pose is enabled and the player won.
    static uint32_t anStartWinCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};

class zPlayerMGLose : public zPlayerMGPose {
public:
    zPlayerMGLose() : zPlayerMGPose("Lose", "LoseIdle", anStartLoseCheck) {}
    uint32_t GetID() override { return zCommonActionID::MGLose; }
    /// The player lost.
    static uint32_t anStartLoseCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
};
