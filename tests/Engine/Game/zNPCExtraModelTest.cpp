// An NPC's extra model: where it starts (the body's placement or the owner's), resets and pausing.
#include "Engine/Game/zNPCExtraModel.h"

#include "Engine/Game/zNPCBase.h"
#include "TestSupport.h"

namespace {

// A quarter turn about y rather than the identity, so right.z is -1 where an unturned matrix has
// 0; a test can then tell that the rotation was copied along with the position.
xMat4x3 Placed(float x, float y, float z) {
    xMat4x3 m{};
    m.right = {0.0f, 0.0f, -1.0f};
    m.up = {0.0f, 1.0f, 0.0f};
    m.at = {1.0f, 0.0f, 0.0f};
    m.pos = {x, y, z};
    return m;
}

class zNPCExtraModelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        frame.mat = Placed(1.0f, 2.0f, 3.0f);
        body.frame = &frame;
        body.modelScale = {2.0f, 2.0f, 2.0f};
        npc.npcEntity = &body;
        extra.owner = &npc;
    }
    void TearDown() override {
        // Detaching comes first, while the owner still reaches its body and the body its frame.
        // The frame belongs to the fixture, so the body's pointer to it is cleared, not freed.
        extra.Detached(&npc.npcStatus);
        body.frame = nullptr;
        npc.npcEntity = nullptr;
        EngineTest::TearDown();
    }

    xEntFrame frame{};
    zNPCEntity body;
    zNPCBase npc;
    zNPCExtraModel extra;
};

TEST_F(zNPCExtraModelTest, WithoutAGivenPlacementItStartsAtTheBodys) {
    extra.Attached(&npc.npcStatus);
    EXPECT_FALSE(extra.enabled); // no model record: nothing to draw
    // The scale of 2 comes from the body's modelScale, the matrix from its frame.
    extra.AllAttached();
    EXPECT_EQ(extra.curMatrix.pos.x, 1.0f);
    EXPECT_EQ(extra.curMatrix.pos.z, 3.0f);
    EXPECT_EQ(extra.curMatrix.right.z, -1.0f);
    EXPECT_EQ(extra.curScale.y, 2.0f);
}

TEST_F(zNPCExtraModelTest, AGivenPlacementIsKeptAndEveryResetReturnsToIt) {
    // Both values differ from the body's (x 7 against 1, scale 0.5 against 2), so the checks show
    // which source won.
    extra.SetInitialMatrix(Placed(7.0f, 0.0f, 0.0f));
    extra.SetInitialScale({0.5f, 0.5f, 0.5f});
    extra.AllAttached();
    EXPECT_EQ(extra.curMatrix.pos.x, 7.0f);
    EXPECT_EQ(extra.curScale.x, 0.5f);
    // Spoils the current values so that Reset has something to undo.
    extra.curMatrix.pos = {9.0f, 9.0f, 9.0f};
    extra.curScale = {3.0f, 3.0f, 3.0f};
    extra.Reset(&npc.npcStatus);
    EXPECT_EQ(extra.curMatrix.pos.x, 7.0f);
    EXPECT_EQ(extra.curMatrix.pos.y, 0.0f);
    EXPECT_EQ(extra.curScale.z, 0.5f);
}

TEST_F(zNPCExtraModelTest, DetachForgetsWhatTheOwnerGaveAndPauseFollowsTheNPC) {
    extra.SetInitialMatrix(Placed(7.0f, 0.0f, 0.0f));
    extra.Paused();
    EXPECT_TRUE(extra.paused);
    extra.Resumed();
    EXPECT_FALSE(extra.paused);
    // TearDown detaches once more, so a second Detached must do no harm.
    extra.Detached(&npc.npcStatus);
    EXPECT_FALSE(extra.matSet);
    EXPECT_EQ(extra.modelInstanceAsset, nullptr);
}

} // namespace
