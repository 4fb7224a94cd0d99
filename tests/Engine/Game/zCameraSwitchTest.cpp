#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Schema/EventAny.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <cstdint>

namespace {

constexpr uint64_t kPlacedCamera = 0x50;

// What the placed-camera object last received.
struct SwitchSeen {
    static void Record(xBase*, xBase*, unsigned int event, Zozu::EventAny* params) {
        last = event;
        const auto* s = static_cast<const Zozu::EventActionSwitch*>(params);
        viewport = s ? s->viewport.Get() : -1;
        forceRestart = s ? s->forceRestart : 0xFF;
        widget = s ? s->paramWidgetAssetID.Get() : ~0ull;
    }
    static inline unsigned int last = 0;
    static inline int viewport = 0;
    static inline uint8_t forceRestart = 0;
    static inline uint64_t widget = 0;
};

class zCameraSwitchTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        // A counter stands in for the placed-camera object, its callback replaced by a recorder.
        ASSERT_TRUE(LoadRecords({Counter(kPlacedCamera, 0)}));
        Find<xBase>(kPlacedCamera)->eventFunc = SwitchSeen::Record;
        SwitchSeen::last = 0;
        cam.camGroup.viewportIndex = 2;
        cam.SceneEnter(nullptr);
    }
    void TearDown() override {
        cam.SceneExit();
        LogicTest::TearDown();
    }
    zCam cam;
};

TEST_F(zCameraSwitchTest, ASwitchByIdNamesTheFirstViewportWhicheverCameraAsks) {
    // Without players the default camera holds the view the group had, here 5.5 out looking back.
    cam.camGroup.mat.pos = {0.0f, 0.0f, 5.5f};
    cam.camGroup.mat.at = {0.0f, 0.0f, -1.0f};
    cam.camGroup.coll_mat = cam.camGroup.mat;
    cam.zCamSceneSetup();
    cam.camGroup.update(nullptr, 0.0f);
    cam.camGroup.mat = {};
    cam.zCamSetCamera(kPlacedCamera, false);
    EXPECT_EQ(SwitchSeen::last, 0x8CEBAE88u);
    EXPECT_EQ(SwitchSeen::viewport, 1);
    EXPECT_EQ(SwitchSeen::forceRestart, 0);
    EXPECT_EQ(SwitchSeen::widget, 0u);
    // Nobody switched: the group's view is refreshed from the camera still shown.
    EXPECT_EQ(cam.camGroup.mat.pos.z, 5.5f);
    EXPECT_NEAR(cam.camGroup.coll_atXZ.z, -1.0f, 1e-6f);
    cam.zCamSetCamera(kPlacedCamera, true);
    EXPECT_EQ(SwitchSeen::forceRestart, 1);
}

TEST_F(zCameraSwitchTest, IdZeroCutsToTheDefaultCameraAgain) {
    cam.zCamSceneSetup();
    xCam* shown = cam.camGroup.primary;
    ASSERT_NE(shown, nullptr);
    shown->stop();
    cam.zCamSetCamera(0, true);
    EXPECT_EQ(cam.camGroup.primary, shown);
    EXPECT_TRUE(shown->flags & kCamRunning);
    EXPECT_EQ(SwitchSeen::last, 0u);
}

} // namespace
