// Fixed cameras placed in a level: they borrow still cameras from their pool in turn and show them on
// the viewport a "Switch" names, on all four viewports of a scene.
#include "Engine/Game/zCamFixed.h"
#include "Engine/Game/zCamPlaced.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/EventAny.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <cstdint>
#include <string>

namespace {

constexpr uint64_t kFixedA = 0x61;
constexpr uint64_t kFixedB = 0x62;
constexpr uint64_t kFixedC = 0x63;
constexpr uint64_t kFixedD = 0x64;
constexpr uint64_t kFixedTestCounter = 0x70;
constexpr unsigned int kFixedTestSwitch = 0x8CEBAE88;
constexpr unsigned int kFixedTestStopAll = 0xF0526D8D;

// At (1, 2, 3), turned by nothing, a field of view of 60 degrees, 0.75 s of blend after a debug reset,
// depth of field on with blur 0.5, near focus 1 (falloff 2), far focus 100 (falloff 10).
TestRecord FixedRecord(uint64_t id) {
    return {id, "Camera", 1, "f32 1 2 3 0 0 1 0 1 0 1 0 0 0 0 0 60 0.75\n  u32 0\n  u8 1 0 0 0\n  f32 0.5 1 2 100 10", "", {}, ""};
}

// Loads four camera records against a pool of three, so that a fourth switch can find every camera
// busy. The four viewport cameras are set up as in a scene, and each begins on its default camera.
class zCamFixedTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        // The counter is an object that is no camera, needed to show that such an object is
        // refused activation.
        ASSERT_TRUE(LoadRecords({FixedRecord(kFixedA), FixedRecord(kFixedB), FixedRecord(kFixedC), FixedRecord(kFixedD), Counter(kFixedTestCounter, 0)}));
        // The search position outlives scenes, as the program's pools do: each case starts at camera 0.
        FixedCamPool.mNextCamera = 0;
        for (int i = 0; i < kViewportCount; ++i) {
            zCam* cam = zViewportGetCamera(i);
            // The index is set before the scene calls so that they already run for the right
            // viewport.
            cam->camGroup.viewportIndex = i;
            cam->SceneEnter(nullptr);
            cam->zCamSceneSetup();
        }
    }
    void TearDown() override {
        // The viewport cameras leave the scene before the base fixture takes down what SetUp built
        // first.
        for (int i = 0; i < kViewportCount; ++i) zViewportGetCamera(i)->SceneExit();
        LogicTest::TearDown();
    }

    // Takes the event's raw viewport word, which counts from one, whereas Shown() and ShownIndex()
    // count from zero: word 1 is viewport 0.
    static void Switch(uint64_t id, int viewportWord, bool forceRestart = false) {
        Zozu::EventActionSwitch s{};
        s.viewport = viewportWord;
        s.forceRestart = forceRestart ? 1 : 0;
        zEntEvent(id, kFixedTestSwitch, &s);
    }
    static xCam* Shown(int viewport) { return zViewportGetCamera(viewport)->camGroup.primary; }
    static bool ShowsDefault(int viewport) { return Shown(viewport) == zViewportGetCamera(viewport)->zCamGetDefault(); }
    /// The pool index of the camera a viewport shows, -1 when it is none of the pool's.
    static int ShownIndex(int viewport) {
        for (int i = 0; i < FixedCamPool.mNumCameras; ++i)
            if (FixedCamPool.mCameras[i] == Shown(viewport)) return i;
        return -1;
    }
    // Reads the pool slot directly, so it may be called only while the pool is filled.
    static bool Running(int poolIndex) { return FixedCamPool.mCameras[poolIndex]->flags & kCamRunning; }
};

TEST_F(zCamFixedTest, TheFirstRecordFillsThePoolWithThreeCamerasAndTheyAreLentInTurn) {
    ASSERT_EQ(FixedCamPool.mNumCameras, 3);
    // Each switch on viewport 0 replaces the camera before, which is stopped and therefore free.
    const struct {
        uint64_t id;
        int index;
    } turns[] = {{kFixedA, 0}, {kFixedB, 1}, {kFixedA, 2}, {kFixedB, 0}};
    // The search goes on from the camera lent last and wraps: after 0, 1 and 2 the fourth switch
    // comes back to 0, which has been stopped since the second. At each turn just the camera shown
    // is running.
    for (const auto& t : turns) {
        Switch(t.id, 1);
        EXPECT_EQ(ShownIndex(0), t.index);
        EXPECT_EQ(Shown(0)->owner, t.id);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Running(i), i == t.index);
    }
}

