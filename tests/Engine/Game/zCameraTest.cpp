/*
 * Drives zCam through scene setup, frame updates, camera switches and stick reading, and checks
 * the camera group, the viewport matrix and the camera trace that result. The base fixture enters
 * the scene with a camera bound to viewport 1 but leaves the setup to the tests, since some look
 * at the state before it. The derived fixture adds one player with a fixed stick, enters the
 * camera in the viewport table and runs the setup itself. The player list, the current scene and
 * that table are globals pointing at a test's own objects, so they are put back before those
 * objects go away.
 */
#include "Engine/Game/zCamera.h"

#include "Engine/Game/zCameraTweak.h"
#include "Engine/Game/zEnv.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "TestSupport.h"

namespace {

class zCameraTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The frame test expects this same 1.5 as fov in the trace and in iCam.
        globals.settings.CameraFOV = 1.5f;
        // The tweak stack is global, so it is emptied here lest a tweak from an earlier test
        // change this camera.
        zCameraTweakGlobal_Init();
        cam.camGroup.viewportIndex = 1;
        cam.camGroup.viewport = &viewport;
        cam.SceneEnter(nullptr);
    }
    void TearDown() override {
        cam.SceneExit();
        EngineTest::TearDown();
    }
    // Declared ahead of cam and so destroyed after it, because the camera group keeps a pointer to
    // it.
    Graphics::Viewport viewport;
    zCam cam;
};

TEST_F(zCameraTest, SceneSetupCutsToTheViewportsDefaultCamera) {
    // Entering the scene picks no camera yet; the group has a primary only after zCamSceneSetup.
    EXPECT_EQ(cam.camGroup.primary, nullptr);
    cam.zCamSceneSetup();
    ASSERT_EQ(cam.camGroup.primary, &zCamNS::defaultCam[1]);
    EXPECT_EQ(cam.zCamGetDefault(), &zCamNS::defaultCam[1]);
    EXPECT_EQ(cam.camGroup.primary->owner, 0x5A43414Du);
    EXPECT_EQ(cam.camGroup.primary->viewportIndex, 1);
    EXPECT_TRUE(cam.camGroup.primary->flags & kCamRunning);
    // Cut to again even while shown.
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Camera));
    // Tracing starts after the setup, so the one expected line belongs to the reset and not to the
    // first cut.
    testing::internal::CaptureStdout();
    cam.zCamReset(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "camera vp=1 switch follow cut 0\n");
    EXPECT_EQ(cam.camGroup.primary, &zCamNS::defaultCam[1]);
}

TEST_F(zCameraTest, AFrameHandsTheViewAndFieldOfViewToTheViewportAndTracesIt) {
    // Without players the follow camera holds the view the group had.
    cam.camGroup.mat.pos = {1.0f, 2.2f, 5.5f};
    cam.zCamSceneSetup();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Camera));
    testing::internal::CaptureStdout();
    cam.zCamUpdate(1.0f / 60.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "camera vp=1 primary=follow owner=0x5A43414D pos=(1.0000,2.2000,5.5000) at=(0.0000,0.0000,1.0000) fov=1.5000\n");
    // The position goes into the w of the first three rows: x 1 into row 0, y 2.2 into row 1, z
    // 5.5 into row 2.
    EXPECT_EQ(viewport.cameraMat.v[0].data.w, 1.0f);
    EXPECT_EQ(viewport.cameraMat.v[1].data.w, 2.2f);
    EXPECT_EQ(viewport.cameraMat.v[2].data.w, 5.5f);
    EXPECT_EQ(cam.zCamGetMatrix()->pos.z, 5.5f);
    EXPECT_EQ(cam.camGroup.iCam->fov, 1.5f);
}

