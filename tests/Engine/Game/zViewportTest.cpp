/*
 * Checks the four game viewports, each a 3D and an interface viewport with a camera, and the
 * full-screen interface viewport drawn with them. Init puts them in a screen view and writes their
 * masks, depth ranges and projections; the split-screen calls then set rectangles and active
 * flags. Other tests cover widescreen detection, the players of a viewport, camera inversion,
 * projection to the screen and shadow casters. The viewports are globals, so the fixture resets
 * them around each test.
 */
#include "Engine/Game/zViewport.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Console/GX/GXRenderMode.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/ProjectShadowView.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/View.h"
#include "TestSupport.h"

#include <initializer_list>

namespace {

using zViewportNS::viewports;

// Back to the state of program start: no mode set, every viewport off and full screen.
void ResetViewports() {
    // Writes the fields directly instead of calling the split-screen functions, so the result does
    // not depend on the mode or the disabled flag that an earlier test left behind.
    for (zViewport& v : viewports) {
        v.isActive = false;
        v.invertCameraControlVertical = v.invertCameraControlHorizontal = false;
        for (Graphics::Viewport* vp : {&v.viewport3D, &v.viewportUI}) {
            vp->SetRendering(false);
            vp->SetRelativeCorner(0.0f, 0.0f, 1.0f, 1.0f);
            vp->pixel_aspect = 1.0f; // as a 4:3 console sets it
        }
    }
    zViewportNS::ViewportFullUI.pixel_aspect = 1.0f;
    zViewportNS::splitscreenCount = 0;
    zViewportNS::splitscreenOrientation = HORIZONTAL;
    zViewportNS::splitscreenDisabled = false;
}

// Resets the viewports both before and after a test: before, because they are shared by the whole
// program, and after, so that nothing set here reaches other tests. The players are cleared too,
// since a test may have listed its own local ones.
class zViewportTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetViewports();
    }
    void TearDown() override {
        ResetViewports();
        globals.players = {};
        EngineTest::TearDown();
    }
    static void ExpectRect(int i, float x0, float y0, float x1, float y1) {
        // A game viewport's 3D and interface parts must cover the same rectangle. Exact comparison
        // works because the corners used are 0, 0.5 and 1, which floats hold exactly.
        for (const Graphics::Viewport* vp : {&viewports[i].viewport3D, &viewports[i].viewportUI}) {
            EXPECT_EQ(vp->relativeCorner[0][0], x0) << i;
            EXPECT_EQ(vp->relativeCorner[0][1], y0) << i;
            EXPECT_EQ(vp->relativeCorner[1][0], x1) << i;
            EXPECT_EQ(vp->relativeCorner[1][1], y1) << i;
        }
    }
    // The position in the list is the viewport's index. The viewport's own flag and the rendering
    // flags of its two parts must agree.
    static void ExpectActive(std::initializer_list<bool> on) {
        int i = 0;
        for (bool b : on) {
            EXPECT_EQ(viewports[i].isActive, b) << i;
            EXPECT_EQ(viewports[i].viewport3D.rendering, b) << i;
            EXPECT_EQ(viewports[i].viewportUI.rendering, b) << i;
            ++i;
        }
    }
};

TEST_F(zViewportTest, InitListsThe3DThenTheInterfaceViewportsThenTheFullScreenOne) {
    Graphics::ScreenView view;
    view.Create();
    zViewportInit(&view);
    ASSERT_EQ(view.viewportCount, 9);
    for (int i = 0; i < kViewportCount; ++i) {
        EXPECT_EQ(view.viewports[i], &viewports[i].viewport3D) << i;
        // The view's list holds the 3D viewports at 0 to 3, the interface viewports at 4 to 7 and
        // the full-screen one at 8, which makes the nine.
        EXPECT_EQ(view.viewports[4 + i], &viewports[i].viewportUI) << i;
        EXPECT_EQ(viewports[i].viewport3D.parent, &view);
    }
    EXPECT_EQ(view.viewports[8], &zViewportNS::ViewportFullUI);
    EXPECT_EQ(zViewportNS::ViewportFullUI.parent, &view);
}

