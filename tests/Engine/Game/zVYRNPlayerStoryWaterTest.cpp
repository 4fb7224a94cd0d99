// A story moment holds the party together, and under water the player's model casts no projected
// shadow until it comes out again.
#include "Engine/Game/zStoryMoment.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Source/Engine/World/RenderChainSupport.h"
#include "zVYRNPlayerTestSupport.h"

namespace {

using zVYRNPlayerStoryTest = VYRNPlayerTest;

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

class zVYRNPlayerWaterShadowTest : public RenderChainTest {
protected:
    void SetUp() override {
        RenderChainTest::SetUp();
        World::xOGModel::WiiFastHeapInit(0, 0, 0);
        ASSERT_NE(Put(0x103, "Model", Model({.geometries = {GeometryChain(0x100)}, .rendCount = 2, .transformCount = 1})), nullptr);
        World::ModelInstanceAsset asset{};
        asset.modelPrototypeID = 0x103;
        player.ogModel = World::xOGModel::Create(asset, World::ModelInstanceArticle::eDontCastShadow, Mgr().FindHandle(0x103));
        ASSERT_NE(player.ogModel, nullptr) << Captured();
    }
    void TearDown() override {
        if (player.ogModel) player.ogModel->DeferDestroy();
        player.ogModel = nullptr;
        RenderChainTest::TearDown();
    }
    Graphics::Renderable3D& Renderable(int i) { return player.ogModel->mModelArt.model.GetRenderable(i); }

    TestVYRNPlayer player;
};

TEST_F(zVYRNPlayerWaterShadowTest, EnteringWaterClearsEachRenderablesShadowFlagsAndLeavingRestoresThem) {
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