TEST_F(zCameraTest, AFrameAdvancesTheTweakBlend) {
    cam.zCamSceneSetup();
    zCameraTweakGlobal_Add(0x1, 1.0f, 0.5f, 10.0f, 2.0f, 0.0f, 0.0f, 0.0f, 180.0f, 0.0f, 90.0f, 0.0f);
    cam.zCamUpdate(0.25f);
    // The blend starts at 1 and falls by dt over the tweak's time: 1 - 0.25 / 0.5 = 0.5.
    EXPECT_FLOAT_EQ(sCamTweakLerp, 0.5f);
}

TEST_F(zCameraTest, TheSceneEnvironmentGivesTheDefaultCameraItsDepthOfField) {
    Zozu::xEnvAsset record{};
    record.dofEnabled = 1;
    record.dofBlur = 0.5f;
    record.dofNearFocusPoint = 2.0f;
    record.dofNearFocusFalloff = 1.0f;
    record.dofFarFocusPoint = 30.0f;
    record.dofFarFocusFalloff = 10.0f;
    zEnv env;
    env.envAsset = &record;
    zScene scene;
    scene.env = &env;
    // The setup reaches the environment through the current scene, so the scene must be in place
    // before the call; it lives on this stack and is taken out right after.
    globals.sceneCur = &scene;
    cam.zCamSceneSetup();
    globals.sceneCur = nullptr;
    const xCam& d = *cam.zCamGetDefault();
    EXPECT_TRUE(d.dofEnabled);
    EXPECT_EQ(d.dofBlur, 0.5f);
    EXPECT_EQ(d.dofNearFocusPoint, 2.0f);
    EXPECT_EQ(d.dofNearFocusFalloff, 1.0f);
    EXPECT_EQ(d.dofFarFocusPoint, 30.0f);
    EXPECT_EQ(d.dofFarFocusFalloff, 10.0f);
}

TEST_F(zCameraTest, AFrameWithoutAPrimaryCameraDoesNothing) {
    // A marker no camera put there; it survives only if the update leaves the viewport matrix
    // alone.
    viewport.cameraMat.v[0].data.w = 42.0f;
    cam.zCamUpdate(1.0f / 60.0f);
    EXPECT_EQ(viewport.cameraMat.v[0].data.w, 42.0f);
    EXPECT_FALSE(cam.IsFollowCamera());
}

} // namespace