TEST_F(zViewportTest, InitWritesTheMasksDepthRangesAndProjectionsOfTheTable) {
    Graphics::ScreenView view;
    view.Create();
    zViewportInit(&view);
    // The 3D masks share bit 0 and add one bit of their own, 0x100 shifted left by the index; the
    // interface masks have only their own bit, 0x10 shifted left by the index. For viewport 2 that
    // gives 0x401 and 0x40.
    const uint16_t masks3D[] = {0x101, 0x201, 0x401, 0x801};
    const uint16_t masksUI[] = {0x10, 0x20, 0x40, 0x80};
    for (int i = 0; i < kViewportCount; ++i) {
        const Graphics::Viewport& w = viewports[i].viewport3D;
        EXPECT_EQ(w.visibleMask, masks3D[i]);
        // The 3D depth range starts at 0.0625, exactly where the interface range checked further
        // down ends, so the two share no depth beyond that border.
        EXPECT_EQ(w.zmin, 0.0625f);
        EXPECT_EQ(w.zmax, 1.0f);
        EXPECT_EQ(w.projMode, Graphics::Viewport::PROJ_PERSP);
        EXPECT_EQ(w.znear, 0.01f);
        EXPECT_EQ(w.zfar, 300.0f);
        // The height is the full extent at distance 1: 2 * tan(pi/8) is about 0.828, and the 4:3
        // width about 1.105.
        EXPECT_NEAR(w.height, 2.0f * std::tan(3.14159265f / 8.0f), 1e-6f); // pi/4 vertical
        EXPECT_NEAR(w.width, w.height * 4.0f / 3.0f, 1e-6f);
        EXPECT_FALSE(w.rendering);
        // Looking from (-4, 0, -4) toward the origin.
        EXPECT_EQ(w.cameraMat.v[0].data.w, -4.0f);
        EXPECT_EQ(w.cameraMat.v[2].data.w, -4.0f);
        // The forward direction (4, 0, 4) has length 4 * sqrt(2), so its x and z are each 1 /
        // sqrt(2) once normalised.
        EXPECT_NEAR(w.cameraMat.v[0].data.z, 0.70710677f, 1e-6f);
        EXPECT_NEAR(w.cameraMat.v[2].data.z, 0.70710677f, 1e-6f);

        const Graphics::Viewport& ui = viewports[i].viewportUI;
        EXPECT_EQ(ui.visibleMask, masksUI[i]);
        EXPECT_FALSE(ui.rendering);
    }
    // Viewport 2 stands for the four interface viewports, which are compared here with the
    // full-screen one.
    for (const Graphics::Viewport* ui : {&viewports[2].viewportUI, &zViewportNS::ViewportFullUI}) {
        EXPECT_EQ(ui->zmin, 0.0f);
        EXPECT_EQ(ui->zmax, 0.0625f);
        EXPECT_EQ(ui->projMode, Graphics::Viewport::PROJ_ORTHO);
        EXPECT_EQ(ui->width, 720.0f);
        EXPECT_EQ(ui->height, 720.0f);
        EXPECT_EQ(ui->znear, 0.0f);
        EXPECT_EQ(ui->zfar, 2000.002f);
        // The camera is turned half way round the y axis and stands at z = 2000.001, so a point's
        // depth is 2000.001 - z. A point at z = 0 therefore lies just inside the far plane at
        // 2000.002.
        EXPECT_EQ(ui->cameraMat.v[0].data.x, -1.0f);
        EXPECT_EQ(ui->cameraMat.v[2].data.z, -1.0f);
        EXPECT_EQ(ui->cameraMat.v[2].data.w, 2000.001f);
    }
    const Graphics::Viewport& full = zViewportNS::ViewportFullUI;
    EXPECT_EQ(full.visibleMask, 2);
    EXPECT_TRUE(full.rendering);
    EXPECT_EQ(full.aspectMode, Graphics::Viewport::ASPECT_WIDTH);
    EXPECT_TRUE(full.isLodEnabled);
    EXPECT_EQ(full.moBlurSettings.blurAmt, 0.5f);
    EXPECT_EQ(full.moBlurSettings.zoomAmt, 1.0f);
    EXPECT_EQ(full.moBlurSettings.blurMaskScale, 1.0f);
    EXPECT_FALSE(full.moBlurSettings.enabled);
}

