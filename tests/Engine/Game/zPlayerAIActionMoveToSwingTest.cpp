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
#include "SceneObjectTestSupport.h"
#include "zVYRNHumanPlayerActionTieSwingSupport.h"

#include <string>

namespace zplayeraiactionmovetoswingtest {

constexpr uint32_t kVineSwingID = 0x29;
constexpr uint32_t kSwingJumpAnimFlag = 0x8000;
constexpr uint32_t kLandedPlayerFlag = 0x2;

constexpr uint64_t kNearVine = 0x7101, kFarVine = 0x7102;
constexpr uint32_t kSwingVineType = Util::RTTID_IndexOfName("SwingVine");

/// A vine record of three nodes hanging 3 units down from `top`, its bottom free, swinging about
/// +x (its swing point 3 units before the top), its first neighbour `neighbor`.
std::string HangingVine(uint64_t id, const xVec3& top, uint64_t neighbor) {
    auto f = [](float v) { return std::to_string(v); };
    return "blob " + std::to_string(id) + " SwingVine\n  u64 " + std::to_string(id) + "\n  type SwingVine\n  u16 0 0x0001\n  f32 " + f(top.x) + " " +
           f(top.y) + " " + f(top.z) + "\n  f32 " + f(top.x) + " " + f(top.y - 3.0f) + " " + f(top.z) +
           "\n  u8 0\n  pad 3\n  f32 0\n  f32 0 0 0\n  u8 3\n  pad 3\n  u64 " + std::to_string(neighbor) + " 0\n  f32 " + f(top.x - 3.0f) +
           " 0 " + f(top.z) + "\n  f32 20\n" +
           "  u8 0\n  pad 3\n  u32 0 0\n  u8 0\n  pad 3\n  u32 0 0\n  u8 0\n  pad 3\n  u32 0 0\n  u8 0\n  pad 3\n  u32 0 0\n  u32 0 0\n  u32 0 0\n";
}

class zPlayerAIActionMoveToSwingTest : public TieSwingTestOn<SceneObjectTest> {
protected:
    void SetUp() override {
        TieSwingTestOn::SetUp();
        Build({&aiJump_, &swing_});
        swingState_ = xAnimTableGetState(table_, "VineSwingRig");
        xMemInitAllocList();
        // The two vines, each the other's neighbour, made from their records and set up as a scene's are.
        ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" + HangingVine(kNearVine, {3.0f, 4.0f, 0.0f}, kFarVine) +
                              HangingVine(kFarVine, {8.0f, 4.0f, 0.0f}, kNearVine)));
        near_ = Find<zSwingVine>(kNearVine);
        far_ = Find<zSwingVine>(kFarVine);
        ASSERT_TRUE(xBaseIsA(near_, kSwingVineType) && xBaseIsA(far_, kSwingVineType));
        near_->Setup();
        far_->Setup();
        gSearchManager.SceneSetup();
        zBTFactory::SceneInit();
        p_.playerInput = p_.pad = &ai_;
        p_.playerAI.Setup(&p_);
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
        gSearchManager.SceneReset();
        zBTFactory::SceneExit();
        LeaveScene();
        TieSwingTestOn::TearDown();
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
    void HangOn(zSwingVine* vine) {
        p_.vine = vine;
        vine->attachedPlayer = &p_;
        Enter(&swing_, "VineSwingRig");
    }

    static constexpr xVec3 kGoal{14.0f, 0.0f, 0.0f};
    zPlayerAIJump aiJump_;
    TieSwingRigAction swing_{kVineSwingID, "VineSwingRig"};
    xAnimState* swingState_ = nullptr;
    zPlayerInputAI ai_;
    zSwingVine* near_ = nullptr;
    zSwingVine* far_ = nullptr;
    zPlayerAIActionMoveTo* action_ = nullptr;
};

TEST_F(zPlayerAIActionMoveToSwingTest, ItJumpsToAStillNodeInReachSwingsLetsGoTakesTheNextVineAndLands) {
    using H = zPlayerAIActionMoveTo::MoveToSwingHelper;
    ASSERT_EQ(Step(), eTaskState_Running);
    ASSERT_NE(action_->swingHelper, nullptr);
    H& h = *action_->swingHelper;
    EXPECT_EQ(action_->actionCode, eNavLinkActionCode_Swing);
    EXPECT_EQ(h.vine, near_) << "the vine nearest to the companion";
    EXPECT_EQ(h.currState, H::eStates_WaitFirstJump);
    EXPECT_FLOAT_EQ(h.toGoal.x, 1.0f);

    // A node within 1 unit is too near to jump to; one between 1 and 4 units is taken.
    Place({near_->rope.m_aRopeVertices[1].m_Position.x, 0.0f, 0.5f});
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_EQ(h.currState, H::eStates_WaitFirstJump);
    Place({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(Step(), eTaskState_Running);
    ASSERT_EQ(h.currState, H::eStates_FirstJump);
    const xVec3 node = near_->rope.m_aRopeVertices[near_->rope.GetClosestNode({1.0f, 0.0f, 0.0f})].m_Position;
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
    EXPECT_EQ(h.vine, near_);
    Place({2.5f, 1.0f, 0.0f});
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_FALSE(JumpHeld()) << "the top is only 0.5 ahead";
    EXPECT_FLOAT_EQ(ai_.analog[0].x, near_->swingDir == SWING_POSITIVE ? 1.0f : -1.0f);
    Place({2.0f, 1.0f, 0.0f});
    far_->attachedPlayer = &p_;
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_FALSE(JumpHeld()) << "the next vine ahead is taken";
    far_->attachedPlayer = nullptr;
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
    EXPECT_EQ(h.vine, far_);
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
    for (int i = 0; i < near_->rope.numberOfVertices; ++i) near_->rope.m_aRopeVertices[i].m_Speed = {1.0f, 0.0f, 0.0f};
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_EQ(action_->swingHelper->currState, H::eStates_WaitFirstJump) << "moving on toward the goal";
    for (int i = 0; i < near_->rope.numberOfVertices; ++i) near_->rope.m_aRopeVertices[i].m_Speed = {-1.0f, 0.0f, 0.0f};
    EXPECT_EQ(Step(), eTaskState_Running);
    EXPECT_EQ(action_->swingHelper->currState, H::eStates_FirstJump) << "ahead and coming back";
}

} // namespace zplayeraiactionmovetoswingtest
