/*
 * Checks the viewport's arithmetic against values worked out by hand: rectangle, projection,
 * frustum planes, culling, distance fade, corners and fog. Setters store the inputs, and Refresh
 * derives the rectangle, matrices and planes from them and the target's size, so the tests call it
 * before reading those results. The fixture leaves that call to each test, which may move the
 * camera or change the projection first. A separate test covers how the global main screen view
 * follows the life of screen views.
 */
#include "Source/Engine/Graphics/Viewport.h"

#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/View.h"
#include "TestSupport.h"

#include <cmath>
#include <numbers>
#include <string>

namespace Graphics {
namespace {

constexpr float kViewportPi = std::numbers::pi_v<float>;

struct SizedTarget : RenderTarget {
    SizedTarget(int w, int h) { width = w, height = h; }
};

// A perspective viewport of 60 degrees and 4:3 whose camera stands at the origin looking along +Z.
class ViewportTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        vp.SetRelativeCorner(0.0f, 0.0f, 1.0f, 1.0f);
        vp.SetPerspProjection(kViewportPi / 3.0f, 4.0f / 3.0f);
        camera.MakeIdentity();
        vp.SetCameraMatrix(camera);
    }
    static void ExpectRow(const Math::Vector4& r, float x, float y, float z, float w) {
        EXPECT_NEAR(r.data.x, x, 1e-5f);
        EXPECT_NEAR(r.data.y, y, 1e-5f);
        EXPECT_NEAR(r.data.z, z, 1e-5f);
        EXPECT_NEAR(r.data.w, w, 1e-4f);
    }

    Viewport vp;
    Math::Matrix43 camera;
    SizedTarget screen{640, 480};
};

// The last screen view created is the main one until it goes; one that goes while another is main
// leaves that one be.
TEST(ScreenViewTest, TheMainScreenViewIsForgottenWhenItGoes) {
    {
        ScreenView first;
        first.Create();
        {
            ScreenView second;
            second.Create();
            EXPECT_EQ(g_mainScreenView, &second);
        }
        // The role does not fall back to the first view, although that one is still alive; it has
        // to be created again.
        EXPECT_EQ(g_mainScreenView, nullptr);
        first.Create();
        { ScreenView other; }
        EXPECT_EQ(g_mainScreenView, &first);
    }
    EXPECT_EQ(g_mainScreenView, nullptr);
}

