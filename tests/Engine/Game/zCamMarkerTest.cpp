// The static camera widget: camera parameter records switch the first viewport to one shared widget
// camera and ease it to their point with the record's field of view.
#include "Engine/Game/zCamMarker.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zViewport.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <cstdint>
#include <string>

namespace {

constexpr uint64_t kWidgetJump = 0xC1;
constexpr uint64_t kWidgetNarrow = 0xC2;
constexpr uint64_t kWidgetEase = 0xC3;
constexpr uint64_t kWidgetCounter = 0xC9;
constexpr unsigned int kWidgetTestStart = 0xDF6D7E37;
constexpr unsigned int kWidgetTestEnd = 0x66A1A138;

// A point, its blend time and its field-of-view factor.
TestRecord WidgetRecord(uint64_t id, const std::string& point, float blend, float fovFactor) {
    return {id, "camera_param_asset", 1, "f32 " + point + " " + std::to_string(blend) + " 0 0 " + std::to_string(fovFactor), "pad 4", {}, ""};
}

// Gives viewport 0 a default camera with a known pose, so that the start of each ease and the
// rotation it carries over can be stated exactly. The records differ in blend time and
// field-of-view factor to separate jumps from eased moves.
class zCamMarkerTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        ASSERT_TRUE(LoadRecords({WidgetRecord(kWidgetJump, "5 6 7", 0.0f, 1.0f), WidgetRecord(kWidgetNarrow, "1 1 1", 0.0f, 0.8f),
                                 WidgetRecord(kWidgetEase, "10 0 0", 2.0f, 1.0f), Counter(kWidgetCounter, 0)}));
        zCam* cam = zViewportGetCamera(0);
        cam->camGroup.viewportIndex = 0;
        cam->SceneEnter(nullptr);
        cam->zCamSceneSetup();
        // The default camera stands at the origin, looking along z.
        xCam* shown = cam->camGroup.primary;
        shown->mat = xMat4x3{};
        shown->mat.right = {1.0f, 0.0f, 0.0f};
        shown->mat.up = {0.0f, 1.0f, 0.0f};
        shown->mat.at = {0.0f, 0.0f, 1.0f};
        zCamMarkerSceneEnter();
    }
    void TearDown() override {
        zViewportGetCamera(0)->SceneExit();
        LogicTest::TearDown();
    }
    // Packs the target id into the event's eight bytes, most significant first: 0xC9 becomes seven
    // zero bytes and then 0xC9. Without a target all eight are zero. The buffer lives only for the
    // duration of the call.
    static void Start(uint64_t id, uint64_t target = 0) {
        unsigned char param[8];
        for (int i = 0; i < 8; ++i) param[i] = static_cast<unsigned char>(target >> (56 - 8 * i));
        zEntEvent(id, kWidgetTestStart, reinterpret_cast<Zozu::EventAny*>(param));
    }
    // Looks the primary camera up on each call, so the result follows every switch; a test that
    // needs the earlier camera must save the pointer first.
    static xCam* Shown() { return zViewportGetCamera(0)->camGroup.primary; }
};

