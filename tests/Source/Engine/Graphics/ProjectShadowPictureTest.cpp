// Pictures of a projected shadow through the software pipe: a ball above a flat static floor is cast
// from above into its bucket's tile, the floor's collision tree gives the receiving triangles, and the
// receiver pass multiplies the shadow onto them. Under the ball stand a surface facing down and a wall
// steeper than 85 degrees; neither may be darkened, nor may the ball itself.
#include "Source/Engine/Graphics/ProjectShadowView.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/MTX/MTX.h"
#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/ShadowCasterSelection.h"
#include "GoldenPicture.h"
#include "TestSupport.h"
#include "tests/Source/Engine/Math/CollKDTreeTestSupport.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using Graphics::ProjectShadowView;
using Math::Vector;
using Math::Vector3;

constexpr int kSide = 128;
constexpr GXColor kFloorGrey = {200, 200, 200, 255}, kOverhangBlue = {60, 90, 220, 255}, kWallRed = {220, 60, 40, 255},
                  kBallWhite = {255, 255, 255, 255};

struct Triangle {
    Vector3 a, b, c;
};

struct PictureTarget : Graphics::RenderTarget {
    PictureTarget() { width = height = kSide; }
};

// The floor: y = 0 over x and z -1.5..1.5, facing up.
const Triangle kFloor[2] = {{{-1.5f, 0, -1.5f}, {-1.5f, 0, 1.5f}, {1.5f, 0, -1.5f}}, {{1.5f, 0, -1.5f}, {-1.5f, 0, 1.5f}, {1.5f, 0, 1.5f}}};
// Facing down at 0.4 over the ball's front right quarter.
const Triangle kOverhang = {{0.05f, 0.4f, 0.05f}, {0.6f, 0.4f, 0.05f}, {0.05f, 0.4f, 0.6f}};
// Rising from the floor at 86 degrees under the ball's left half, facing the camera.
const Triangle kWall = {{-0.6f, 0.0f, 0.3f}, {-0.1f, 0.0f, 0.3f}, {-0.35f, 0.7f, 0.3f - 0.7f / std::tan(86.0f * std::numbers::pi_v<float> / 180.0f)}};

// The ball of radius 0.5 at (0, 1.5, 0), as an octahedron.
std::vector<Triangle> Ball() {
    const Vector3 c{0, 1.5f, 0};
    const Vector3 top{c.x, c.y + 0.5f, c.z}, bottom{c.x, c.y - 0.5f, c.z};
    const Vector3 ring[4] = {{c.x + 0.5f, c.y, c.z}, {c.x, c.y, c.z + 0.5f}, {c.x - 0.5f, c.y, c.z}, {c.x, c.y, c.z - 0.5f}};
    std::vector<Triangle> out;
    for (int i = 0; i < 4; ++i) {
        out.push_back({top, ring[i], ring[(i + 1) % 4]});
        out.push_back({bottom, ring[(i + 1) % 4], ring[i]});
    }
    return out;
}

// Flat colour, no texture, no lighting: what the picture shows is the geometry and the shadow only.
void DrawFlat(const std::vector<Triangle>& tris, GXColor colour, const Math::Matrix43& toView) {
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanMatColor(GX_COLOR0A0, colour);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetColorUpdate(true);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXLoadPosMtxImm(Math::AsMtx(toView), GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, static_cast<uint16_t>(3 * tris.size()));
    for (const Triangle& t : tris)
        for (const Vector3& v : {t.a, t.b, t.c}) GXPosition3f32(v.x, v.y, v.z);
    GXEnd();
}

class ProjectShadowPictureTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The display makes the receivers' depth lookup; the pipe then starts over for a plain picture.
        Graphics::Display::Create();
        GXInit(nullptr, 0);
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        Graphics::gperf_shadows = 0;
        savedShared = Graphics::ScreenRenderTargetWii::HDRShadowSharedBuffer;
        savedSharedSize = Graphics::ScreenRenderTargetWii::HDRShadowSharedBufferSize;
        Graphics::ScreenRenderTargetWii::HDRShadowSharedBuffer = shared.data();
        Graphics::ScreenRenderTargetWii::HDRShadowSharedBufferSize = static_cast<uint32_t>(shared.size());

        // The game's tiling: three channels of four tiles.
        for (int channel = 0; channel < 3; ++channel) ProjectShadowView::TileBuckets(buckets + 4 * channel, 2, 256, channel);
        view.Create(&scene, 256, buckets, 12);
        view.AddCasterViewport(&camera);
        view.RenderAttach();

        // Looking down at the floor from 3 up and 3.5 in front, 60 degrees on a square picture: a
        // camera frame's columns are its left, up and forward axes and its position.
        const float len = std::sqrt(2.7f * 2.7f + 3.5f * 3.5f);
        const float fy = -2.7f / len, fz = -3.5f / len;
        Math::Matrix43 frame;
        frame.v[0] = Math::Vector4(-1, 0, 0, 0);
        frame.v[1] = Math::Vector4(0, -fz, fy, 3.0f);
        frame.v[2] = Math::Vector4(0, fy, fz, 3.5f);
        camera.SetRelativeCorner(0, 0, 1, 1);
        camera.SetDepthRange(0, 1);
        camera.SetPerspProjection(std::numbers::pi_v<float> / 3.0f, 1.0f);
        camera.SetCameraMatrix(frame);
        camera.Refresh(&target);

        // The floor's static geometry, in world space, with every surface in one collision leaf.
        std::vector<Vector3> corners;
        for (const Triangle& t : {kFloor[0], kFloor[1], kOverhang, kWall}) corners.insert(corners.end(), {t.a, t.b, t.c});
        std::vector<TestTreeTriangle> leaf;
        for (int i = 0; i < 4; ++i) leaf.push_back({3 * i, 3 * i + 1, 3 * i + 2, i < 3});
        tree = std::make_unique<TestTree>(std::vector<TestTreeBranch>{}, leaf, corners);
        tree->Fixed();
        builder.colltree = tree->Tree();
        floorGeometry.staticBuilder = &builder;
        floorRend.geom = &floorGeometry;
        floorRend.viewAttrib.spaceFilter = 1;
        floorRend.projectShadowFlags = 0x30;
        refs[0].flags = Graphics::RenderableSceneRef::kInitialised | Graphics::RenderableSceneRef::kDepthSorts |
                        Graphics::RenderableSceneRef::kIdentity | camera.GetVisibleMask();
        refs[0].rend = &floorRend;
        refs[0].boundSphere = Math::Vector4(0, 0, 0, 2.2f);
        scene.renderables.pool = refs;
        scene.renderables.poolSize = 1;
        scene.renderables.size = 1;
    }
    void TearDown() override {
        view.RenderDetach();
        view.Destroy();
        Graphics::ScreenRenderTargetWii::HDRShadowSharedBuffer = savedShared;
        Graphics::ScreenRenderTargetWii::HDRShadowSharedBufferSize = savedSharedSize;
        Graphics::Display::Destroy();
        EngineTest::TearDown();
    }

    // The ball's group in bucket 0 (red channel of the first tile), half-dark shadow, its cache
    // refilled and placed as the caster selection does it.
    void PlaceBall() {
        ProjectShadowView::Bucket& b = buckets[0];
        b.cacheIndex = 0;
        b.casterBound = {Vector(-0.5f, 1.0f, -0.5f), Vector(0.5f, 2.0f, 0.5f)};
        b.shadowCastStartDepth = 1.0f;
        b.shadowCastDepth = 3.0f;
        b.minPixels = 0;
        b.maxPixels = 128;
        b.receiveColor = Math::Vector4(-1, -1, -1, 0.5f);
        Graphics::ShadowCache& c = view.caches[0];
        c.inUse = 1;
        c.bucketIndex = 0;
        c.projectShadowCachePtr = &casterWord;
        c.polyRayDepth[0] = 0.0f;
        Graphics::PlaceBucket(b, c, 256);
        Graphics::CacheSort refill{&c};
        view.FillCache(&refill, 1);
        Graphics::SetReceiveMatrix(b, c);
    }

    // The caster pass: the ball seen from above in its tile, added into the bucket's channel.
    void CastBall() {
        view.Start(scene, &view.myRenderTarget);
        view.myViewport.Refresh(&view.myRenderTarget);
        view.myRenderTarget.SetViewport(&view.myViewport);
        GXSetCullMode(GX_CULL_NONE);
        Math::Matrix43 toTile;
        Math::Mul(toTile, view.myViewport.invCameraMat, buckets[0].castMatrix);
        DrawFlat(Ball(), GXColor{255, 0, 0, 0}, toTile);
        view.Finish();
    }

    // The scene seen by the camera, with the receiver pass after it or not: the frame's pixels as
    // drawn (the copied picture mixes the colours of neighbouring pixels).
    std::vector<GXColor> DrawScene(bool receivers) {
        GXSetDispCopySrc(0, 0, kSide, kSide);
        GXSetDispCopyDst(kSide, kSide);
        GXSetDispCopyYScale(1.0f);
        GXSetCopyClear({0, 0, 0, 0}, 0xFFFFFF);
        GXCopyDisp(xfb.data(), true);
        target.SetViewport(&camera);
        GXSetCullMode(GX_CULL_NONE);
        GXSetZMode(true, GX_LEQUAL, true);
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
        const Math::Matrix43& toView = camera.invCameraMat;
        DrawFlat({kFloor[0], kFloor[1]}, kFloorGrey, toView);
        DrawFlat({kOverhang}, kOverhangBlue, toView);
        DrawFlat({kWall}, kWallRed, toView);
        DrawFlat(Ball(), kBallWhite, toView);
        if (receivers) {
            GXSetZMode(true, GX_LEQUAL, false);
            view.DrawReceivers(&camera);
        }
        std::vector<GXColor> pixels;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) pixels.push_back(GXPeekColor(static_cast<uint16_t>(x), static_cast<uint16_t>(y)));
        return pixels;
    }

    std::vector<uint8_t> shared = std::vector<uint8_t>(4 * 64 * 64 * 2);
    uint8_t* savedShared = nullptr;
    uint32_t savedSharedSize = 0;
    std::vector<uint8_t> xfb = std::vector<uint8_t>(kSide * kSide * 2);
    PictureTarget target;
    Graphics::Viewport camera;
    Graphics::Scene scene;
    Graphics::RenderableSceneRef refs[1] = {};
    ProjectShadowView::Bucket buckets[12] = {};
    ProjectShadowView view;
    std::unique_ptr<TestTree> tree;
    Graphics::StaticBuilder builder;
    Graphics::StaticGeometry floorGeometry;
    Graphics::Renderable3D floorRend;
    uint32_t casterWord = 0;
};

