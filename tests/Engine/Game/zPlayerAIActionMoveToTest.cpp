// The companion's move-to action on a wall net: planning, walking and running, re-planning and the
// stuck jump.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayerAIActionMoveTo.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zSearchManager.h"
#include "WallNetTestSupport.h"
#include "zCommonPlayerTestSupport.h"

namespace zplayeraiactionmovetotest {

// Puts one move-to action on a square wall net and drives it by hand. A test writes a destination
// to the companion's blackboard, calls Begin and Update, then reads the stick from ai_.analog or
// the plan from the action's own fields. The tests move the character only through Place, so
// between two updates it stands still unless a test says otherwise.
class zPlayerAIActionMoveToTest : public PlayerRigTest<TestCommonPlayer, WallNetTest> {
protected:
    using Rig = PlayerRigTest<TestCommonPlayer, WallNetTest>;
    void SetUp() override {
        Rig::SetUp();
        ASSERT_TRUE(LoadNets(Square(0x100, 0, 0, 10)));
        gSearchManager.SceneSetup();
        zBTFactory::SceneInit();
        // One AI input serves as both player input and pad, so the stick the action pushes can be
        // read back from ai_.
        p_.playerInput = p_.pad = &ai_;
        // The six speeds all differ, so an expectation built on 0.6 fails if another entry is
        // used.
        const float speeds[6] = {0.0f, 3.0f, 8.0f, 0.2f, 0.6f, 0.9f};
        for (int i = 0; i < 6; ++i) p_.moveSpeedNormal[i] = speeds[i];
        p_.playerAI.Setup(&p_);
        Place({1, 0, 1});
        action = zBTFactory::Create<zPlayerAIActionMoveTo>();
        ASSERT_NE(action, nullptr);
        action->SetBTClient(&p_.playerAI);
        action->SetPlayer(&p_);
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when there may be no action yet.
        if (action) zBTAction::Destroy(action);
        gSearchManager.SceneReset();
        zBTFactory::SceneExit();
        Rig::TearDown();
    }
    // Position, frame matrix and wall-net position are set together, so the action sees the same
    // place whichever it reads.
    void Place(const xVec3& at) {
        p_.position[0] = at.x;
        p_.position[1] = at.y;
        p_.position[2] = at.z;
        frame_.mat.pos = at;
        p_.curWallNetPosition.curPos = at;
    }
    void Destination(const xVec3& at) { p_.playerAI.blackboard.Write<xVec3>(PLAYERAI_VAR_CURR_DEST, at); }

    zPlayerInputAI ai_;
    zPlayerAIActionMoveTo* action = nullptr;
};

TEST_F(zPlayerAIActionMoveToTest, ItRunsFarFromTheGoalWalksNearItAndCompletesWithinATenth) {
    Destination({6, 0, 1});
    action->Begin();
    EXPECT_EQ(action->goal.x, 6.0f);
    EXPECT_EQ(action->Update(0.1f), eTaskState_Running);
    EXPECT_FLOAT_EQ(ai_.analog[0].x, -1.0f) << "full stick toward +x, x mirrored";
    EXPECT_FLOAT_EQ(ai_.analog[0].y, 0.0f);
    Place({5.5f, 0, 1});
    EXPECT_EQ(action->Update(0.1f), eTaskState_Running);
    EXPECT_FLOAT_EQ(ai_.analog[0].x, -0.8f * 0.6f) << "walking: 0.8 of the fifth speed entry";
    // Slightly past the goal also counts: 0.09 is within the tenth.
    Place({6.09f, 0, 1});
    EXPECT_EQ(action->Update(0.1f), eTaskState_Complete);
}

TEST_F(zPlayerAIActionMoveToTest, ADestinationMovedByAUnitOrLessOrWithinTheGuardMakesNoNewPlan) {
    Destination({6, 0, 1});
    action->Begin();
    EXPECT_EQ(action->goal.x, 6.0f);
    // Clearing the timer lifts the guard, so only the distance decides here.
    action->updateGoalTimer = 0.0f;
    // From (6, 1) to (6.9, 1.4) is the root of 0.81 + 0.16, about 0.98.
    Destination({6.9f, 0, 1.4f});
    EXPECT_EQ(action->goal.x, 6.0f) << "moved less than 1";
    // No Update runs in between: the write itself re-plans, and that plan starts the guard again
    // for the next write.
    Destination({8, 0, 1});
    EXPECT_EQ(action->goal.x, 8.0f) << "the blackboard's observer re-plans";
    EXPECT_EQ(action->pathFinder.currentGoal.x, 8.0f);
    Destination({3, 0, 5});
    EXPECT_EQ(action->goal.x, 8.0f) << "inside the 0.5-s guard";
    action->End();
    // With the guard lifted, only End can explain why the new destination is ignored.
    action->updateGoalTimer = 0.0f;
    Destination({9, 0, 9});
    EXPECT_EQ(action->goal.x, 8.0f) << "after End only Begin notices";
    action->Begin();
    EXPECT_EQ(action->goal.x, 9.0f);
}

TEST_F(zPlayerAIActionMoveToTest, StandingStillHalfASecondJumpsThreeUnitsTowardTheSubGoalThenCompletes) {
    Destination({9, 0, 1});
    action->Begin();
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(action->Update(0.1f), eTaskState_Running);
        ASSERT_EQ(action->doingStuckJump, false) << i;
    }
    EXPECT_EQ(action->Update(0.1f), eTaskState_Running);
    EXPECT_TRUE(action->doingStuckJump);
    EXPECT_EQ(action->actionCode, eNavLinkActionCode_Jump);
    // Three units from x = 1 toward the goal at x = 9 gives x = 4.
    EXPECT_NEAR(action->currGoal.x, 4.0f, 1e-5f);
    EXPECT_NEAR(action->currGoal.z, 1.0f, 1e-5f);
    EXPECT_EQ(action->Update(0.1f), eTaskState_Complete) << "not in the AI jump: the stuck jump is over";
}

TEST_F(zPlayerAIActionMoveToTest, WithoutAPathItRetriesAfterASecond) {
    Destination({30, 0, 30});
    action->Begin();
    EXPECT_EQ(action->pathFinder.goalWN, nullptr);
    // Ten steps of 0.11 s add up to 1.1 s, yet the search is only repeated by the update after
    // them, which restarts the timer with its own 0.11 s.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(action->Update(0.11f), eTaskState_Running);
    EXPECT_GT(action->retryPathingTimer, 1.0f);
    action->Update(0.11f);
    EXPECT_FLOAT_EQ(action->retryPathingTimer, 0.11f) << "searched again, and still no path this frame";
    EXPECT_EQ(action->updateGoalTimer, 0.5f);
}

} // namespace zplayeraiactionmovetotest
