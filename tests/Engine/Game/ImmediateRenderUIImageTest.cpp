// The UI quad: the unit square centred on the origin, its corners' colours and UVs, its two
// triangles, its declaration, its transform and the corner adjustment by colour and scroll.
#include "Engine/Game/ImmediateRenderUIImage.h"

#include "TestSupport.h"
#include "tests/Engine/Game/UIImageTestSupport.h"

namespace ImmediateRenderUIImageTest {

using UIImageTest::QuadRig;

// Builds UI quads on the rig's model prototype and reads back the renderable that Build returns:
// its geometry, vertices, transform and scene state. The fixture makes the rig after the engine's
// own set-up, and each case constructs an image, calls Build and then inspects the result, handing
// it to AddToScene where the scene matters. The corner adjustment is arithmetic on one vertex, so
// its test runs without the fixture.
class ImmediateRenderUIImageTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fatal failure here makes googletest skip the case's body, so the cases use the rig
        // without checking it again.
        ASSERT_TRUE(rig.Create());
    }
    void TearDown() override {
        // Reverse order of the set-up: the rig goes while the engine it was created under is still
        // running.
        rig.Destroy();
        EngineTest::TearDown();
    }
    QuadRig rig;
};

TEST_F(ImmediateRenderUIImageTest, WithoutCornersTheQuadIsWhiteWithThePlainUVsAndTwoTrianglesTwoOneZeroOneTwoThree) {
    ImmediateRenderUIImage quad(&rig.model.proto, false, nullptr, nullptr);
    Graphics::Renderable3D* rend = quad.Build(nullptr, nullptr, nullptr, 0x2);
    ASSERT_NE(rend, nullptr);
    const auto* g = static_cast<const World::ImmediateGeometry*>(rend->geom);
    EXPECT_EQ(g->primType, Graphics::PRIM_Triangles);
    EXPECT_EQ(g->vertexCount, 4);
    EXPECT_EQ(g->primCount, 2);
    // Vertices go up the left edge, then up the right; v grows with y, so v 0 lies at y -0.5.
    const struct {
        float x, y, u, v;
    } expected[4] = {{-0.5f, -0.5f, 0.0f, 0.0f}, {-0.5f, 0.5f, 0.0f, 1.0f}, {0.5f, -0.5f, 1.0f, 0.0f}, {0.5f, 0.5f, 1.0f, 1.0f}};
    const Zozu::ImmediateVertex* v = QuadRig::Vertices(rend);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x.Get(), expected[i].x) << i;
        EXPECT_EQ(v[i].y.Get(), expected[i].y) << i;
        EXPECT_EQ(v[i].z.Get(), 0.0f) << i;
        EXPECT_EQ(v[i].color.Get(), 0xFFFFFFFFu) << i;
        EXPECT_EQ(v[i].tu.Get(), expected[i].u) << i;
        EXPECT_EQ(v[i].tv.Get(), expected[i].v) << i;
    }
    // Both triangles share the diagonal from vertex 1 to vertex 2 and, with y up, wind
    // counter-clockwise.
    const uint16_t indices[6] = {2, 1, 0, 1, 2, 3};
    // Indices are stored big-endian; a plain read on a little-endian host would give 0x0200 for
    // index 2.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Shared::LoadBE<uint16_t>(reinterpret_cast<const unsigned char*>(g->indexData + i)), indices[i]) << i;
    EXPECT_EQ(rend->viewportVisibleMask, 0x2u);
    quad.AddToScene(&rig.scene, rend);
    EXPECT_EQ(quad.immContext.state, World::ImmediateContextBase::STATE_Added);
    EXPECT_EQ(rend->scene, &rig.scene);
}