TEST_F(zViewportTest, PixelsAreFourThirdsWideExactlyWhenTheConsoleSaysSixteenToNine) {
    for (bool wide : {false, true}) {
        Host::ConsoleSettings s;
        s.wideScreen = wide;
        // The setting has to be in place before zViewportInit, which takes the pixel aspect from
        // it.
        Host::GetHarness().SetSettings(s);
        Graphics::ScreenView view;
        view.Create();
        zViewportInit(&view);
        const float expected = wide ? 4.0f / 3.0f : 1.0f;
        EXPECT_EQ(viewports[0].viewport3D.pixel_aspect, expected);
        EXPECT_EQ(viewports[3].viewportUI.pixel_aspect, expected);
        EXPECT_EQ(zViewportNS::ViewportFullUI.pixel_aspect, expected);
    }
}

// Goes through the modes in one run, so that each must overwrite the rectangles and flags of the
// one before. The last step back to one viewport shows that the other three are switched off
// again.
TEST_F(zViewportTest, SplitScreenModesLayTheViewportsOutAsTabled) {
    zViewportSetSplitScreenMode(1, HORIZONTAL);
    ExpectRect(0, 0.0f, 0.0f, 1.0f, 1.0f);
    ExpectActive({true, false, false, false});

    zViewportSetSplitScreenMode(2, HORIZONTAL);
    ExpectRect(0, 0.0f, 0.0f, 1.0f, 0.5f);
    ExpectRect(1, 0.0f, 0.5f, 1.0f, 1.0f);
    ExpectActive({true, true, false, false});

    // Another orientation of the same count: new rectangles, nothing switched.
    zViewportSetSplitScreenMode(2, VERTICAL);
    ExpectRect(0, 0.0f, 0.0f, 0.5f, 1.0f);
    ExpectRect(1, 0.5f, 0.0f, 1.0f, 1.0f);
    ExpectActive({true, true, false, false});

    zViewportSetSplitScreenMode(4, HORIZONTAL);
    // With four viewports the index runs along the rows: 0 and 1 on top, 2 and 3 below.
    ExpectRect(0, 0.0f, 0.0f, 0.5f, 0.5f);
    ExpectRect(1, 0.5f, 0.0f, 1.0f, 0.5f);
    ExpectRect(2, 0.0f, 0.5f, 0.5f, 1.0f);
    ExpectRect(3, 0.5f, 0.5f, 1.0f, 1.0f);
    ExpectActive({true, true, true, true});
    EXPECT_EQ(zViewportGetActiveCount(), 4);

    zViewportSetSplitScreenMode(1, HORIZONTAL);
    ExpectRect(0, 0.0f, 0.0f, 1.0f, 1.0f);
    ExpectActive({true, false, false, false});
}

TEST_F(zViewportTest, ACountWithoutRectanglesIsStoredAndSwitchesByItself) {
    zViewportSetSplitScreenMode(1, HORIZONTAL);
    // Three viewports have no rectangles of their own: viewport 0 keeps the full screen from the
    // mode before, yet the count is stored and the first three are switched on.
    zViewportSetSplitScreenMode(3, HORIZONTAL);
    EXPECT_EQ(zViewportGetActiveCount(), 3);
    ExpectRect(0, 0.0f, 0.0f, 1.0f, 1.0f);
    ExpectActive({true, true, true, false});
    zViewportSetSplitScreenMode(0, HORIZONTAL);
    ExpectActive({false, false, false, false});
}

TEST_F(zViewportTest, WhileDisabledAModeChangeSwitchesNothingOn) {
    zViewportSetSplitScreenMode(1, HORIZONTAL);
    zViewportDisableSplitScreens();
    ExpectActive({false, false, false, false});
    // The new rectangles and the count are taken over at once, while the flags wait. Enabling then
    // switches on four viewports, the count set meanwhile, and not the one that was active when
    // splitting was disabled.
    zViewportSetSplitScreenMode(4, HORIZONTAL);
    ExpectRect(3, 0.5f, 0.5f, 1.0f, 1.0f);
    ExpectActive({false, false, false, false});
    EXPECT_EQ(zViewportGetActiveCount(), 4);
    zViewportEnableSplitScreens();
    ExpectActive({true, true, true, true});
}

