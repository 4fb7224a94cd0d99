#include "Engine/Core/x/xCamTransition.h"

#include "Engine/Core/x/xCamBlend.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Game/zCamFixed.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"
#include "tests/Engine/Game/zCameraCurveTestSupport.h"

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
    EXPECT_EQ(Captured(), "camera transition 0x0000000000000045: the curve transition's destination camera is missing; it does nothing\n"
                          "camera transition 0x0000000000000046: transition type 2 is neither time (0) nor curve (1); not started\n"
                          "camera transition 0x0000000000000047: its time is not a number; not started\n");
}

// Curve transitions and their path weight: where the plane through a point cuts the curve, which
// camera the players' place along the curve picks, and a blend that follows them along it.
constexpr uint64_t kPathTransition = 0x45;
constexpr uint64_t kPathSource = 0xA1;
constexpr uint64_t kPathDestination = 0xA2;
constexpr uint64_t kPathVolume = 0xB0;
constexpr uint64_t kPathCurve = 0x80; // the player curve of the curve-camera scenes
constexpr unsigned int kPathBegin = 0x7C2B3753;
constexpr unsigned int kPathBackAtStart = 0xCABC33F6;
constexpr unsigned int kPathAtEnd = 0xDC49EA47;
constexpr float kPathDt = 1.0f / 60.0f;

// A fixed camera at (1, 2, 3) with a field of view of 60 degrees.
TestRecord PathFixed(uint64_t id) {
    return {id, "Camera", 1, "f32 1 2 3 0 0 1 0 1 0 1 0 0 0 0 0 60 0.75\n  u32 0\n  u8 1 0 0 0\n  f32 0.5 1 2 100 10", "", {}, ""};
}

// The curve transition: to the destination camera, from the source camera, along the player curve,
// inside the volume.
TestRecord PathTransition() {
    return {kPathTransition, "transition_time", 1, "",
            "u32 1 1 0\n  pad 4\n  u64 " + std::to_string(kPathDestination) + "\n  u32 0\n  pad 4\n  u64 " + std::to_string(kPathSource) + " " +
                std::to_string(kPathCurve) + " " + std::to_string(kPathVolume),
            {}, ""};
}

// A circle trigger about (0, 0, 5) of radius 8: it holds the whole curve.
std::string PathVolume() {
    const std::string id = std::to_string(kPathVolume), end = "end" + id;
    return "blob " + id + " TriggerOG\n  u64 " + id + "\n  type TriggerOG\n  u16 0 0x0001\n  u8 1 3 0 0 0 0\n  pad 2\n  u64 0\n  f32 0.0 0.0 0.0\n"
           "  f32 0.0 0.0 0.0\n  f32 1.0 1.0 1.0\n  pad 12\n  u64 0 0\n  u32 0 0\n  ptr " + end + "\n  ptr " + end +
           "\n  u16 0 0\n  u32 0\n  f32 0.0 0.0\n  u32 0 0\n  u64 0\n  u64 0\n  pad 84\n  pad 12\n  u32 0 0\n  f32 0 0 5 8\n  pad 48\n  label " + end + "\n";
}

class xCamPathBiasTest : public CurveCameraTest {
protected:
    void SetUp() override {
        CurveCameraTest::SetUp();
        std::string description = "domain logic\nparcel P\n" + Line(kPlayerCurve, "0 0 0", "0 0 20", 10.0f) + PathVolume();
        for (const TestRecord& r : {PathFixed(kPathSource), PathFixed(kPathDestination), PathTransition()}) description += Describe(r);
        ASSERT_TRUE(LoadScene(description));
        FixedCamPool.mNextCamera = 0;
        EnterViewports();
        // The camera shown before the transition.
        before.create();
        before.owner = 0xF1;
        before.at = {0.0f, 5.0f, 0.0f};
        Group().transition_to(before, nullptr, false, false);
        transition = Find<xCamTransition>(kPathTransition);
        ASSERT_NE(transition, nullptr);
    }
    void TearDown() override {
        ExitViewports();
        CurveCameraTest::TearDown();
    }
    static xCamGroup& Group() { return zViewportGetCamera(0)->camGroup; }
    static void StandAt(float x, float z) { zViewportGetCamera(0)->cameraLookAt = {x, 1.0f, z}; }
    static void Begin() {
        Zozu::EventActionPlay params{};
        params.param0 = 1;
        zEntEvent(Find(kPathTransition), kPathBegin, &params);
    }
    // The owner of the camera the running blend heads to; 0 without a blend.
    static uint64_t BlendTarget() {
        const xCamBlend* blend = Group().find_blend(Group().primary);
        return blend ? blend->dst->owner : 0;
    }
    // Beginning with the players' look-at point at (x, 1, z) blends toward `target` (0: nothing
    // happens) with the weight running the way `reversed` says.
    void ExpectPick(float x, float z, uint64_t target, int reversed) {
        transition->mPathBias.mReversed = 1 - reversed;
        StandAt(x, z);
        Begin();
        EXPECT_EQ(BlendTarget(), target);
        if (target) EXPECT_EQ(transition->mPathBias.mReversed, reversed);
        else EXPECT_EQ(Group().primary, &before);
    }
    // Frames until the weight has caught up with the players.
    static void Settle(int frames = 120) {
        for (int i = 0; i < frames; ++i) Group().update(nullptr, kPathDt);
    }