TEST_F(ImmediateRenderUIImageTest, EachVertexTakesItsCornerAndTheTransformPlacesTheQuad) {
    Zozu::UICorners corners{};
    // Each colour repeats one digit, so a vertex that took the wrong corner shows which one it
    // took.
    corners.upperLeft = {0.1f, 0.9f, 0x11111111u};
    corners.lowerLeft = {0.1f, 0.1f, 0x22222222u};
    corners.lowerRight = {0.9f, 0.1f, 0x33333333u};
    corners.upperRight = {0.9f, 0.9f, 0x44444444u};
    Math::Matrix43 m = Math::_matIdentity;
    // The diagonal holds the size, 100 wide and 60 high, which scales the unit square; the
    // position goes into the rows' w, as the check of -200 below reads it.
    m.v[0].data.x = 100.0f;
    m.v[1].data.y = 60.0f;
    m.SetPos(-200.0f, 30.0f, 5.0f);
    ImmediateRenderUIImage quad(&rig.model.proto, false, nullptr, nullptr);
    Graphics::Renderable3D* rend = quad.Build(nullptr, &corners, &m, 0x2);
    ASSERT_NE(rend, nullptr);
    const Zozu::ImmediateVertex* v = QuadRig::Vertices(rend);
    const uint32_t colors[4] = {0x22222222u, 0x11111111u, 0x33333333u, 0x44444444u}; // lower left, upper left, lower right, upper right
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].color.Get(), colors[i]) << i;
    // Vertex 1 is the upper left, so its v is that corner's 0.9 and not the plain 1.0.
    EXPECT_FLOAT_EQ(v[1].tv.Get(), 0.9f);
    ASSERT_NE(quad.xform, nullptr);
    EXPECT_EQ(rend->xform, quad.xform);
    EXPECT_EQ(quad.xform->worldMat.v[0].data.w, -200.0f);
    // 1 / 100, the reciprocal of the x scale set above.
    EXPECT_FLOAT_EQ(quad.xform->recipScale.data.x, 0.01f);
}

TEST_F(ImmediateRenderUIImageTest, AGeometryOfAnotherDeclarationOrNoPrototypeDrawsNothing) {
    // The hash must change before the image is constructed: the constructor already puts the
    // context in the error state, ahead of any Build.
    rig.geomEnt.vertexDeclHash = Zozu::DecalVertex::kVertexDeclHash;
    ImmediateRenderUIImage wrong(&rig.model.proto, false, nullptr, nullptr);
    EXPECT_EQ(wrong.immContext.state, World::ImmediateContextBase::STATE_ERROR);
    EXPECT_EQ(wrong.Build(nullptr, nullptr, nullptr, 0x2), nullptr);
    // Adding a null renderable in the error state has to be harmless, since that is what the
    // failed Build returned.
    wrong.AddToScene(&rig.scene, nullptr);
    ImmediateRenderUIImage none(nullptr, false, nullptr, nullptr);
    EXPECT_EQ(none.Build(nullptr, nullptr, nullptr, 0x2), nullptr);
    EXPECT_EQ(kUIQuadVertexDecl, 0x6AA32ECBu);
}

TEST(AdjustCornerTest, TheScrollAddsToTheUVAndTheColourScalesEachChannelTruncating) {
    // The colour's fields scale the packed word from its top byte down: 0xFF, 0x80, 0x40, 0x01.
    // The UV values are exact in binary, so they can be compared for equality.
    Zozu::UIVertex v{0.25f, 0.5f, 0xFF804001u};
    AdjustCorner(v, 0.5f, -0.25f, xColor{128, 255, 0, 255});
    EXPECT_EQ(v.uCoordinate.Get(), 0.75f);
    EXPECT_EQ(v.vCoordinate.Get(), 0.25f);
    // 255 x 128/255 = 128; 128 x 1 = 128; 64 x 0 = 0; 1 x 1 = 1.
    EXPECT_EQ(v.color.Get(), 0x80800001u);
    // Rounding to nearest would turn each 1.5 into 2 and give 0x02020202.
    Zozu::UIVertex half{0.0f, 0.0f, 0x03030303u};
    AdjustCorner(half, 0.0f, 0.0f, xColor{128, 128, 128, 128});
    EXPECT_EQ(half.color.Get(), 0x01010101u) << "3 x 128/255 is 1.5, truncated";
}

} // namespace ImmediateRenderUIImageTest