TEST_F(zViewportTest, EveryChangeOfAViewportIsTracedOnceAndTheSameModeAgainChangesNothing) {
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Camera));
    Graphics::ScreenView view;
    view.Create();
    zViewportInit(&view);
    // Capturing starts after the init, so only the mode changes are compared. The second identical
    // call adds no line, viewports 2 and 3 stay off and print nothing, and disabling prints the
    // old rectangles with active=0.
    testing::internal::CaptureStdout();
    zViewportSetSplitScreenMode(2, VERTICAL);
    zViewportSetSplitScreenMode(2, VERTICAL);
    zViewportDisableSplitScreens();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "viewport 0 rect=(0,0)-(0.5,1) mask=0x101 active=1\n"
              "viewport 1 rect=(0.5,0)-(1,1) mask=0x201 active=1\n"
              "viewport 0 rect=(0,0)-(0.5,1) mask=0x101 active=0\n"
              "viewport 1 rect=(0.5,0)-(1,1) mask=0x201 active=0\n");
}

TEST_F(zViewportTest, APictureIsWideBelowAHeightToWidthOfPointSevenThreeAsTheTelevisionShowsIt) {
    struct Case {
        uint16_t width, height;
        float pixelAspect; // 4/3 on a 16:9 console
        bool wide;
    };
    // The ratio is height / (width * pixelAspect), and wide means below 0.73. With square pixels
    // 456 / 640 = 0.7125 is wide, but 480 / 640 = 0.75 is not. With 4/3 pixels 640 counts as about
    // 853, so 528 gives about 0.62 and is wide, while 640 gives 0.75 and is not.
    const Case cases[] = {{640, 456, 1.0f, true},         {640, 480, 1.0f, false},       {640, 528, 1.0f, false},
                          {640, 480, 4.0f / 3.0f, true}, {640, 528, 4.0f / 3.0f, true}, {640, 640, 4.0f / 3.0f, false}};
    for (const Case c : cases) {
        // Starts from one of the library's modes and changes the two sizes, the framebuffer width
        // and the EFB height, that the cases vary.
        GXRenderModeObj mode = GXNtsc480IntDf;
        mode.fbWidth = c.width;
        mode.efbHeight = c.height;
        viewports[0].viewport3D.pixel_aspect = c.pixelAspect;
        EXPECT_EQ(zViewportIsWidescreenMode(&mode), c.wide) << c.height << " " << c.pixelAspect;
    }
    EXPECT_FALSE(zViewportIsWidescreenMode(nullptr));
}

TEST_F(zViewportTest, TheSixteenToNineSettingMakesTheConsolesOwnModesWide) {
    for (bool wide : {false, true}) {
        Host::ConsoleSettings s;
        s.wideScreen = wide;
        Host::GetHarness().SetSettings(s);
        for (VITVFormat format : {VI_NTSC, VI_PAL}) {
            Graphics::ScreenView view;
            view.Create();
            // Run again for each setting and format, because the widescreen check depends on the
            // pixel aspect that the init writes.
            zViewportInit(&view);
            GXRenderModeObj mode = Graphics::Display::ChooseRenderMode(format, false);
            EXPECT_EQ(zViewportIsWidescreenMode(&mode), wide) << format;
        }
    }
}

TEST_F(zViewportTest, AViewportsPlayersAreTheShownPlayersWithItsIndexInSlotOrder) {
    zPlayer hidden, second, elsewhere;
    hidden.hidden = true;
    elsewhere.viewportIndex = 1;
    // Slot 0 is hidden, slot 1 belongs to viewport 1, and slot 2 is shown in viewport 0, the
    // default index.
    globals.players = {{&hidden, &elsewhere, &second}, 3};
    // The search starts after the index passed in, so -1 begins at slot 0 and the last result
    // continues it; -1 comes back when no player is left. For viewport 0 it skips slots 0 and 1
    // and gives 2.
    EXPECT_EQ(zViewportGetNextPlayer(0, -1), 2);
    EXPECT_EQ(zViewportGetNextPlayer(0, 2), -1);
    EXPECT_EQ(zViewportGetNextPlayer(1, -1), 1);
    EXPECT_EQ(zViewportGetNextPlayer(1, 1), -1);
}

TEST_F(zViewportTest, InversionOfMinusOneSetsAllFourViewports) {
    zViewportSetInvertCameraControlVertical(-1, true);
    for (int i = 0; i < kViewportCount; ++i) EXPECT_TRUE(zViewportGetInvertCameraControlVertical(i)) << i;
    zViewportSetInvertCameraControlHorizontal(2, true);
    // Setting viewport 2 alone must leave the others as they were, and the vertical inversion set
    // before must not show in the horizontal one.
    for (int i = 0; i < kViewportCount; ++i) EXPECT_EQ(zViewportGetInvertCameraControlHorizontal(i), i == 2) << i;
}