    StandingCam before;
    xCamTransition* transition = nullptr;
};

TEST_F(xCamPathBiasTest, ThePlaneThroughAPointCutsTheCurveAtItsShareOfTheWay) {
    xCamPathBias& bias = transition->mPathBias;
    struct Case {
        float z, guess, u;
    };
    // The curve runs from (0, 0, 0) to (0, 0, 10); points off to the side cut it where their z does.
    const Case cases[] = {{-2.0f, kCamPathNoGuess, 0.0f}, {0.0f, kCamPathNoGuess, 0.0f},  {2.5f, kCamPathNoGuess, 0.25f},
                          {5.0f, kCamPathNoGuess, 0.5f},  {10.0f, kCamPathNoGuess, 1.0f}, {14.0f, kCamPathNoGuess, 1.0f},
                          {7.5f, 0.7f, 0.75f},            {7.5f, 0.1f, 0.75f},            {3.3f, 0.35f, 0.33f}};
    for (const Case c : cases) {
        float u = -1.0f;
        bias.CurveIntersectPlane({3.0f, 2.0f, c.z}, u, c.guess);
        EXPECT_NEAR(u, c.u, 1e-5f) << c.z << " " << c.guess;
    }
}

// The players at the curve's first end, its middle and its second end, and off the volume.
TEST_F(xCamPathBiasTest, AtTheFirstEndThePlayersHeadForTheSourceCamera) { ExpectPick(0.0f, 0.0f, kPathSource, 0); }
TEST_F(xCamPathBiasTest, HalfWayThePlayersHeadForTheDestinationCamera) { ExpectPick(0.0f, 5.0f, kPathDestination, 1); }
TEST_F(xCamPathBiasTest, AtTheSecondEndThePlayersHeadForTheDestinationCamera) { ExpectPick(0.0f, 10.0f, kPathDestination, 1); }
TEST_F(xCamPathBiasTest, OutsideTheVolumeNothingHappens) { ExpectPick(20.0f, 5.0f, 0, 0); }

TEST_F(xCamPathBiasTest, WalkingTheCurveBlendsByTheShareWalkedAndEndsOnTheFarCamera) {
    StandAt(0.0f, 10.0f);
    Begin();
    ASSERT_EQ(BlendTarget(), kPathDestination);
    Settle(1);
    EXPECT_NEAR(transition->mPathBias.GetBias(), 0.0f, 1e-6f); // nothing walked yet
    StandAt(0.0f, 7.5f);
    Settle();
    EXPECT_NEAR(transition->mPathBias.GetBias(), 0.25f, 1e-3f);
    StandAt(0.0f, 2.5f);
    Settle();
    EXPECT_NEAR(transition->mPathBias.GetBias(), 0.75f, 1e-3f);
    // Beginning again while the blend follows the players changes nothing.
    Begin();
    EXPECT_NEAR(transition->mPathBias.GetBias(), 0.75f, 1e-3f);
    StandAt(0.0f, -1.0f);
    const std::vector<std::string> events = EventsOf([] { Settle(); });
    EXPECT_EQ(events, std::vector<std::string>{LogicTest::Line(0, kPathTransition, Ev(kPathAtEnd))});
    ASSERT_NE(Group().primary, nullptr);
    EXPECT_EQ(Group().primary->owner, kPathDestination);
    EXPECT_FALSE(transition->mActive);
}

TEST_F(xCamPathBiasTest, WalkingBackEndsOnTheCameraTheBlendLeft) {
    StandAt(0.0f, 0.0f);
    Begin();
    ASSERT_EQ(BlendTarget(), kPathSource);
    StandAt(0.0f, 4.0f);
    Settle();
    EXPECT_NEAR(transition->mPathBias.GetBias(), 0.4f, 1e-3f);
    StandAt(0.0f, -3.0f);
    const std::vector<std::string> events = EventsOf([] { Settle(); });
    EXPECT_EQ(events, std::vector<std::string>{LogicTest::Line(0, kPathTransition, Ev(kPathBackAtStart))});
    EXPECT_EQ(Group().primary, &before);
}

} // namespace
