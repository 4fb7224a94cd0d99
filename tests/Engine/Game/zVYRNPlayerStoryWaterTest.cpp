// A story moment holds the party together; under water the player's model casts no projected
// shadow until it comes out again; each scene set-up fills the overhead icons' texture cache afresh.
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zOverheadIcon.h"
#include "Engine/Game/zStoryMoment.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Source/Engine/World/RenderChainSupport.h"
#include "zVYRNPlayerTestSupport.h"

namespace {

using zVYRNPlayerStoryTest = VYRNPlayerTest;

// Checks the switch and join queries against the story moment's flag and the automatic walk, the
// overhead icon cache after repeated set-ups, and the shadow flags of a model's renderables across
// the two water events. The story moment and the icon cache are shared beyond one player, so the
// tests leave them inactive and empty again.
TEST_F(zVYRNPlayerStoryTest, NobodySwitchesJoinsOrDropsWhileAStoryMomentRuns) {
    zStoryMoment::GetInstance()->active = true;
    EXPECT_FALSE(p_.CanSwitchPlayer());
    EXPECT_FALSE(p_.CanJoinDrop());
    zStoryMoment::GetInstance()->active = false;
    EXPECT_TRUE(p_.CanSwitchPlayer());
    EXPECT_TRUE(p_.CanJoinDrop());
    // Out of a story moment an automatic walk still keeps the player.
    p_.autoMoveMode = eAutoMoveMoving;
    EXPECT_FALSE(p_.CanSwitchPlayer());
    EXPECT_FALSE(p_.CanJoinDrop());
}

TEST_F(zVYRNPlayerStoryTest, SceneSetUpCachesTheContextIconsAndTheMarkersOnceEach) {
    OverheadIcon::Clear();
    // This hash is not in the expected list. If set-up did not empty the cache first, it would
    // stay in slot 0 and the total would be 11 instead of 10.
    OverheadIcon::Add(0x1234);
    for (int setup = 0; setup < 2; ++setup) p_.SceneSetup();
    const uint32_t expected[] = {0x55BDF3A8, 0xA1A13744, 0xA410BB4A, 0xC708FDD3, 0xD5C86324, 0xE0991231, 0xF28BC265,
                                 xStrHash("Player1_Overhead_Texture_reference"), xStrHash("Player2_Overhead_Texture_reference"),
                                 xStrHash("Block_Overhead_Texture_reference")};
    ASSERT_EQ(OverheadIcon::total, 10) << "emptied first, then each name once";
    for (int i = 0; i < 10; ++i) EXPECT_EQ(OverheadIcon::cache[i].hash, expected[i]) << i;
    // Sixteen names fill it; a seventeenth is not cached.
    for (uint32_t hash = 1; hash <= 6; ++hash) EXPECT_NE(OverheadIcon::Add(hash), nullptr);
    EXPECT_EQ(OverheadIcon::Add(7), nullptr);
    EXPECT_EQ(OverheadIcon::Add(1), &OverheadIcon::cache[10]) << "a cached name is found, full or not";
    EXPECT_EQ(OverheadIcon::total, 16);
    OverheadIcon::Clear();
}

class zVYRNPlayerWaterShadowTest : public RenderChainTest {
protected:
    void SetUp() override {
        RenderChainTest::SetUp();
        World::xOGModel::WiiFastHeapInit(0, 0, 0);
        player.ogModel = ModelInstance(0x103, {.rendCount = 2, .transformCount = 1});
        ASSERT_NE(player.ogModel, nullptr) << Captured();
    }
    void TearDown() override {
        // The model is released before the base fixture tears down; the check covers a set-up that
        // failed to make one.
        if (player.ogModel) player.ogModel->DeferDestroy();
        player.ogModel = nullptr;
        RenderChainTest::TearDown();
    }
    Graphics::Renderable3D& Renderable(int i) { return player.ogModel->mModelArt.model.GetRenderable(i); }

    TestVYRNPlayer player;
};

TEST_F(zVYRNPlayerWaterShadowTest, EnteringWaterClearsEachRenderablesShadowFlagsAndLeavingRestoresThem) {
    // The two renderables get different flags, so the test fails if leaving the water gives both
    // the same value instead of each its own.
    Renderable(0).SetProjectShadowFlag(0x5);
    Renderable(1).SetProjectShadowFlag(0x3);
    player.HandleEvent(nullptr, 0x41FD5975, nullptr); // entered water
    EXPECT_EQ(Renderable(0).GetProjectShadowFlag(), 0u);
    EXPECT_EQ(Renderable(1).GetProjectShadowFlag(), 0u);
    player.HandleEvent(nullptr, 0x0F02775E, nullptr); // left water
    EXPECT_EQ(Renderable(0).GetProjectShadowFlag(), 0x5u);
    EXPECT_EQ(Renderable(1).GetProjectShadowFlag(), 0x3u);
}

} // namespace