TEST_F(zViewportTest, APointAheadProjectsNearTheCentreAndOneBehindIsMirroredAndRefused) {
    Graphics::ScreenView view;
    view.Create();
    zViewportInit(&view);
    Graphics::RenderTarget screen;
    screen.width = 640, screen.height = 480;
    viewports[0].viewport3D.Refresh(&screen);
    xCamGroup& group = viewports[0].zcam->camGroup;
    // The camera belongs to a global viewport, so its matrix is put back at the end. The checks in
    // between are EXPECTs, which do not leave the test early and so cannot skip that.
    const xMat4x3 saved = group.mat;
    group.mat = {};
    group.mat.right = {1.0f, 0.0f, 0.0f};
    group.mat.up = {0.0f, 1.0f, 0.0f};
    group.mat.at = {0.0f, 0.0f, 1.0f};
    // Starts away from zero, so that the zeros expected for a point straight ahead prove that the
    // result was written.
    xVec2 out{9.0f, 9.0f};
    EXPECT_TRUE(zViewportWorldToScreen(0, {0.0f, 0.0f, 10.0f}, out));
    EXPECT_NEAR(out.x, 0.0f, 1e-6f);
    EXPECT_NEAR(out.y, 0.0f, 1e-6f);
    // Up and to the camera's right (its right row points the other way on screen).
    EXPECT_TRUE(zViewportWorldToScreen(0, {-1.0f, 1.0f, 10.0f}, out));
    EXPECT_GT(out.x, 0.0f);
    EXPECT_GT(out.y, 0.0f);
    xVec2 behind{};
    // A refused point still gets coordinates. The same x ahead of the camera would give a negative
    // result, and dividing by the negative depth alone would turn it positive; the mirroring
    // undoes that.
    EXPECT_FALSE(zViewportWorldToScreen(0, {1.0f, -1.0f, -10.0f}, behind));
    // Mirrored, so the point keeps its side: to the camera's left (its right row) and below.
    EXPECT_LT(behind.x, 0.0f);
    EXPECT_LT(behind.y, 0.0f);
    // Beyond the far plane.
    EXPECT_FALSE(zViewportWorldToScreen(0, {0.0f, 0.0f, 400.0f}, out));
    group.mat = saved;
}

TEST_F(zViewportTest, ShadowCastersAreTheGameViewportsWorldViewportsEachOnce) {
    Graphics::ProjectShadowView shadows;
    // Viewport 1 is added twice and listed once, so the count is 2.
    for (int i : {0, 1, 1}) zViewportAdd3DShadowCaster(&shadows, i);
    ASSERT_EQ(shadows.casterViewportCount, 2);
    EXPECT_EQ(shadows.casterViewportList[0], &viewports[0].viewport3D);
    EXPECT_EQ(shadows.casterViewportList[1], &viewports[1].viewport3D);

    Graphics::Viewport more[1];
    for (int i : {2, 3}) zViewportAdd3DShadowCaster(&shadows, i);
    // Viewports 2 and 3 have filled the four places. One more leaves the count at the maximum and
    // prints a message instead of writing past the list.
    shadows.AddCasterViewport(&more[0]); // a fifth
    EXPECT_EQ(shadows.casterViewportCount, Graphics::ProjectShadowView::kMaxCasterViewports);
    EXPECT_EQ(Captured(), "ProjectShadowView: no room for another caster viewport (4)\n");
}

TEST_F(zViewportTest, EachGameViewportHasACameraOfItsOwn) {
    for (int i = 0; i < kViewportCount; ++i) {
        EXPECT_EQ(zViewportGetCamera(i), viewports[i].zcam);
        EXPECT_EQ(zViewportGet3DViewport(i), &viewports[i].viewport3D);
        EXPECT_EQ(zViewportGetUIViewport(i), &viewports[i].viewportUI);
        // Comparing each camera with those of the lower indices covers every pair once.
        for (int j = 0; j < i; ++j) EXPECT_NE(zViewportGetCamera(i), zViewportGetCamera(j));
    }
}

} // namespace
