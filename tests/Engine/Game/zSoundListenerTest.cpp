// The audio kit's listeners: one per person in the split-screen scenes (a computer-run player's far
// below the level), the flying player's camera in the biplane scenes, else one between the camera
// and the players' centre.
#include "zPlayerPadsTestSupport.h"

#include "Engine/Game/zCamera.h"
#include "Engine/Game/zCameraTweak.h"
#include "Engine/Game/zSoundListener.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/Graphics/Viewport.h"

namespace {

class zSoundListenerTest : public PlayerPadsTest {
protected:
    void SetUp() override {
        PlayerPadsTest::SetUp();
        zCameraTweakGlobal_Init();
        for (int i = 0; i < kViewportCount; ++i) {
            zCam* cam = zViewportGetCamera(i);
            cam->camGroup.viewportIndex = i;
            savedViews[i] = cam->camGroup.viewport;
            cam->camGroup.viewport = &views[i];
            cam->SceneEnter(nullptr);
            cam->zCamSceneSetup();
            cam->camGroup.mat.pos = {10.0f * static_cast<float>(i + 1), 1.0f, 0.0f};
        }
        ConnectTwo();
        for (int i = 0; i < 2; ++i) people[i].frame = &places[i];
        places[0].mat.pos = {0.0f, 0.0f, 3.0f};
        places[1].mat.pos = {0.0f, 0.0f, 5.0f};
        people[0].viewportIndex = 1;
        globals.update_dt = 1.0f / 60.0f;
        for (auto& entry : globals.sound3DListenerPosition) entry[0] = entry[1] = entry[2] = 7.0f;
    }
    void TearDown() override {
        for (int i = 0; i < kViewportCount; ++i) {
            zCam* cam = zViewportGetCamera(i);
            cam->SceneExit();
            // The program's cameras outlive the case; the views are the case's own.
            cam->camGroup.viewport = savedViews[i];
        }
        PlayerPadsTest::TearDown();
    }
    static void ExpectListenerAt(int index, float x, float y, float z) {
        SCOPED_TRACE(index);
        EXPECT_FLOAT_EQ(globals.sound3DListenerPosition[index][0], x);
        EXPECT_FLOAT_EQ(globals.sound3DListenerPosition[index][1], y);
        EXPECT_FLOAT_EQ(globals.sound3DListenerPosition[index][2], z);
    }

    Graphics::Viewport views[kViewportCount];
    Graphics::Viewport* savedViews[kViewportCount] = {};
    xEntFrame places[2]{};
};

TEST_F(zSoundListenerTest, SplitScreenScenesHearThroughEachPersonsCameraAndSilenceTheComputersPlayer) {
    scene.sceneID = zSceneIdOf("SKM3");
    ASSERT_FALSE(people[0].IsAI());
    ASSERT_TRUE(people[1].IsAI());
    zSoundAsset_Update3DListener();
    ExpectListenerAt(0, 20.0f, 1.0f, 0.0f); // the old man's own viewport, 1
    ExpectListenerAt(1, 0.0f, -2000.0f, 0.0f);
    ExpectListenerAt(2, 7.0f, 7.0f, 7.0f); // no third player
}

TEST_F(zSoundListenerTest, FlyingScenesHearThroughTheFirstViewportsCamera) {
    scene.sceneID = zSceneIdOf("SKA0");
    zSoundAsset_Update3DListener();
    ExpectListenerAt(0, 10.0f, 1.0f, 0.0f);
    ExpectListenerAt(1, 7.0f, 7.0f, 7.0f);
}

TEST_F(zSoundListenerTest, TheMainMenuPlacesNoListener) {
    scene.sceneID = zSceneIdOf("MNUS");
    zSoundAsset_Update3DListener();
    ExpectListenerAt(0, 7.0f, 7.0f, 7.0f);
}

} // namespace