// The samples fit 2t² up to the middle and 1 - 2(1 - t)² after it: 0.25 gives 0.125, 0.75 gives 1
// - 2 * 0.0625 = 0.875, and both halves meet at 0.5.
TEST(zCamWidgetEaseTest, TheEaseIsQuadraticInAndOut) {
    const struct {
        float t, s;
    } cases[] = {{0.0f, 0.0f}, {0.25f, 0.125f}, {0.5f, 0.5f}, {0.75f, 0.875f}, {1.0f, 1.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(zCamWidgetEase(c.t), c.s) << c.t;
}

TEST_F(zCamMarkerTest, AStartWithoutBlendJumpsThereWithTheRecordsFieldOfView) {
    const struct {
        uint64_t id;
        xVec3 pos;
        float fov;
    } cases[] = {{kWidgetJump, {5.0f, 6.0f, 7.0f}, 1.309f}, {kWidgetNarrow, {1.0f, 1.0f, 1.0f}, 1.0472f}};
    for (const auto& c : cases) {
        // No update follows, so the event itself must place the camera when the blend time is
        // zero. The second pass starts the other record while the widget is still active. Its
        // factor of 0.8 takes 1.309 radians (75 degrees) down to 1.0472 (60 degrees).
        Start(c.id);
        ASSERT_EQ(Shown(), zCamMarkerNS::widget_cam);
        EXPECT_TRUE(zCamMarkerNS::activated);
        EXPECT_NEAR(Shown()->fov, c.fov, 1e-4f) << c.id;
        EXPECT_FLOAT_EQ(Shown()->mat.pos.x, c.pos.x);
        EXPECT_FLOAT_EQ(Shown()->mat.pos.y, c.pos.y);
        EXPECT_FLOAT_EQ(Shown()->mat.pos.z, c.pos.z);
    }
    EXPECT_EQ(Shown()->cfg_common.priority, 0xC0);
    EXPECT_STREQ(xCamKindName(*Shown()), "widget");
}

TEST_F(zCamMarkerTest, TheMoveEasesInAndOutOverTheBlendTime) {
    Start(kWidgetEase);
    zCamWidget& w = *zCamMarkerNS::widget_cam;
    // With a blend time the start leaves the widget at the position of the view it took over, here
    // the origin.
    EXPECT_FLOAT_EQ(w.mat.pos.x, 0.0f);
    const struct {
        float dt, x;
    } steps[] = {{0.5f, 1.25f}, {0.5f, 5.0f}, {0.5f, 8.75f}, {0.5f, 10.0f}, {0.5f, 10.0f}};
    // Each step is a quarter of the two-second blend, so the eased fractions 0.125, 0.5, 0.875 and
    // 1 of the 10 units give the expected x. The fifth step runs past the end and must stay at 10.
    for (const auto& s : steps) {
        w.update(nullptr, s.dt);
        EXPECT_NEAR(w.mat.pos.x, s.x, 1e-4f) << w.time;
    }
    EXPECT_NEAR(w.fov, 1.309f, 1e-4f);
}

TEST_F(zCamMarkerTest, WithoutAnEntityToLookAtTheWidgetKeepsItsRotation) {
    // No target, and a target that is no entity (a counter): the rotation of the view it took over.
    for (uint64_t target : {uint64_t{0}, kWidgetCounter}) {
        Start(kWidgetEase, target);
        zCamWidget& w = *zCamMarkerNS::widget_cam;
        // One second is half the blend, so the rotation is checked while the camera is still
        // moving.
        w.update(nullptr, 1.0f);
        EXPECT_EQ(w.target_ent, nullptr);
        EXPECT_NEAR(w.mat.at.z, 1.0f, 1e-5f) << target;
        EXPECT_NEAR(w.mat.right.x, 1.0f, 1e-5f) << target;
        EXPECT_NEAR(w.mat.up.y, 1.0f, 1e-5f) << target;
    }
}

TEST_F(zCamMarkerTest, TheEndEventAndTheSceneResetGiveTheViewportItsOwnCameraBack) {
    // Saved before the first start, because the widget replaces it as the primary camera.
    xCam* own = Shown();
    Start(kWidgetJump);
    zEntEvent(kWidgetJump, kWidgetTestEnd, nullptr);
    EXPECT_EQ(Shown(), own);
    EXPECT_FALSE(zCamMarkerNS::activated);
    // The widget is still there after the end event, only no longer running, so it can be started
    // again below.
    EXPECT_FALSE(zCamMarkerNS::widget_cam->flags & kCamRunning);
    Start(kWidgetEase);
    ASSERT_EQ(Shown(), zCamMarkerNS::widget_cam);
    // The reset has to end a widget that is still active, with no end event sent first.
    zCamMarkerReset();
    EXPECT_EQ(Shown(), own);
    EXPECT_FALSE(zCamMarkerNS::activated);
    // A second end without a start changes nothing.
    zEntEvent(kWidgetJump, kWidgetTestEnd, nullptr);
    EXPECT_EQ(Shown(), own);
}

} // namespace
