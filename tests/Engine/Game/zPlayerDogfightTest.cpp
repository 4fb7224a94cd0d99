// The dogfight scenes: when a person takes a plane over, the human players share out the viewports
// and each viewport cuts to its player's glide camera, started at the player's place.
#include "zPlayerPadsTestSupport.h"

#include "Engine/Game/zCamBiplaneGlide.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zCameraTweak.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/Graphics/Viewport.h"

#include <string>

namespace {

struct GlidingPlayer : zPlayer {
    zCamBiplaneGlide* GlideCamera() override { return &glide; }
    zCamBiplaneGlide glide;
    xEntFrame place{};
};

class zPlayerDogfightTest : public PlayerPadsTest {
protected:
    void SetUp() override {
        PlayerPadsTest::SetUp();
        scene.sceneID = zSceneIdOf("SKM2");
        globals.settings.CameraFOV = 1.5f;
        zCameraTweakGlobal_Init();
        for (int i = 0; i < kViewportCount; ++i) {
            zCam* cam = zViewportGetCamera(i);
            cam->camGroup.viewportIndex = i;
            savedViews[i] = cam->camGroup.viewport;
            cam->camGroup.viewport = &views[i];
            cam->SceneEnter(nullptr);
            cam->zCamSceneSetup();
        }
        for (int i = 0; i < 3; ++i) {
            List(planes[i], i, static_cast<ePlayerName>(i));
            planes[i].id = 0x100 + static_cast<uint64_t>(i);
            planes[i].place.mat.pos = {static_cast<float>(i + 1), 5.0f, 0.0f};
            planes[i].frame = &planes[i].place;
        }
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

    Graphics::Viewport views[kViewportCount];
    Graphics::Viewport* savedViews[kViewportCount] = {};
    GlidingPlayer planes[3];
};

TEST_F(zPlayerDogfightTest, HumanPlayersTakeViewportsAndEachViewportCutsToItsPlayersGlideCamera) {
    const struct Case {
        bool human[3];
        int viewport[3];
    } cases[] = {
        // Up to two people: they take viewports 0 and 1 in player order; the AI's planes none (3).
        {{true, false, false}, {0, 3, 3}},
        {{false, true, true}, {3, 0, 1}},
        // More than two: every plane its own.
        {{true, true, true}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < kViewportCount; ++i) zViewportGetCamera(i)->zCamReset(true);
        for (int i = 0; i < 3; ++i) planes[i].playerInput = c.human[i] ? static_cast<zPlayerInput*>(&controllers[i]) : &ais[i];
        planes[0].SwitchedToHuman(true);
        const std::string which = std::to_string(c.human[0]) + std::to_string(c.human[1]) + std::to_string(c.human[2]);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(planes[i].viewportIndex, c.viewport[i]) << which << " plane " << i;
            if (c.viewport[i] == 3) continue;
            zCam* cam = zViewportGetCamera(c.viewport[i]);
            EXPECT_EQ(cam->camGroup.primary, &planes[i].glide) << which << " plane " << i;
            cam->zCamUpdate(1.0f / 60.0f);
            EXPECT_EQ(cam->zCamGetMatrix()->pos.x, static_cast<float>(i + 1)) << "the view starts at the plane's place";
            EXPECT_EQ(planes[i].glide.owner, planes[i].id);
        }
        EXPECT_EQ(zViewportGetCamera(3)->camGroup.primary, zViewportGetCamera(3)->zCamGetDefault()) << which;
        EXPECT_EQ(planes[0].activeTimer, 2.0f);
    }
}

} // namespace
