#include "Engine/Core/x/xCamTransition.h"

#include "Engine/Core/x/xCamBlend.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zViewport.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

constexpr uint64_t kFollowNow = 0x41;    // back to the follow camera at once
constexpr uint64_t kFollowSlow = 0x42;   // back to the follow camera over 1.5 s
constexpr uint64_t kTimed = 0x43;        // to a destination that names nothing, over 2 s
constexpr uint64_t kToCounter = 0x44;    // to an object that is no camera
constexpr uint64_t kCurve = 0x45;        // a curve transition
constexpr uint64_t kOddType = 0x46;      // neither time nor curve
constexpr uint64_t kTimeless = 0x47;     // a time that is not a number
constexpr uint64_t kTransitionCounter = 0x50;
constexpr unsigned int kEventBegin = 0x7C2B3753;
constexpr unsigned int kEventDone = 0x6CB500F8;
constexpr float kTransitionPi = std::numbers::pi_v<float>;

// A transition record: its type, destination object and kind (0 that object, 1 the follow camera)
// and time (a description number).
TestRecord Transition(uint64_t id, int type, uint64_t destination, int destType, const std::string& time) {
    return {id, "transition_time", 1, "",
            "u32 1 " + std::to_string(type) + " 0\n  pad 4\n  u64 " + std::to_string(destination) + "\n  u32 " + std::to_string(destType) +
                "\n  pad 4\n  f32 " + time + " 0 0\n  pad 12",
            {}, ""};
}

// A placed camera that keeps still at a point, as a fixed camera would.
class StandingCam : public xCam {
public:
    void create() override {
        xCam::create();
        coord_type = XCAM_COORD_CART;
        orient_type = XCAM_ORIENT_QUAT;
    }
    void update(zScene*, float) override {
        spatial.coord.cart = at;
        spatial.orient.quat = {{0.0f, 0.0f, 0.0f}, 1.0f};
        refresh_mat();
    }
    xVec3 at{};
};

class xCamTransitionTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        globals.settings.CameraFOV = 1.5f;
        ASSERT_TRUE(LoadRecords({Transition(kFollowNow, 0, 0, 1, "0"), Transition(kFollowSlow, 0, 0, 1, "1.5"),
                                 Transition(kTimed, 0, 0x99, 0, "2"), Transition(kToCounter, 0, kTransitionCounter, 0, "1"),
                                 Transition(kCurve, 1, 0, 1, "0"), Transition(kOddType, 2, 0, 1, "1"), Transition(kTimeless, 0, 0, 1, "nan"),
                                 Counter(kTransitionCounter, 0)}));
        cam = zViewportGetCamera(0);
        cam->camGroup.viewportIndex = 0;
        cam->SceneEnter(nullptr);
        for (StandingCam* c : {&fixed, &other}) c->create();
        fixed.owner = 0xF1;
        other.owner = 0xF2;
        other.at = {10.0f, 0.0f, 0.0f};
    }
    void TearDown() override {
        Host::GetHarness().SetTraces(0);
        cam->SceneExit();
        LogicTest::TearDown();
    }
    xCamGroup& Group() { return cam->camGroup; }
    static void Begin(uint64_t transition, int word) {
        Zozu::EventActionPlay params{};
        params.param0 = word;
        zEntEvent(Find(transition), kEventBegin, &params);
    }
    int FreeSlots() {
        int free = 0;
        for (const xCamBlend* b : Group().blend_cam) free += b && !b->group;
        return free;
    }

    zCam* cam = nullptr;
    StandingCam fixed, other;
};

TEST_F(xCamTransitionTest, TheViewportWordCountsFromOneAndBadBeginsAreRefused) {
    struct Case {
        int word;
        int viewport; // -1: refused
    };
    xCamTransition& t = *Find<xCamTransition>(kFollowNow);
    ClearCaptured();
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{3, 2}, Case{-2, 0}, Case{4, 3}, Case{5, -1}}) {
        t.mCamGroup = nullptr;
        Begin(kFollowNow, c.word);
        EXPECT_EQ(t.mCamGroup, c.viewport < 0 ? nullptr : &zViewportGetCamera(c.viewport)->camGroup) << c.word;
    }
    zEntEvent(&t, kEventBegin, nullptr);
    EXPECT_EQ(Captured(), "camera transition 0x0000000000000041: viewport 5 does not exist (1 to 4); not started\n"
                          "camera transition 0x0000000000000041: event 0x7C2B3753 came without its parameter record; nothing changes\n");
}

TEST_F(xCamTransitionTest, AFollowTransitionWithoutTimeCutsToTheFollowCameraBehindTheFirstPlayer) {
    zPlayer player;
    World::xOGModel model;
    player.ogModel = &model;
    player.viewportIndex = 3;
    xMat4x3& m = *xModelMat(&model);
    m = {};
    m.at = {std::sin(1.0f), 0.0f, std::cos(1.0f)}; // heading 1
    globals.players = {{&player}, 1};
    Group().transition_to(fixed, nullptr, false, false);
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Camera));
    testing::internal::CaptureStdout();
    Begin(kFollowNow, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "camera vp=0 switch follow cut 0\n");
    globals.players = {};
    player.ogModel = nullptr;
    EXPECT_EQ(Group().primary, cam->follow_cam);
    EXPECT_NEAR(cam->follow_cam->basis.theta, 1.0f + kTransitionPi, 1e-5f);
    EXPECT_FALSE(fixed.flags & kCamRunning);
    EXPECT_EQ(FreeSlots(), kCamBlendSlots);
}

