/*
 * Turns a viewport's follow camera to a start direction taken from a marker placed in the level.
 * The camera looks the marker up by id and stores its yaw plus half a turn in the follow camera's
 * reset basis, with a bit saying which component to reset. An id that leads to no marker is
 * reported and changes nothing. The same request can arrive as an event to a dispatcher, which
 * carries the id in its record.
 */
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zViewport.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <cstdint>
#include <numbers>

namespace {

constexpr uint64_t kStartMarker = 0x10;
constexpr uint64_t kStartNotAMarker = 0x20;
constexpr uint64_t kStartDispatcher = 0x30;
constexpr unsigned int kEventSetCameraStartOrientation = 0x7B0657E1;
constexpr float kStartPi = std::numbers::pi_v<float>;

// Viewport 0's camera in a scene holding a direction marker facing yaw 1, a counter and a dispatcher.
class zCameraStartOrientationTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        ASSERT_TRUE(LoadRecords({{kStartMarker, "Direction", 1, "f32 4 5 6 1 0.25 0", "", {}, ""},
                                 Counter(kStartNotAMarker, 0),
                                 {kStartDispatcher, "Dispatcher", 1, "", "", {}, ""}}));
        cam = zViewportGetCamera(0);
        cam->camGroup.viewportIndex = 0;
        cam->SceneEnter(nullptr);
        // Both fields start from zero, so whatever the tests find there was put there by the
        // request.
        cam->follow_cam->resetComponents = 0;
        cam->follow_cam->resetBasis.theta = 0.0f;
    }
    void TearDown() override {
        cam->SceneExit();
        LogicTest::TearDown();
    }
    zCam* cam = nullptr;
};

TEST_F(zCameraStartOrientationTest, TheFollowCameraStartsBehindTheMarkersYaw) {
    cam->zCamSetStartOrientation(kStartMarker);
    // Yaw 1 becomes about 4.14; the sum is not wrapped back below pi.
    EXPECT_FLOAT_EQ(cam->follow_cam->resetBasis.theta, 1.0f + kStartPi);
    EXPECT_EQ(cam->follow_cam->resetComponents, 0x4);
}

TEST_F(zCameraStartOrientationTest, AnIdOfNoDirectionMarkerIsRefusedWithAReport) {
    ClearCaptured();
    // The first id belongs to a counter, the second to nothing at all; both are refused alike.
    for (uint64_t id : {kStartNotAMarker, uint64_t{0x99}}) cam->zCamSetStartOrientation(id);
    EXPECT_EQ(cam->follow_cam->resetComponents, 0);
    EXPECT_EQ(Captured(), "camera vp=0: start orientation 0x0000000000000020 is no direction marker; ignored\n"
                          "camera vp=0: start orientation 0x0000000000000099 is no direction marker; ignored\n");
}

TEST_F(zCameraStartOrientationTest, TheDispatcherEventTurnsViewportZerosCameraAndNeedsItsRecord) {
    // The id's eight bytes, most significant first: 0x10.
    unsigned char id[8] = {0, 0, 0, 0, 0, 0, 0, 0x10};
    zEntEvent(Find(kStartDispatcher), kEventSetCameraStartOrientation, nullptr);
    EXPECT_EQ(cam->follow_cam->resetComponents, 0);
    zEntEvent(Find(kStartDispatcher), kEventSetCameraStartOrientation, reinterpret_cast<Zozu::EventAny*>(id));
    EXPECT_FLOAT_EQ(cam->follow_cam->resetBasis.theta, 1.0f + kStartPi);
    EXPECT_EQ(cam->follow_cam->resetComponents, 0x4);
}

} // namespace