namespace {

// A controller whose camera stick is held at (0.5, 0.25).
class HeldStick : public zPlayerInputAI {
public:
    // Gives the same offset for any stick, so lastStick is what tells which one was asked for; -1
    // means none was.
    xVec2 GetStickOffset(unsigned int stick, zPlayerInputNS::PadType) override {
        lastStick = static_cast<int>(stick);
        return {0.5f, 0.25f};
    }
    int lastStick = -1;
};

// A player whose death the test decides.
class CameraTestPlayer : public zPlayer {
public:
    bool IsDead() override { return dead; }
    bool dead = false;
};

class zCameraPlayerTest : public zCameraTest {
protected:
    void SetUp() override {
        zCameraTest::SetUp();
        // Must match the camera's viewport index, or the camera finds no player to read.
        player.viewportIndex = 1;
        player.playerInput = &stick;
        player.zPlayerFlags = 0x10000;
        player.position[0] = 3.0f, player.position[1] = 4.0f, player.position[2] = 5.0f;
        globals.players = {{&player}, 1};
        // The camera serves viewport 1 as that viewport's own camera.
        saved = zViewportNS::viewports[1].zcam;
        zViewportNS::viewports[1].zcam = &cam;
        // Runs last, so that the cut to the default camera already has the player in the list.
        cam.zCamSceneSetup();
    }
    void TearDown() override {
        zViewportNS::viewports[1].zcam = saved;
        // The inversion settings outlive the camera, so both are switched off for the next test.
        zViewportSetInvertCameraControlVertical(-1, false);
        zViewportSetInvertCameraControlHorizontal(-1, false);
        globals.players = {};
        zCameraTest::TearDown();
    }
    CameraTestPlayer player;
    HeldStick stick;
    zCam* saved = nullptr;
};

TEST_F(zCameraPlayerTest, TheSecondStickIsReadWithYNegatedUnlessVerticalInversionIsOn) {
    struct Case {
        bool vertical, horizontal;
        float x, y;
    };
    // The stick gives (0.5, 0.25): y comes out as -0.25 by default and 0.25 with vertical
    // inversion, while horizontal inversion turns x into -0.5. Negation is exact, so the floats
    // are compared with plain equality.
    for (const Case c : {Case{false, false, 0.5f, -0.25f}, Case{true, false, 0.5f, 0.25f}, Case{false, true, -0.5f, -0.25f}}) {
        zViewportSetInvertCameraControlVertical(1, c.vertical);
        zViewportSetInvertCameraControlHorizontal(1, c.horizontal);
        cam.DoAnalogInput();
        EXPECT_EQ(stick.lastStick, 1);
        EXPECT_EQ(cam.camGroup.analog.x, c.x) << c.vertical << c.horizontal;
        EXPECT_EQ(cam.camGroup.analog.y, c.y) << c.vertical << c.horizontal;
    }
}

TEST_F(zCameraPlayerTest, ADeadPlayersStickTurnsNoCamera) {
    player.dead = true;
    // Starts away from zero, so that the zeros below show the input was written and not merely
    // left untouched.
    cam.camGroup.analog = {1.0f, 1.0f};
    cam.DoAnalogInput();
    EXPECT_EQ(cam.camGroup.analog.x, 0.0f);
    EXPECT_EQ(cam.camGroup.analog.y, 0.0f);
}

TEST_F(zCameraPlayerTest, WithoutAPlayerTheStickReadsNothingAndTheMenuSceneLeavesItAlone) {
    // The player now belongs to viewport 0 and the camera to viewport 1, which leaves the camera
    // without a player.
    player.viewportIndex = 0;
    cam.camGroup.analog = {1.0f, 1.0f};
    cam.DoAnalogInput();
    EXPECT_EQ(cam.camGroup.analog.x, 0.0f);
    EXPECT_EQ(cam.camGroup.analog.y, 0.0f);

    zScene menu;
    menu.sceneID = 0x4D4E5553; // "MNUS"
    globals.sceneCur = &menu;
    player.viewportIndex = 1;
    // 0.75 is neither the cleared 0 nor the stick's 0.5, so finding it again means nothing was
    // written.
    cam.camGroup.analog = {0.75f, 0.75f};
    cam.DoAnalogInput();
    globals.sceneCur = nullptr;
    EXPECT_EQ(cam.camGroup.analog.x, 0.75f);
}

TEST_F(zCameraPlayerTest, TheTargetsFollowTheFocusPlayerAndIgnoreOneOutOfFocus) {
    cam.zCamUpdate(1.0f / 60.0f);
    EXPECT_EQ(cam.cameraLookAt.x, 3.0f);
    EXPECT_EQ(cam.cameraLookAt.y, 4.0f);
    EXPECT_EQ(cam.cameraPlayersMidpoint.z, 5.0f);
    EXPECT_EQ(cam.blendedFloorMount.mResult.y, 4.0f);
    EXPECT_FALSE(cam.zCamIsChangingFocus());
    // With this bit set the player no longer pulls the target: he moves to x 30 and the look-at
    // stays at 3.
    player.zPlayerFlags |= 0x80000;
    player.position[0] = 30.0f;
    cam.zCamUpdate(1.0f / 60.0f);
    EXPECT_EQ(cam.cameraLookAt.x, 3.0f);
}

TEST_F(zCameraPlayerTest, AForcedSwitchSeedsTheTargetsAtOnce) {
    player.position[0] = -7.0f;
    // No frame runs after the move, so the switch itself has to bring the target from the player's
    // old place to -7.
    cam.zCamSetCamera(0, true);
    EXPECT_EQ(cam.cameraLookAt.x, -7.0f);
}

} // namespace
