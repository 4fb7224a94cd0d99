#include "Engine/Game/zCamera.h"

#include "Engine/Game/zCameraTweak.h"
#include "Engine/Game/zGlobals.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "TestSupport.h"

namespace {

class zCameraTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        globals.settings.CameraFOV = 1.5f;
        zCameraTweakGlobal_Init();
        cam.camGroup.viewportIndex = 1;
        cam.camGroup.viewport = &viewport;
        cam.SceneEnter(nullptr);
    }
    void TearDown() override {
        cam.SceneExit();
        EngineTest::TearDown();
    }
    Graphics::Viewport viewport;
    zCam cam;
};

TEST_F(zCameraTest, SceneSetupCutsToTheViewportsDefaultCamera) {
    EXPECT_EQ(cam.camGroup.primary, nullptr);
    cam.zCamSceneSetup();
    ASSERT_EQ(cam.camGroup.primary, &zCamNS::defaultCam[1]);
    EXPECT_EQ(cam.zCamGetDefault(), &zCamNS::defaultCam[1]);
    EXPECT_EQ(cam.camGroup.primary->owner, 0x5A43414Du);
    EXPECT_EQ(cam.camGroup.primary->viewportIndex, 1);
    EXPECT_TRUE(cam.camGroup.primary->flags & kCamRunning);
    // Cut to again even while shown.
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Camera));
    testing::internal::CaptureStdout();
    cam.zCamReset(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "camera vp=1 switch placed cut 0\n");
    EXPECT_EQ(cam.camGroup.primary, &zCamNS::defaultCam[1]);
}

TEST_F(zCameraTest, AFrameHandsTheViewAndFieldOfViewToTheViewportAndTracesIt) {
    cam.zCamSceneSetup();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Camera));
    testing::internal::CaptureStdout();
    cam.zCamUpdate(1.0f / 60.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "camera vp=1 primary=placed owner=0x5A43414D pos=(1.0000,2.2000,5.5000) at=(0.0000,-0.1644,-0.9864) fov=1.5000\n");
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
    EXPECT_FLOAT_EQ(sCamTweakLerp, 0.5f);
}

TEST_F(zCameraTest, AFrameWithoutAPrimaryCameraDoesNothing) {
    viewport.cameraMat.v[0].data.w = 42.0f;
    cam.zCamUpdate(1.0f / 60.0f);
    EXPECT_EQ(viewport.cameraMat.v[0].data.w, 42.0f);
    EXPECT_FALSE(cam.IsFollowCamera());
}

} // namespace
