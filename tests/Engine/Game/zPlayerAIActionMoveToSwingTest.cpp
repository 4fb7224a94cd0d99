// The companion's move-to crossing swing vines: it picks the vine nearest to it, waits for a node in
// reach that hangs still, jumps to it, swings toward the goal, lets go once the vine's top is behind,
// takes the next vine or lands and runs on; a jump that ends off the vine fails the action.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayerAIActionMoveTo.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSearchManager.h"
#include "Engine/Game/zSwingVine.h"
#include "Engine/Game/zVYRNPlayerActionJump.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "zVYRNHumanPlayerActionTieSwingSupport.h"

namespace zplayeraiactionmovetoswingtest {

constexpr uint32_t kVineSwingID = 0x29;
constexpr uint32_t kSwingJumpAnimFlag = 0x8000;
constexpr uint32_t kLandedPlayerFlag = 0x2;

/// A real vine of three nodes hanging still, 3 units down from `top`.
class HangingVine : public zSwingVine {
public:
    explicit HangingVine(const xVec3& top) {
        baseType = typeID = static_cast<uint8_t>(Util::RTTID_IndexOfName("SwingVine"));
        rope.Setup(top, {top.x, top.y - 3.0f, top.z}, 3, true, 0, -1);
    }
};

class zPlayerAIActionMoveToSwingTest : public TieSwingTest {
protected:
    void SetUp() override {
        TieSwingTest::SetUp();
        Build({&aiJump_, &swing_});
        swingState_ = xAnimTableGetState(table_, "VineSwingRig");
        zSceneOpen(0x54455354);
        xMemInitAllocList();
        gSearchManager.SceneSetup();
        zBTFactory::SceneInit();
        p_.playerInput = p_.pad = &ai_;
        p_.playerAI.Setup(&p_);
        for (HangingVine* v : {&near_, &far_}) zSceneAddObject(globals.sceneCur, v);
        near_.settings.neighborA = &far_;
        far_.settings.neighborA = &near_;
        action_ = zBTFactory::Create<zPlayerAIActionMoveTo>();
        ASSERT_NE(action_, nullptr);
        action_->SetBTClient(&p_.playerAI);
        action_->SetPlayer(&p_);
        p_.playerAI.blackboard.Write<xVec3>(PLAYERAI_VAR_CURR_DEST, kGoal);
        action_->Begin();
        // The plan: swing across from the bank, then run to the goal.
        zPathFinder& finder = action_->pathFinder;
        finder.CancelSearch();
        finder.evalLevel = finder.highestEvalLevel = ePathLevel_WallNet;
        finder.wallNetEvaluator.Clear();
        finder.wallNetEvaluator.Add({9.0f, 0.0f, 0.0f}, nullptr, eNavLinkActionCode_Swing);
        finder.wallNetEvaluator.Add(kGoal, nullptr, eNavLinkActionCode_None);
        finder.wallNetEvaluator.currentStep = 0;
    }
    void TearDown() override {
        p_.vine = nullptr;
        if (action_) zBTAction::Destroy(action_);
        for (HangingVine* v : {&near_, &far_}) zSceneRemoveObject(globals.sceneCur, v);
        gSearchManager.SceneReset();
        zBTFactory::SceneExit();
        zSceneExit(0);
        TieSwingTest::TearDown();
    }
    eTaskState Step() {
        ai_.ClearButtons();
        return action_->Update(1.0f / 60.0f);
    }
    bool JumpHeld() { return ai_.On(zPlayerInputNS::GAMEACTION_JUMP, false, true) != 0; }
    void Place(const xVec3& at) {
        p_.position[0] = at.x;
        p_.position[1] = at.y;
        p_.position[2] = at.z;
    }
    void HangOn(HangingVine& vine) {
        p_.vine = &vine;
        vine.attachedPlayer = &p_;
        Enter(&swing_, "VineSwingRig");
    }