TEST_F(zCamFixedTest, WithEveryCameraBusyCameraZeroIsTakenOverAndTheNextSearchStartsAtOne) {
    // Viewports 1, 2 and 3 take cameras 0, 1 and 2, so the switch on viewport 0 finds none free
    // and takes camera 0 from viewport 1.
    Switch(kFixedA, 2);
    Switch(kFixedB, 3);
    Switch(kFixedC, 4);
    Switch(kFixedD, 1);
    EXPECT_EQ(ShownIndex(0), 0);
    EXPECT_EQ(Shown(0)->owner, kFixedD);
    EXPECT_EQ(FixedCamPool.mNextCamera, 1);
    // The viewport whose borrowing was cut short no longer shows the camera lent away.
    EXPECT_TRUE(ShowsDefault(1));
    EXPECT_EQ(ShownIndex(2), 1);
    EXPECT_EQ(ShownIndex(3), 2);
}

TEST_F(zCamFixedTest, AStoppedCameraThatAViewportStillShowsIsNotLent) {
    Switch(kFixedA, 2);
    Switch(kFixedB, 3);
    Switch(kFixedC, 4);
    zCamPoolBase::StopAllPools();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Running(i));
    // All three are stopped now, but viewports 1 and 3 still show cameras 0 and 2. Sending
    // viewport 2 back to its default leaves camera 1 as the only one both stopped and unshown, so
    // D must get it.
    zViewportGetCamera(2)->zCamSetCamera(0, true);
    Switch(kFixedD, 1);
    EXPECT_EQ(ShownIndex(0), 1);
    EXPECT_EQ(ShownIndex(1), 0);
    EXPECT_EQ(Shown(1)->owner, kFixedA);
}

TEST_F(zCamFixedTest, TheSwitchWordCountsViewportsFromOne) {
    // Zero and negative words fall to viewport 0; positive ones name the viewport one below them.
    const struct {
        int word;
        int viewport;
    } cases[] = {{0, 0}, {-2, 0}, {1, 0}, {3, 2}, {4, 3}};
    for (const auto& c : cases) {
        Switch(kFixedA, c.word);
        EXPECT_EQ(Shown(c.viewport)->owner, kFixedA) << c.word;
        // Back to the default camera, or the next case on the same viewport would pass on what
        // this one left.
        zViewportGetCamera(c.viewport)->zCamSetCamera(0, true);
    }
    // A switch without event data acts on viewport 0 as well.
    zEntEvent(kFixedB, kFixedTestSwitch, nullptr);
    EXPECT_EQ(Shown(0)->owner, kFixedB);
    // Emptied first, because the comparison below is with the whole captured text.
    ClearCaptured();
    Switch(kFixedC, 5);
    EXPECT_EQ(Captured(), "placed camera 0x0000000000000063: \"Switch\" to viewport 5, there are 4; ignored\n");
    for (int vp = 1; vp < kViewportCount; ++vp) EXPECT_TRUE(ShowsDefault(vp));
}

TEST_F(zCamFixedTest, ARepeatedSwitchChangesNothingUnlessItRestarts) {
    Switch(kFixedA, 1);
    xCam* first = Shown(0);
    Switch(kFixedA, 1);
    EXPECT_EQ(Shown(0), first);
    EXPECT_TRUE(first->flags & kCamRunning);
    // A forced restart borrows another camera from the pool instead of starting the shown one
    // again: the pointer changes, the owner stays A, and the camera before it is stopped.
    Switch(kFixedA, 1, true);
    EXPECT_NE(Shown(0), first);
    EXPECT_EQ(Shown(0)->owner, kFixedA);
    EXPECT_FALSE(first->flags & kCamRunning);
}

TEST_F(zCamFixedTest, TheCameraShowsItsRecordsViewAndTheTraceNamesItFixed) {
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Camera));
    testing::internal::CaptureStdout();
    Switch(kFixedA, 1);
    const std::string trace = testing::internal::GetCapturedStdout();
    // Traces are switched off again before the group is updated, and so that later tests do not
    // print them.
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(trace, "camera vp=0 switch fixed cut 0\n");
    xCamGroup& group = zViewportGetCamera(0)->camGroup;
    // The group takes over view and field of view only in its update; a step of zero seconds does
    // that without moving time on. The record's 60 degrees arrive as 1.0472 radians.
    group.update(nullptr, 0.0f);
    EXPECT_NEAR(group.fov, 1.0472f, 1e-4f);
    EXPECT_EQ(group.mat.pos.x, 1.0f);
    EXPECT_EQ(group.mat.pos.y, 2.0f);
    EXPECT_EQ(group.mat.pos.z, 3.0f);
    const xCam& cam = *Shown(0);
    EXPECT_EQ(cam.cfg_common.priority, 0x81);
    EXPECT_TRUE(cam.dofEnabled);
    EXPECT_EQ(cam.dofBlur, 0.5f);
    EXPECT_EQ(cam.dofNearFocusPoint, 1.0f);
    EXPECT_EQ(cam.dofNearFocusFalloff, 2.0f);
    EXPECT_EQ(cam.dofFarFocusPoint, 100.0f);
    EXPECT_EQ(cam.dofFarFocusFalloff, 10.0f);
}

