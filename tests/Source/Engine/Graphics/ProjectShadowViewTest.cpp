/*
 * Checks the setup and lifetime of a ProjectShadowView without drawing a shadow: how a square
 * target is cut into bucket tiles, what creating, attaching, detaching and destroying set and
 * clear, and which render states the caster pass changes. TileBuckets fills the buckets first,
 * Create then takes their address, and attaching makes the textures; on the way down, detaching
 * comes before destroying. The current view and the tile count are static, so they are shared
 * between views and carry over from one use to the next.
 */
#include "Source/Engine/Graphics/ProjectShadowView.h"

#include "Source/Engine/Graphics/RenderState.h"
#include "Source/Engine/Graphics/Scene.h"
#include "TestSupport.h"

namespace {

using Graphics::ProjectShadowView;
using Bucket = ProjectShadowView::Bucket;

class ProjectShadowViewTest : public EngineTest {};

// The values are a tile's first corner (x0, y0) and the opposite one (x1, y1). Cast ranges start
// at 0.5 and fall, so there the second corner has the smaller numbers.
void ExpectRange(const Math::Vector4& got, float x0, float y0, float x1, float y1) {
    EXPECT_FLOAT_EQ(got.data.x, x0);
    EXPECT_FLOAT_EQ(got.data.y, y0);
    EXPECT_FLOAT_EQ(got.data.z, x1);
    EXPECT_FLOAT_EQ(got.data.w, y1);
}

TEST_F(ProjectShadowViewTest, TwoTilesOfTwoHundredFiftySixPixelsGiveTheFourQuadrants) {
    Bucket buckets[4] = {};
    // An edge at pixel p becomes 0.5 - p / 256, so the middle edge, p = 128, lands on 0. The
    // bucket index runs along x first, then along y.
    ProjectShadowView::TileBuckets(buckets, 2, 256, 1);
    ExpectRange(buckets[0].castRange, 0.5f, 0.5f, 0.0f, 0.0f);
    ExpectRange(buckets[1].castRange, 0.0f, 0.5f, -0.5f, 0.0f);
    ExpectRange(buckets[2].castRange, 0.5f, 0.0f, 0.0f, -0.5f);
    ExpectRange(buckets[3].castRange, 0.0f, 0.0f, -0.5f, -0.5f);
    for (const Bucket& b : buckets) {
        // Channel 1 gives the mask 1 << 1 = 2 and a one in the second component. The receive
        // ranges start as the full square from 0 to 1, whichever tile the bucket has.
        EXPECT_EQ(b.fbMask, 2u);
        ExpectRange(b.component, 0.0f, 1.0f, 0.0f, 0.0f);
        ExpectRange(b.receiveRangeBase, 0.0f, 0.0f, 1.0f, 1.0f);
        ExpectRange(b.receiveRange, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    EXPECT_EQ(ProjectShadowView::tileCount, 2);
}

TEST_F(ProjectShadowViewTest, TileEdgesOfASizeNotDividedByTheCountAreRoundedInward) {
    Bucket buckets[9] = {};
    ProjectShadowView::TileBuckets(buckets, 3, 256, 0);
    // 256 / 3 = 85.33: the first tile ends at floor (85) and the second starts at ceil (86).
    EXPECT_FLOAT_EQ(buckets[0].castRange.data.z, 0.5f - 85.0f / 256.0f);
    // This edge is 0.1640625, against 0.16796875 for the one before it: pixel column 85 belongs to
    // neither tile, so neighbours never share a pixel there.
    EXPECT_FLOAT_EQ(buckets[1].castRange.data.x, 0.5f - 86.0f / 256.0f);
    EXPECT_FLOAT_EQ(buckets[3].castRange.data.y, 0.5f - 86.0f / 256.0f);
    EXPECT_FLOAT_EQ(buckets[8].castRange.data.w, -0.5f);
    EXPECT_EQ(buckets[0].fbMask, 1u);
    EXPECT_EQ(ProjectShadowView::tileCount, 3);
}

TEST_F(ProjectShadowViewTest, ChannelsPastTheMaskHaveNoFrameBufferBit) {
    Bucket bucket = {};
    // Shifting a 32-bit value by 32 is undefined in C++, so a channel outside the mask needs an
    // answer of its own: no bit at all. The tile itself is still laid out, here over the whole
    // target.
    ProjectShadowView::TileBuckets(&bucket, 1, 256, 32);
    EXPECT_EQ(bucket.fbMask, 0u);
    ExpectRange(bucket.castRange, 0.5f, 0.5f, -0.5f, -0.5f);
}

TEST_F(ProjectShadowViewTest, CreateMakesTheViewCurrentWithItsSpaceAndOrthographicViewport) {
    Graphics::Scene scene;
    Bucket buckets[12] = {};
    ProjectShadowView view;
    // These fields are given leftovers first, so the checks below prove that Create resets them
    // and does not merely find them zero.
    view.hackRenderOrder = 7;
    view.caches[3].inUse = 1;
    view.caches[3].entCount = 5;
    view.mySimpleShadows.sCollQueue[1].priority = 9;
    view.Create(&scene, 256, buckets, 12);
    EXPECT_EQ(ProjectShadowView::g_current, &view);
    EXPECT_EQ(view.hackRenderOrder, 0);
    EXPECT_EQ(view.bucketList, buckets);
    EXPECT_EQ(view.bucketCount, 12u);
    EXPECT_EQ(view.renderTargetSize, 256);
    ASSERT_EQ(view.spaceCount, 1);
    ASSERT_EQ(view.viewportCount, 1);
    EXPECT_EQ(view.spaces[0], &view.mySpace);
    EXPECT_EQ(view.mySpace.type, Graphics::T_ProjectShadowSpace);
    EXPECT_EQ(view.mySpace.parent, &view);
    EXPECT_EQ(view.mySpace.spaceFilter, 2);
    EXPECT_EQ(view.mySpace.scene, &scene);
    EXPECT_EQ(view.mySpace.target, &view.myRenderTarget);
    const Graphics::Viewport& vp = view.myViewport;
    EXPECT_EQ(vp.parent, &view);
    EXPECT_EQ(vp.visibleMask, 1);
    EXPECT_EQ(vp.aspectMode, Graphics::Viewport::ASPECT_WIDTH);
    EXPECT_TRUE(vp.isLodEnabled);
    EXPECT_TRUE(vp.rendering);
    EXPECT_EQ(vp.projMode, Graphics::Viewport::PROJ_ORTHO);
    // One unit wide and high, the same extent as the cast ranges, which go from 0.5 to -0.5 across
    // the whole target.
    EXPECT_EQ(vp.width, 1.0f);
    EXPECT_EQ(vp.height, 1.0f);
    EXPECT_EQ(vp.znear, 0.0f);
    EXPECT_EQ(vp.zfar, 1.0f);
    EXPECT_EQ(vp.zmax, 1.0f);
    EXPECT_EQ(vp.relativeCorner[1][0], 1.0f);
    EXPECT_EQ(vp.cameraMat.v[1].data.y, 1.0f);
    EXPECT_EQ(vp.moBlurSettings.blurAmt, 0.5f);
    EXPECT_EQ(view.caches[3].inUse, 0);
    EXPECT_EQ(view.caches[3].entCount, 0);
    EXPECT_EQ(view.mySimpleShadows.sCollQueue[1].priority, 0u);
}

TEST_F(ProjectShadowViewTest, AttachingMakesFourTexturesForTwoByTwoTilesAndOneOtherwise) {
    // Going from 2 tiles to 1 also shows that the four-texture setup of the first pass does not
    // carry over to the second view.
    for (const int tiles : {2, 1}) {
        Bucket buckets[4] = {};
        ProjectShadowView::TileBuckets(buckets, tiles, 256, 0);
        ProjectShadowView view;
        view.Create(nullptr, 256, buckets, static_cast<unsigned>(tiles * tiles));
        view.RenderAttach();
        EXPECT_TRUE(view.ready);
        EXPECT_EQ(view.myRenderTarget.numTextures, tiles == 2 ? 4u : 1u);
        EXPECT_EQ(view.myRenderTarget.FourTextures(), tiles == 2);
        EXPECT_TRUE(view.myRenderTarget.attached && view.mySpace.attached && view.myViewport.attached);
        view.RenderDetach();
        EXPECT_FALSE(view.ready);
        EXPECT_FALSE(view.myViewport.attached);
        view.Destroy();
        EXPECT_EQ(ProjectShadowView::g_current, nullptr);
        EXPECT_EQ(view.spaceCount, 0);
        EXPECT_EQ(view.viewportCount, 0);
        EXPECT_EQ(view.myViewport.parent, nullptr);
    }
}

TEST_F(ProjectShadowViewTest, TheCasterPassAddsWithoutDepthAndFinishRestoresTheStates) {
    // Starts from known values, so the checks after Finish have defaults to compare with.
    Graphics::RenderState::LoadDefaults();
    ProjectShadowView view;
    Graphics::Scene scene;
    view.Start(scene, nullptr);
    using Graphics::RenderState;
    EXPECT_EQ(RenderState::stateNodes[Graphics::RS_ZWRITE].value, 0u);
    EXPECT_EQ(RenderState::stateNodes[Graphics::RS_ZENABLE].value, 0u);
    EXPECT_EQ(RenderState::stateNodes[Graphics::RS_ALPHABLEND].value, 1u);
    EXPECT_EQ(RenderState::stateNodes[Graphics::RS_SRCBLEND].value, 1u);
    EXPECT_EQ(RenderState::stateNodes[Graphics::RS_DSTBLEND].value, 1u);
    view.Finish();
    RenderState::Flush();
    EXPECT_EQ(RenderState::stateNodes[Graphics::RS_ZWRITE].value, 1u);
    EXPECT_EQ(RenderState::stateNodes[Graphics::RS_ZENABLE].value, 1u);
    EXPECT_EQ(RenderState::stateNodes[Graphics::RS_DSTBLEND].value, 0u);
}

TEST_F(ProjectShadowViewTest, AViewGoneIsNoLongerCurrent) {
    {
        ProjectShadowView view;
        // Destroy is not called here, so the destructor has to clear g_current. A null scene and
        // an empty bucket list are enough for Create.
        view.Create(nullptr, 256, nullptr, 0);
        EXPECT_EQ(ProjectShadowView::g_current, &view);
    }
    EXPECT_EQ(ProjectShadowView::g_current, nullptr);
}

TEST_F(ProjectShadowViewTest, ACasterViewportIsListedOnce) {
    ProjectShadowView view;
    Graphics::Viewport a, b;
    // The camera is repeated both directly and after another one, so comparing with the last entry
    // alone would not do. The order of first adding is kept.
    for (Graphics::Viewport* vp : {&a, &a, &b, &a}) view.AddCasterViewport(vp);
    ASSERT_EQ(view.casterViewportCount, 2u);
    EXPECT_EQ(view.casterViewportList[0], &a);
    EXPECT_EQ(view.casterViewportList[1], &b);
}

} // namespace