TEST_F(ViewportTest, AViewportStartsWithTheDocumentedDefaults) {
    const Viewport fresh;
    EXPECT_EQ(fresh.visibleMask, 1);
    EXPECT_TRUE(fresh.rendering);
    EXPECT_EQ(fresh.projMode, Viewport::PROJ_EXPLICIT);
    EXPECT_EQ(fresh.znear, 1.0f);
    EXPECT_EQ(fresh.zfar, 200.0f);
    EXPECT_EQ(fresh.viewportIndex, Viewport::VIEWPORT_3D);
    ExpectRow(fresh.fogLerpParam, 1e-6f, 1e-6f, 0.0f, 0.0f);
    ExpectRow(fresh.fogColor, 0.5f, 0.5f, 0.5f, 0.0f);
    // The y and z components select the fog curve, as the fog test shows; both are zero while fog
    // is off.
    ExpectRow(fresh.fogModeParam, 0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(fresh.fogMode, Viewport::FOGMODE_None);
    EXPECT_EQ(fresh.type, T_Viewport);
}

TEST_F(ViewportTest, RectanglesComeFromCornersAndTheTargetSizeTruncatedTowardZero) {
    struct Case {
        float rel[4], abs[4];
        int w, h;
        Viewport::Rect2D rect;
    };
    // Each edge is the relative corner times the target size plus the absolute offset. In the
    // second case left is 0.5 * 640 + 10 = 330 and right is 640 - 10 = 630, so the width is 300.
    // In the third, 213.33 becomes 213.
    const Case cases[] = {
        {{0, 0, 1, 1}, {0, 0, 0, 0}, 640, 448, {0, 0, 640, 448}},
        {{0.5f, 0, 1, 0.5f}, {10, 0, -10, 0}, 640, 480, {330, 0, 300, 240}},
        {{0, 0, 1.0f / 3.0f, 1}, {0, 0, 0, 0}, 640, 480, {0, 0, 213, 480}},
    };
    for (const Case& c : cases) {
        Viewport v;
        v.SetRelativeCorner(c.rel[0], c.rel[1], c.rel[2], c.rel[3]);
        v.absoluteCorner[0][0] = c.abs[0], v.absoluteCorner[0][1] = c.abs[1], v.absoluteCorner[1][0] = c.abs[2], v.absoluteCorner[1][1] = c.abs[3];
        SizedTarget t(c.w, c.h);
        v.Refresh(&t);
        EXPECT_EQ(v.rect.x, c.rect.x);
        EXPECT_EQ(v.rect.y, c.rect.y);
        EXPECT_EQ(v.rect.w, c.rect.w);
        EXPECT_EQ(v.rect.h, c.rect.h);
    }
}

TEST_F(ViewportTest, APerspectiveOfSixtyDegreesAndFourThirdsHasTheProjectionRows) {
    vp.Refresh(&screen);
    const ViewMatrix& p = vp.viewMat[1];
    // The y scale is 1 / tan 30 = 1.7320508, and x is that divided by 4/3.
    ExpectRow(p.mat.v[0], 1.2990381f, 0.0f, 0.0f, 0.0f);
    ExpectRow(p.mat.v[1], 0.0f, 1.7320508f, 0.0f, 0.0f);
    // View space looks along -Z. With near 1 and far 200, depth comes out as -1 at the near plane
    // and 0 at the far plane.
    ExpectRow(p.mat.v[2], 0.0f, 0.0f, -1.0f / 199.0f, -200.0f / 199.0f);
    ExpectRow(p.col3, 0.0f, 0.0f, -1.0f, 0.0f);
    // The scale is the reciprocal of the rectangle's height in pixels.
    EXPECT_NEAR(vp.perspScale, 1.0f / 480.0f, 1e-9f);
}

TEST_F(ViewportTest, TheSixFrustumPlanesBoundTheViewVolumeAndAreNormalised) {
    camera.SetPos(10.0f, 0.0f, 0.0f);
    vp.SetCameraMatrix(camera);
    vp.Refresh(&screen);
    const FrustumPlanes& f = vp.GetFrustumPlanes();
    // Side planes through the camera at x = 10; near plane z >= 1, far plane z <= 200.
    ExpectRow(f.planes[0], -0.7924058f, 0.0f, 0.6099943f, -0.7924058f * 10.0f);
    ExpectRow(f.planes[1], 0.7924058f, 0.0f, 0.6099943f, 0.7924058f * 10.0f);
    ExpectRow(f.planes[2], 0.0f, -0.8660254f, 0.5f, 0.0f);
    ExpectRow(f.planes[3], 0.0f, 0.8660254f, 0.5f, 0.0f);
    ExpectRow(f.planes[4], 0.0f, 0.0f, 1.0f, 1.0f);
    ExpectRow(f.planes[5], 0.0f, 0.0f, -1.0f, -200.0f);
    EXPECT_EQ(f.campos.data.x, 10.0f);
    // The w of the camera position is not spare: it repeats the w of the first plane.
    EXPECT_EQ(f.campos.data.w, f.planes[0].data.w);
}

TEST_F(ViewportTest, SpheresAreCulledOnlyWhenWhollyOutsideAPlane) {
    vp.Refresh(&screen);
    struct Case {
        Math::Vector4 sphere;
        bool culled;
    };
    // A sphere is culled when its centre's plane distance plus its radius is below zero. At (0, 6,
    // 10) the distance to the top plane is -5.196 + 5 = -0.196, which a radius of 1 outweighs.
    const Case cases[] = {
        {{0, 0, 10, 1}, false},     // ahead
        {{0, 0, -10, 1}, true},     // behind
        {{0, 0, 250, 1}, true},     // beyond the far plane
        {{0, 0, 0.5f, 0.25f}, true}, // short of the near plane
        {{0, 0, 0.5f, 0.6f}, false}, // reaching over it
        {{20, 0, 10, 1}, true},     // the half width at 10 is 7.7
        {{0, 20, 10, 1}, true},     // the half height at 10 is 5.8
        {{0, 6, 10, 1}, false},     // its centre outside, its edge inside
        {{0, 0, -10, 1e38f}, false}, // camera-relative bounds are never culled
    };
    for (const Case& c : cases) EXPECT_EQ(vp.GetFrustumPlanes().Cull(c.sphere), c.culled) << c.sphere.data.x << " " << c.sphere.data.y << " " << c.sphere.data.z;
}

TEST_F(ViewportTest, DistanceFadesFromTheOffDistanceLessFourAndCullsJustBeforeIt) {
    vp.Refresh(&screen);
    // Off distance 10, vertex LOD distance 7: lodData (1/f, -o2/f, v2, o2 + f/512), f = (o-4)2 - o2 = -64.
    const Math::Vector4 lod{-1.0f / 64.0f, 100.0f / 64.0f, 49.0f, 99.875f};
    struct Case {
        float distance;
        bool culled;
        float fade;
        int lowLod;
    };
    // The fade is not clamped: at 5 it is 75/64 = 1.171875, above full strength. Distances run to
    // the sphere's centre, as the radius of 0.5 does not enter the result.
    const Case cases[] = {{5, false, 1.171875f, 0}, {6, false, 1.0f, 0}, {8, false, 0.5625f, 1}, {10, true, 0, 0}};
    for (const Case& c : cases) {
        // These values mark the outputs as untouched; a culled sphere writes no fade, so a caller
        // has to look at the return value first.
        float fade = -1.0f;
        int low = -1;
        EXPECT_EQ(vp.GetFrustumPlanes().CullLOD({0, 0, c.distance, 0.5f}, lod, fade, low), c.culled);
        if (c.culled) {
            EXPECT_EQ(fade, -1.0f); // not written
            continue;
        }
        EXPECT_NEAR(fade, c.fade, 1e-5f);
        EXPECT_EQ(low, c.lowLod);
    }
}

TEST_F(ViewportTest, TheCornersLieWherePlaneTriplesMeet) {
    vp.Refresh(&screen);
    Math::Vector corners[8];
    vp.GetFrustumPlanes().GetCorners(corners);
    // The near four come first, then the far four, each group starting at +X +Y and going on to -X
    // +Y, -X -Y and +X -Y. The near half height is tan 30 = 0.57735 and the half width 4/3 of it;
    // the far values are 200 times as large.
    const float expected[8][3] = {{0.7698004f, 0.5773503f, 1},   {-0.7698004f, 0.5773503f, 1},   {-0.7698004f, -0.5773503f, 1},
                                  {0.7698004f, -0.5773503f, 1},  {153.96007f, 115.47005f, 200},  {-153.96007f, 115.47005f, 200},
                                  {-153.96007f, -115.47005f, 200}, {153.96007f, -115.47005f, 200}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(corners[i].GetScalarX(), expected[i][0], 2e-3f) << i;
        EXPECT_NEAR(corners[i].GetScalarY(), expected[i][1], 2e-3f) << i;
        EXPECT_NEAR(corners[i].GetScalarZ(), expected[i][2], 2e-3f) << i;
    }
    // The view-projection takes the far top corner to the clip volume's top and far edge.
    Math::Vector ndc;
    Math::MulProject(ndc, corners[5], vp.viewMat[0]);
    EXPECT_NEAR(ndc.GetScalarY(), 1.0f, 1e-4f);
    EXPECT_NEAR(ndc.GetScalarZ(), 0.0f, 1e-4f);
}

TEST_F(ViewportTest, FogTakesTheNearerDistanceAsStartAndEqualDistancesSwitchItOff) {
    // The distances are given in reverse, so start and end must be swapped before the ramp is
    // derived.
    vp.SetFogStartEnd(100.0f, 50.0f, Viewport::FOGMODE_Linear);
    EXPECT_EQ(vp.fogStart, 50.0f);
    EXPECT_EQ(vp.fogEnd, 100.0f);
    // The ramp is x + y * distance with y = 1 / (100 - 50) = 0.02: -1 + 0.02 * 50 = 0 and -1 +
    // 0.02 * 100 = 1.
    ExpectRow(vp.fogLerpParam, -1.0f, 0.02f, 0.0f, 0.0f); // 0 at 50, 1 at 100
    ExpectRow(vp.fogModeParam, 0.0f, 1.0f, 0.0f, 1.0f);
    vp.SetFogStartEnd(50.0f, 100.0f, Viewport::FOGMODE_InverseExponential);
    ExpectRow(vp.fogLerpParam, 2.0f, -0.02f, 0.0f, 0.0f); // 1 at 50, 0 at 100
    ExpectRow(vp.fogModeParam, 0.0f, 0.0f, 1.0f, 1.0f);

    // Equal distances leave no span to divide by, so the parameters return to the defaults of a
    // new viewport.
    vp.SetFogStartEnd(10.0f, 10.0f, Viewport::FOGMODE_Linear);
    EXPECT_EQ(vp.fogMode, Viewport::FOGMODE_None);
    ExpectRow(vp.fogLerpParam, 1e-6f, 1e-6f, 0.0f, 0.0f);
    ExpectRow(vp.fogModeParam, 0.0f, 0.0f, 0.0f, 1.0f);
    vp.SetFogStartEnd(10.0f, 20.0f, Viewport::FOGMODE_None);
    EXPECT_EQ(vp.fogMode, Viewport::FOGMODE_None);
}

TEST_F(ViewportTest, FieldOfViewIsInRadiansAndANewOneKeepsTheAspect) {
    vp.SetPerspProjection(kViewportPi / 2.0f, 2.0f);
    EXPECT_NEAR(vp.height, 2.0f, 1e-6f); // 2 tan(45 degrees)
    EXPECT_NEAR(vp.width, 4.0f, 1e-6f);
    // The width follows the height to keep the ratio of 2: 2 * 1.1547 = 2.3094.
    vp.SetFOVY(kViewportPi / 3.0f);
    EXPECT_NEAR(vp.height, 1.1547005f, 1e-6f);
    EXPECT_NEAR(vp.width, 2.309401f, 1e-5f);
    EXPECT_EQ(vp.projMode, Viewport::PROJ_PERSP);

    Viewport fresh; // no height yet: no ratio to keep, and none to divide by
    // With a height of zero the width takes the value of the new height. SetFOVY also leaves the
    // projection mode alone, which is why it is still explicit below.
    fresh.SetFOVY(kViewportPi / 2.0f);
    EXPECT_NEAR(fresh.height, 2.0f, 1e-6f);
    EXPECT_NEAR(fresh.width, 2.0f, 1e-6f);
    EXPECT_EQ(fresh.projMode, Viewport::PROJ_EXPLICIT);
}

TEST_F(ViewportTest, AViewportWithoutWidthOrHeightNeverDivides) {
    // The first pair of corners gives a rectangle of zero width, the second one of zero height.
    const float corners[2][4] = {{0, 0, 0, 1}, {0, 0, 1, 0}};
    for (const float* rel : corners) {
        Viewport v;
        v.SetRelativeCorner(rel[0], rel[1], rel[2], rel[3]);
        v.SetPerspProjection(kViewportPi / 3.0f, 4.0f / 3.0f);
        v.SetAspectMode(Viewport::ASPECT_WIDTH);
        v.pixel_aspect = 1.0f;
        v.Refresh(&screen);
        EXPECT_TRUE(v.rect.w == 0 || v.rect.h == 0);
        // The width stays at 1.1547 * 4/3 = 1.5396 although the aspect mode is ASPECT_WIDTH, since
        // an empty rectangle has no usable ratio.
        EXPECT_NEAR(v.width, 1.5396007f, 1e-5f); // as set
        EXPECT_EQ(v.perspScale, 0.0f);
        EXPECT_EQ(v.depthFirstPerspFudgeFactor, 0.0f);
        // One NaN or infinite component makes the sum non-finite, so a single check covers the
        // plane.
        for (const Math::Vector4& p : v.frust.planes) EXPECT_TRUE(std::isfinite(p.data.x + p.data.y + p.data.z + p.data.w));
        v.Start(&screen);
    }
    Viewport flat; // no view volume either: the projection stays as it was
    flat.projMode = Viewport::PROJ_ORTHO;
    flat.Refresh(&screen);
    EXPECT_EQ(flat.viewMat[1].mat.v[0].data.x, 0.0f);
}

TEST_F(ViewportTest, TheRenderTraceReportsARectangleWhenItChanges) {
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Render));
    SizedTarget tv(640, 448);
    // Capturing starts before the first Refresh, because that call already reports a rectangle.
    testing::internal::CaptureStdout();
    vp.Refresh(&tv);
    // Nothing has changed since the last call, so this one must add no line to the output.
    vp.Refresh(&tv);
    vp.SetRelativeCorner(0.0f, 0.0f, 0.5f, 1.0f);
    vp.Refresh(&tv);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "render viewport 0 rect 0 0 640 448\nrender viewport 0 rect 0 0 320 448\n");
}

} // namespace
} // namespace Graphics