// Within the frame buffer's six bits a channel.
bool SameColour(GXColor a, GXColor b) { return std::abs(a.r - b.r) <= 4 && std::abs(a.g - b.g) <= 4 && std::abs(a.b - b.b) <= 4; }

TEST_F(ProjectShadowPictureTest, ABallDarkensTheFloorUnderItButNotWhatFacesDownStandsTooSteepOrItself) {
    PlaceBall();
    EXPECT_EQ(view.caches[0].polyCount, 2) << "the floor's two triangles; not the overhang, not the wall";
    CastBall();
    const std::vector<GXColor> plain = DrawScene(false);
    const std::vector<GXColor> shadowed = DrawScene(true);

    // The shadow colour: white toward (-1, -1, -1) by half.
    constexpr GXColor kFloorInShadow = {100, 100, 100, 255};
    int seen[4] = {}, darkened = 0, fullShadow = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        const GXColor before = plain[i], after = shadowed[i];
        const GXColor kinds[4] = {kFloorGrey, kOverhangBlue, kWallRed, kBallWhite};
        for (int k = 0; k < 4; ++k) seen[k] += SameColour(before, kinds[k]);
        if (after.r == before.r && after.g == before.g && after.b == before.b) continue;
        ++darkened;
        // Only the floor receives, and never darker than the shadow colour.
        EXPECT_TRUE(SameColour(before, kFloorGrey)) << "pixel " << i % kSide << "," << i / kSide;
        EXPECT_LT(after.r, before.r);
        EXPECT_GE(after.r, kFloorInShadow.r - 4);
        fullShadow += SameColour(after, kFloorInShadow);
    }
    for (int k = 0; k < 4; ++k) EXPECT_GT(seen[k], 30) << "surface " << k << " is in the picture";
    EXPECT_GT(fullShadow, 50) << "a core of the full shadow colour";
    EXPECT_GT(darkened, fullShadow) << "and a soft edge";
    ExpectGoldenPicture(CopiedPicture(xfb, kSide), kSide, "tests/Source/Engine/Graphics/golden", "ball_shadow_on_floor");
}

} // namespace
