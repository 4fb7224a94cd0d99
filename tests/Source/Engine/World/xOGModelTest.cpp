#include "Source/Engine/World/xOGModel.h"

#include "Source/Engine/World/RenderResourceTestSupport.h"

namespace {

class xOGModelTest : public RenderResourceTest {
protected:
    void SetUp() override {
        RenderResourceTest::SetUp();
        ASSERT_TRUE(Register("blob 0x30 RawBlob\n  bytes 00\n"));
    }
    // An instance record naming `prototype` (0: none).
    static World::ModelInstanceAsset Asset(uint64_t prototype) {
        World::ModelInstanceAsset a{};
        a.modelPrototypeID = prototype;
        return a;
    }
};

TEST_F(xOGModelTest, AnInstanceStartsPlacedAtTheOriginInItsOwnBlock) {
    World::xOGModel* model = World::xOGModel::Create(Asset(0), World::ModelInstanceArticle::eCastSimpleShadow, H(0x30));
    ASSERT_NE(model, nullptr);
    const float identity[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(model->Mat[r].data.x, identity[r][0]);
        EXPECT_EQ(model->Mat[r].data.y, identity[r][1]);
        EXPECT_EQ(model->Mat[r].data.z, identity[r][2]);
    }
    EXPECT_EQ(model->Flags, 3u);
    EXPECT_EQ(model->Anim, nullptr);
    EXPECT_EQ(model->renderCustomizerMask, 0xFFFFFFFFu);
    EXPECT_EQ(model->colorMultiplier.data.w, 1.0f);
    EXPECT_EQ(model->blendTime, 0.0f);
    EXPECT_EQ(model->blendTimeCurrent, -1.0f);
    EXPECT_EQ(model->overrideAnimTexMerge, 0);
    EXPECT_EQ(model->lodScale, 0.0f);
    EXPECT_EQ(model->updater, &World::g_modelUpdateDefault);
    EXPECT_EQ(model->updateParent, nullptr);
    EXPECT_EQ(model->castShadow, World::ModelInstanceArticle::eCastSimpleShadow);
    EXPECT_GE(model->mMemSize, 360);
    model->DeferDestroy();
}

TEST_F(xOGModelTest, AnInstanceOfAPrototypeNotLoadedIsRefused) {
    EXPECT_EQ(World::xOGModel::Create(Asset(0x777), World::ModelInstanceArticle::eDontCastShadow, H(0x30)), nullptr);
}

TEST_F(xOGModelTest, SwappingKeepsPlacementColourAndVisibility) {
    World::xOGModel* held = World::xOGModel::Create(Asset(0), World::ModelInstanceArticle::eCastShadow, H(0x30));
    ASSERT_NE(held, nullptr);
    held->Mat[3] = Math::Vector4(4, 5, 6, 0);
    held->colorMultiplier = Math::Vector4(0.5f, 0.5f, 0.5f, 0.25f);
    held->Show();
    World::xOGModel* old = held;
    ASSERT_TRUE(World::xOGModel::SwapRenderModel(held, Asset(0), H(0x30)));
    EXPECT_NE(held, old);
    EXPECT_EQ(held->Mat[3].data.y, 5.0f);
    EXPECT_EQ(held->colorMultiplier.data.w, 0.25f);
    EXPECT_EQ(held->castShadow, World::ModelInstanceArticle::eCastShadow);
    EXPECT_EQ(held->lodScale, 1.0f);
    EXPECT_TRUE(held->shown);
    EXPECT_TRUE(held->inUpdaterList);
    EXPECT_FALSE(World::xOGModel::SwapRenderModel(held, Asset(0x777), H(0x30)));
    EXPECT_EQ(held->Mat[3].data.z, 6.0f) << "a swap that fails keeps the model";
    held->DeferDestroy();
}

TEST_F(xOGModelTest, ATextureBlendStartsWithoutTexturesToBind) {
    World::xOGModel model;
    model.StartTextureBlend(2.0f, 0.25f, 1.0f, 0x1234, 0x5678);
    EXPECT_EQ(model.blendTime, 2.0f);
    EXPECT_EQ(model.blendTimeCurrent, 2.0f);
    EXPECT_EQ(model.blendStart, 0.25f);
    EXPECT_EQ(model.blendEnd, 1.0f);
}

} // namespace