    static constexpr xVec3 kGoal{14.0f, 0.0f, 0.0f};
    zPlayerAIJump aiJump_;
    TieSwingRigAction swing_{kVineSwingID, "VineSwingRig"};
    xAnimState* swingState_ = nullptr;
    zPlayerInputAI ai_;
    HangingVine near_{{3.0f, 4.0f, 0.0f}}, far_{{8.0f, 4.0f, 0.0f}};
    zPlayerAIActionMoveTo* action_ = nullptr;
};

TEST_F(zPlayerAIActionMoveToSwingTest, ItJumpsToAStillNodeInReachSwingsLetsGoTakesTheNextVineAndLands) {
    using H = zPlayerAIActionMoveTo::MoveToSwingHelper;
    ASSERT_EQ(Step(), eTaskState_Running);
    ASSERT_NE(action_->swingHelper, nullptr);
    H& h = *action_->swingHelper;
    EXPECT_EQ(action_->actionCode, eNavLinkActionCode_Swing);
    EXPECT_EQ(h.vine, &near_) << "the vine nearest to the companion";
    EXPECT_EQ(h.currState, H::eStates_WaitFirstJump);
    EXPECT_FLOAT_EQ(h.toGoal.x, 1.0f);

    // A node within 1 unit is too near to jump to; one between 1 and 4 units is taken.
    Place({near_.rope.m_aRopeVertices[1].m_Position.x, 0.0f, 0.5f});
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_EQ(h.currState, H::eStates_WaitFirstJump);
    Place({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(Step(), eTaskState_Running);
    ASSERT_EQ(h.currState, H::eStates_FirstJump);
    const xVec3 node = near_.rope.m_aRopeVertices[near_.rope.GetClosestNode({1.0f, 0.0f, 0.0f})].m_Position;
    EXPECT_FLOAT_EQ(aiJump_.dest.x, node.x);
    EXPECT_FLOAT_EQ(aiJump_.dest.y, node.y + 1.0f) << "aimed a unit above the node";

    // Jump is pressed on every other frame until the jump begins.
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_TRUE(JumpHeld());
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_FALSE(JumpHeld());
    Enter(&aiJump_, "AIJumpStart01");
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_TRUE(h.jumped);

    // On the vine it swings with its direction and lets go only once the top lies more than 0.8 ahead.
    HangOn(near_);
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_EQ(h.currState, H::eStates_Swing);
    EXPECT_EQ(h.vine, &near_);
    Place({2.5f, 1.0f, 0.0f});
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_FALSE(JumpHeld()) << "the top is only 0.5 ahead";
    EXPECT_FLOAT_EQ(ai_.analog[0].x, near_.swingDir == SWING_POSITIVE ? 1.0f : -1.0f);
    Place({2.0f, 1.0f, 0.0f});
    far_.attachedPlayer = &p_;
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_FALSE(JumpHeld()) << "the next vine ahead is taken";
    far_.attachedPlayer = nullptr;
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_TRUE(JumpHeld());

    // The swing's jump-off, the next vine, then the landing and the run to the goal.
    swingState_->UserFlags |= kSwingJumpAnimFlag;
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_EQ(h.currState, H::eStates_SwingJump);
    swingState_->UserFlags &= ~kSwingJumpAnimFlag;
    HangOn(far_);
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_EQ(h.currState, H::eStates_Swing);
    EXPECT_EQ(h.vine, &far_);
    swingState_->UserFlags |= kSwingJumpAnimFlag;
    EXPECT_EQ(Step(), eTaskState_Running);
    swingState_->UserFlags &= ~kSwingJumpAnimFlag;
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_EQ(h.currState, H::eStates_SwingJump) << "still in the air";
    p_.zPlayerFlags |= kLandedPlayerFlag;
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_EQ(h.currState, H::eStates_Land);
    Place({8.0f, 0.0f, 0.0f});
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_FLOAT_EQ(ai_.analog[0].x, -1.0f) << "runs on to the far bank (x mirrored)";
}

TEST_F(zPlayerAIActionMoveToSwingTest, AJumpThatEndsOffTheVineFailsTheAction) {
    using H = zPlayerAIActionMoveTo::MoveToSwingHelper;
    Place({1.0f, 0.0f, 0.0f});
    ASSERT_EQ(Step(), eTaskState_Running);
    ASSERT_EQ(Step(), eTaskState_Running);
    ASSERT_EQ(action_->swingHelper->currState, H::eStates_FirstJump);
    Enter(&aiJump_, "AIJumpStart01");
    EXPECT_EQ(Step(), eTaskState_Running);
    Enter(&idle_, "Idle01");
    EXPECT_EQ(Step(), eTaskState_Fail);
}

TEST_F(zPlayerAIActionMoveToSwingTest, AVineSwingingTowardTheCompanionIsJoinedAndAMovingOneAwayIsNot) {
    using H = zPlayerAIActionMoveTo::MoveToSwingHelper;
    Place({1.0f, 0.0f, 0.0f});
    ASSERT_EQ(Step(), eTaskState_Running);
    for (int i = 0; i < near_.rope.numberOfVertices; ++i) near_.rope.m_aRopeVertices[i].m_Speed = {1.0f, 0.0f, 0.0f};
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_EQ(action_->swingHelper->currState, H::eStates_WaitFirstJump) << "moving on toward the goal";
    for (int i = 0; i < near_.rope.numberOfVertices; ++i) near_.rope.m_aRopeVertices[i].m_Speed = {-1.0f, 0.0f, 0.0f};
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_EQ(action_->swingHelper->currState, H::eStates_FirstJump) << "ahead and coming back";
}

} // namespace zplayeraiactionmovetoswingtest
