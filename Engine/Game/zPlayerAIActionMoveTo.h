#pragma once
// The companion's move-to action: plans to the blackboard's destination with a path finder of its own,
// follows the path through the AI pad (walking near the goal, running farther), jumps where the path
// or being stuck says so and crosses chains of swing vines.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zDelegate.h"
#include "Engine/Game/zPathFinder.h"
#include "Engine/Game/zPlayerAIAction.h"
#include "Engine/Game/zPlayerAISearchMapLinkCostCalculator.h"

#include <cstdint>

class zCommonPlayer;
class zSwingVine;

class zPlayerAIActionMoveTo final : public zPlayerAIAction {
public:
    static constexpr uint32_t kTypeID = 0x66F35301;

    /// A point to jump away from when stuck near the boss.
    struct StuckInfo {
        bool mUseAvoidPos = false;
        xVec3 mAvoidPos{0.0f, 0.0f, 0.0f};
    };

    /// The state of a vine crossing.
    struct MoveToSwingHelper {
        enum eStates : int32_t {
            eStates_Init = 0,
            eStates_WaitFirstJump = 1,
            eStates_FirstJump = 2,
            eStates_Swing = 3,
            eStates_SwingJump = 4,
            eStates_Land = 5,
        };
        zCommonPlayer* player = nullptr;
        bool jumped = false;
        bool jumpPressed = false;
        zSwingVine* vine = nullptr;
        xVec3 toGoal{0.0f, 0.0f, 0.0f};
        eStates currState = eStates_Init;
    };

    uint32_t GetTypeID() const override { return kTypeID; }
    void SetPlayer(zCommonPlayer* player) override;
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override;
    void Reset() override;
    void Cleanup() override;
    /// Re-reads the destination and re-plans when it moved more than 1 unit.
    void GetGoal();

    zDelegateP0<void> observer;
    float updateGoalTimer = 0.0f;
    zPathFinder pathFinder;
    xVec3 goal{0.0f, 0.0f, 0.0f};
    xVec3 currGoal{0.0f, 0.0f, 0.0f};
    eNavLinkActionCode actionCode = eNavLinkActionCode_None;
    zPlayerAISearchMapLinkCostCalculator linkCostCalculator;
    float retryPathingTimer = 0.0f;
    float stuckTimer = 0.0f;
    float bossJumpTimer = 0.0f;
    xVec3 stuckPos{0.0f, 0.0f, 0.0f};
    bool doingStuckJump = false;
    MoveToSwingHelper* swingHelper = nullptr;
    bool actionCodeChanged = false;
    bool jumped = false;
    bool jumpPressed = false;

private:
    bool EvaluatePath(float dt);
    bool CheckIsStuck(const xVec3& pos, float dt, StuckInfo& info);
    bool UpdateStuckJump(float dt);
    void UpdateWalk(float dt);
    void UpdateRun(float dt);
    void UpdateMove(bool walking);
    bool UpdateJumpTo(float dt);
    bool UpdateSwing(float dt);
    /// Searches from the companion's wall-net position to `goal`.
    void Replan();
    /// Claims the group path's next nav link loosely and its current one firmly, then advances.
    bool AdvanceGroupWithClaims();
    xVec3 Position() const;

    bool observerRegistered = false;
};