TEST_F(xCamTransitionTest, ATimeTransitionBlendsOverItsTimeAndThenSaysItIsDone) {
    Group().transition_to(fixed, nullptr, false, false);
    // What a placed camera does with the parameters of the transition that activates it.
    xCamTransition& t = *Find<xCamTransition>(kTimed);
    xCamTransitionParams params{};
    params.blend_time = t.Time();
    params.mTransitionObject = &t;
    t.mActive = true;
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Camera));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Group().transition_to(other, &params, false, false));
    cam->zCamUpdate(0.5f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "camera vp=0 switch placed blend 2\n"
              "camera vp=0 primary=blend s=0.1250 owner=0x5843424C pos=(1.2500,0.0000,0.0000) at=(0.0000,0.0000,1.0000) fov=1.5000\n");
    EXPECT_EQ(other.transitionID, kTimed);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(EventsOf([&] { cam->zCamUpdate(0.5f); }).empty());
        EXPECT_NE(Group().find_blend(Group().primary), nullptr);
    }
    EXPECT_EQ(EventsOf([&] { cam->zCamUpdate(0.5f); }), std::vector<std::string>{Line(0, kTimed, Ev(kEventDone))});
    EXPECT_EQ(Group().primary, &other);
    EXPECT_FALSE(t.mActive);
    EXPECT_FALSE(fixed.flags & kCamRunning);
}

// Done's links may switch the view again: the group has settled on the blend's camera by then.
struct SwitchOnDone {
    static void Handle(xBase*, xBase*, unsigned int event, Zozu::EventAny*) {
        if (event != kEventDone) return;
        const xCamTransitionParams params{};
        group->transition_to(*next, &params, false, false);
    }
    static inline xCamGroup* group = nullptr;
    static inline xCam* next = nullptr;
};

TEST_F(xCamTransitionTest, ASwitchOnDoneBlendsFromTheCameraTheBlendEndedOn) {
    StandingCam third;
    third.create();
    third.owner = 0xF3;
    third.cfg_common.blend_time = 1.0f;
    SwitchOnDone::group = &Group();
    SwitchOnDone::next = &third;
    xCamTransition& t = *Find<xCamTransition>(kTimed);
    t.eventFunc = SwitchOnDone::Handle;
    Group().transition_to(fixed, nullptr, false, false);
    xCamTransitionParams params{};
    params.mTransitionObject = &t;
    Group().transition_to(other, &params, false, false);
    Group().update(nullptr, 2.0f);
    Group().update(nullptr, 0.0f);
    const xCamBlend* blend = Group().find_blend(Group().primary);
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->src, &other);
    EXPECT_EQ(blend->dst, &third);
    EXPECT_EQ(FreeSlots(), kCamBlendSlots - 1);
    EXPECT_FALSE(fixed.flags & kCamRunning);
    Group().reset();
}

TEST_F(xCamTransitionTest, ADestinationThatNamesNothingBlendsBackToTheDefaultCameraAndANonCameraDoesNothing) {
    Group().transition_to(fixed, nullptr, false, false);
    Begin(kToCounter, 1);
    EXPECT_EQ(Group().primary, &fixed);
    Begin(kTimed, 1);
    const xCamBlend* blend = Group().find_blend(Group().primary);
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->dst, cam->follow_cam);
    EXPECT_EQ(blend->BlendTime(), 2.0f);
    EXPECT_EQ(cam->follow_cam->transitionID, kTimed);
}

TEST_F(xCamTransitionTest, RepeatingTheShownDestinationChangesNothing) {
    cam->zCamSceneSetup();
    xCam* follow = Group().primary;
    ASSERT_EQ(follow, cam->follow_cam);
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Camera));
    testing::internal::CaptureStdout();
    Begin(kFollowSlow, 1);
    // A closing line keeps the capture from being empty, which the framework reads as a block of no bytes.
    std::fputs("end\n", stdout);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "end\n"); // no switch
    EXPECT_EQ(Group().primary, follow);
    EXPECT_TRUE(follow->flags & kCamRunning);
    EXPECT_EQ(FreeSlots(), kCamBlendSlots);
}

TEST_F(xCamTransitionTest, CurveOddAndTimelessTransitionsDoNothingAndSaySo) {
    Group().transition_to(fixed, nullptr, false, false);
    ClearCaptured();
    for (uint64_t id : {kCurve, kCurve, kOddType, kTimeless}) Begin(id, 1);
    EXPECT_EQ(Group().primary, &fixed);
    EXPECT_EQ(Captured(), "camera transition 0x0000000000000045: a curve transition has no path weight to blend by; it does nothing\n"
                          "camera transition 0x0000000000000046: transition type 2 is neither time (0) nor curve (1); not started\n"
                          "camera transition 0x0000000000000047: its time is not a number; not started\n");
}

} // namespace