TEST_F(zCamFixedTest, TheStopEventStopsTheFixedCamerasOfEveryViewportAndTheyFallBack) {
    Switch(kFixedA, 1);
    Switch(kFixedB, 2);
    Switch(kFixedC, 4);
    // The event goes to D, which shows nothing, so the stop cannot depend on which fixed camera
    // receives it. Viewport 2 was never switched and must keep its default.
    zEntEvent(kFixedD, kFixedTestStopAll, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Running(i));
    for (int vp = 0; vp < kViewportCount; ++vp) EXPECT_TRUE(ShowsDefault(vp)) << vp;
    EXPECT_TRUE(Shown(0)->flags & kCamRunning);
}

TEST_F(zCamFixedTest, TheDebugResetRestoresOnlyTheShownCameraOfItsOwnObject) {
    Switch(kFixedA, 1);
    xCam& cam = *Shown(0);
    // The view is spoiled by hand so that a restored value can be told from one that was never
    // touched.
    cam.mat.pos = {9.0f, 9.0f, 9.0f};
    cam.fov = 0.1f;
    zEntEvent(kFixedB, kEventDebugReset, nullptr);
    EXPECT_EQ(cam.mat.pos.x, 9.0f);
    zEntEvent(kFixedA, kEventDebugReset, nullptr);
    EXPECT_EQ(cam.mat.pos.x, 1.0f);
    EXPECT_NEAR(cam.fov, 1.0472f, 1e-4f);
    EXPECT_EQ(cam.cfg_common.blend_time, 0.75f);
    // Back on the follow camera, A's last camera is left as it is.
    zViewportGetCamera(0)->zCamSetCamera(0, true);
    cam.mat.pos = {9.0f, 9.0f, 9.0f};
    zEntEvent(kFixedA, kEventDebugReset, nullptr);
    EXPECT_EQ(cam.mat.pos.x, 9.0f);
    EXPECT_TRUE(ShowsDefault(0));
}

TEST_F(zCamFixedTest, OnlyFixedObjectsActivateAsPlacedCameras) {
    bool activated = false;
    // The return value says whether the object is a placed camera; the last argument reports
    // whether this call changed what the viewport shows. Viewports count from zero here, so 2 is
    // the third.
    EXPECT_TRUE(zCamPlacedActivate(*Find(kFixedA), 2, nullptr, false, activated));
    EXPECT_TRUE(activated);
    EXPECT_EQ(Shown(2)->owner, kFixedA);
    // The same camera again: handed over to no one.
    EXPECT_TRUE(zCamPlacedActivate(*Find(kFixedA), 2, nullptr, false, activated));
    EXPECT_FALSE(activated);
    // Set to true beforehand to show that the call leaves the flag alone for an object that is no
    // camera.
    activated = true;
    EXPECT_FALSE(zCamPlacedActivate(*Find(kFixedTestCounter), 0, nullptr, false, activated));
    EXPECT_TRUE(activated);
    ClearCaptured();
    // Viewport 4 is one past the last. The object still counts as a placed camera, but nothing is
    // activated and a message is written.
    EXPECT_TRUE(zCamPlacedActivate(*Find(kFixedB), 4, nullptr, false, activated));
    EXPECT_FALSE(activated);
    EXPECT_EQ(Captured(), "placed camera 0x0000000000000062: no viewport 4; not activated\n");
}

TEST_F(zCamFixedTest, SceneSetupStopsThePooledCamerasAndSceneExitEmptiesThePools) {
    Switch(kFixedA, 2);
    // Scene setup stops the borrowed camera but keeps the pool; only the scene exit below empties
    // it.
    zViewportSceneSetup();
    EXPECT_FALSE(Running(0));
    EXPECT_TRUE(ShowsDefault(1));
    zViewportSceneExit();
    for (const zCamPoolBase* pool : gCamPools) {
        // The table of pools can have empty places.
        if (!pool) continue;
        EXPECT_EQ(pool->mNumCameras, 0);
    }
    EXPECT_EQ(FixedCamPool.mCameras[0], nullptr);
}

} // namespace
