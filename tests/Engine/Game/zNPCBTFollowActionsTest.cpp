// Following a player and fleeing: where the steering is sent.
#include "Engine/Game/zNPCBTFollowActions.h"
#include "Engine/Schema/NPCCombatRecords.h"
#include "tests/Engine/Game/zNPCBTChooseTestSupport.h"

namespace {

using namespace NPCChooseTest;

// Shares one steering object and a started blackboard between the follow and flee tests. The flee
// position and direction are added after Start, because the flee test asserts that its writes to
// them succeed.
class zNPCBTFollowActionsTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        npc_.npcSteering = &steering_;
        Start();
        Board().AddVariable<xVec3>(NPC_VAR_FLEE_POS, xVec3{0, 0, 0});
        Board().AddVariable<xVec3>(NPC_VAR_FLEE_DIR, xVec3{0, 0, 0});
    }
    void TearDown() override {
        npc_.npcSteering = nullptr;
        Fixture::TearDown();
    }
    // Hands back a copy of the target. A null destination fails the test but yields a zero vector
    // instead of a crash.
    static xVec3 Steered(const zNPCBTMoveToAction& action) {
        EXPECT_NE(action.moveToControl.destination.pDest, nullptr);
        return action.moveToControl.destination.pDest ? *action.moveToControl.destination.pDest : xVec3{};
    }
    static void ExpectAt(const xVec3& got, const xVec3& want) {
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
    }

    ChooseSteering steering_;
};

TEST_F(zNPCBTFollowActionsTest, FollowPlayerRetargetsWhenItsVariableIsRewrittenAndWithoutOneFollowsTheNearestHumanInTheGroundPlane) {
    Player a, b, ai;
    Place(a, {10, 0, 0}, 0xA0);
    Place(b, {0, 50, 6}, 0xA1); // nearer than a in the ground plane only
    Place(ai, {1, 0, 1}, 0xA2);
    // At about 1.4 units this player is the closest of all, so a choice that ignored the ai flag
    // would pick it.
    ai.ai = true;
    SetPlayers({&a, &b, &ai});
    auto record = Zeroed<Zozu::Action_NPC_FollowPlayer>();
    auto* follow = static_cast<zNPCBTFollowPlayerAction*>(Build("Action_NPC_FollowPlayer", &record));
    follow->Begin();
    EXPECT_EQ(steering_.control, &follow->moveToControl);
    // In the ground plane b is 6 away and a is 10. With height counted b would be about 50.4 away
    // and a would win.
    ExpectAt(Steered(*follow), {0, 50, 6});
    // Now b is 20 away in the plane against 10 for a, so the choice has to change.
    Place(b, {0, 50, 20}, 0xA1);
    follow->UpdateDestination(); // the nearest is chosen again every frame
    ExpectAt(Steered(*follow), {10, 0, 0});

    ASSERT_TRUE(Board().Write<zPlayer*>(NPC_VAR_CURRENT_PLAYER, &b));
    follow->UpdateDestination(); // a write to the variable retargets at once
    ExpectAt(Steered(*follow), {0, 50, 20});
    // The write comes after End and before Cleanup, so it shows that End itself stops the
    // watching. The action keeps the last player it had, b.
    follow->End();
    ASSERT_TRUE(Board().Write<zPlayer*>(NPC_VAR_CURRENT_PLAYER, &a));
    EXPECT_EQ(follow->player, &b) << "after End the variable is no longer watched";
    follow->Cleanup();
}

TEST_F(zNPCBTFollowActionsTest, FleeGoesTwentyUnitsAwayAlongTheStoredDirectionOrFromThePlayerAndAFleePointWins) {
    frame_.mat.pos = {1, 0, 1};
    Player player;
    Place(player, {1, 0, -3}, 0xA0);
    SetPlayers({&player});
    // The direction has length 2 and is not normalized before the twenty-fold scaling: from z = 1
    // the target is 1 + 20 · 2 = 41.
    ASSERT_TRUE(Board().Write(NPC_VAR_FLEE_DIR, xVec3{0, 0, 2}));
    ASSERT_TRUE(Board().Write(NPC_VAR_FLEE_POS, xVec3{7, 0, 7}));
    struct Case {
        bool point, direction;
        xVec3 want;
    };
    // In the last case the player stands at z = -3, four units behind the NPC. That offset is
    // reduced to unit length, so the target is 1 + 20 = 21. The middle case sets both switches and
    // must still yield the stored point.
    for (const Case c : {Case{false, true, {1, 0, 41}}, Case{true, true, {7, 0, 7}}, Case{false, false, {1, 0, 21}}}) {
        auto record = Zeroed<Zozu::Action_NPC_Flee>();
        record.UseFleePoint = c.point;
        record.UseFleeDirection = c.direction;
        auto* flee = static_cast<zNPCBTFleeAction*>(Build("Action_NPC_Flee", &record));
        flee->Begin();
        ExpectAt(Steered(*flee), c.want);
        EXPECT_EQ(flee->Update(1.0f / 60), eTaskState_Running) << c.point << c.direction;
        flee->End();
        flee->Cleanup();
    }
}

// The zeroed record asks for neither point nor direction, which leaves fleeing from a player, and
// the only player is an AI one that does not count. The failure comes from Update, and End and
// Cleanup still follow it.
TEST_F(zNPCBTFollowActionsTest, FleeWithNothingToFleeFromFails) {
    Player ai;
    ai.ai = true;
    Place(ai, {0, 0, 5}, 0xA0);
    SetPlayers({&ai});
    auto record = Zeroed<Zozu::Action_NPC_Flee>();
    zBTAction* flee = Build("Action_NPC_Flee", &record);
    flee->Begin();
    EXPECT_EQ(flee->Update(1.0f / 60), eTaskState_Fail);
    flee->End();
    flee->Cleanup();
}

} // namespace
