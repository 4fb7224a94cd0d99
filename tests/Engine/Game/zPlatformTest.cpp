/*
 * Runs platforms frame by frame and checks what their motions, events and talking jaws leave
 * behind. Both fixtures write settings into a raw asset record, attach a model, then call
 * zPlatform_Init and Reset before any event or frame; that order matters because the set-up works
 * from the record and the model. Events go in through zPlatformEventCB, time passes through
 * zPlatform_Update, and results are read from the model's matrix, the platform's state or the
 * event trace on stdout. The jaw fixture adds an animated skinned model and judges the jaw by its
 * bone matrices.
 */
#include "Engine/Game/zPlatform.h"

#include "Engine/Core/x/xFFX.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zPlatFMRunTime.h"
#include "Engine/Game/zPlayerJawFlapper.h"
#include "tests/Engine/Core/x/EntTestSupport.h"
#include "tests/Engine/Game/StillPoseTestSupport.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Platforms made here share one asset record and one model, so a later Make overwrites the
// settings and placement of an earlier one. A test that needs clean platform state for each case
// makes its own zPlatform and passes it to MakeOn and FramesOf.
class zPlatformTest : public EntTest {
protected:
    Zozu::xPlatformAsset* PlatAsset() { return reinterpret_cast<Zozu::xPlatformAsset*>(record_); }
    Zozu::xEntMotionAsset* Motion() { return reinterpret_cast<Zozu::xEntMotionAsset*>(PlatAsset()->shapeAndMotion); }

    /// A platform of one motion type with the test's model, placed at `at`, reset as a scene reset would.
    void Make(uint8_t type, xVec3 at = {1, 2, 3}) { MakeOn(plat_, type, at); }
    // Position, type and model are written before zPlatform_Init. Other settings, such as scale or
    // mechanism times, must likewise be in the record before this call.
    void MakeOn(zPlatform& plat, uint8_t type, xVec3 at = {1, 2, 3}) {
        Asset()->base.baseType = kPlatformTypeIndex;
        SetVec(Asset()->Pos, at.x, at.y, at.z);
        Motion()->type = type;
        plat.ogModel = &model_;
        zPlatform_Init(&plat, Asset());
        plat.Reset();
    }

    /// Runs `body` with the `events` trace on; the names (or hex ids) of the events the platform got.
    template <typename Body>
    std::vector<std::string> EventsOf(Body body) {
        // The trace is switched on only around the body, so events sent before or after it are not
        // counted. Anything the body prints is swallowed by the capture.
        testing::internal::CaptureStdout();
        Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Events));
        body();
        Host::GetHarness().SetTraces(0);
        std::fputs("end\n", stdout);
        std::fflush(stdout);
        std::istringstream out(testing::internal::GetCapturedStdout());
        std::vector<std::string> names;
        for (std::string line; std::getline(out, line);) {
            std::istringstream words(line);
            std::string tag, from, to, name;
            // A trace line reads as tag, sender, receiver and name. Lines with fewer than four
            // words, such as the closing "end", or with another tag are skipped.
            if (words >> tag >> from >> to >> name && tag == "event") names.push_back(name);
        }
        return names;
    }

    // Tests compare these strings with names taken from the trace, so the fallback must be spelled
    // as the trace spells an unknown id: 0x and eight upper-case hex digits.
    static std::string Name(unsigned int id) {
        if (const char* known = xWMLTypesEventName(id)) return known;
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", id);
        return text;
    }

    // The values are padded with zeros to eight words, so a handler that reads past the ones given
    // finds 0. An empty list sends a null parameter instead. The buffer lasts only for the call.
    void Send(unsigned int event, std::vector<float> floats = {}) {
        std::vector<BE<float>> words(floats.begin(), floats.end());
        words.resize(8);
        zPlatformEventCB(nullptr, &plat_, event, floats.empty() ? nullptr : reinterpret_cast<Zozu::EventAny*>(words.data()));
    }

    void Frames(int n) { FramesOf(plat_, n); }
    static void FramesOf(zPlatform& plat, int n) {
        for (int i = 0; i < n; ++i) zPlatform_Update(&plat, nullptr, kDt);
    }

    xMat4x3* Mat() { return xModelMat(&model_); }

    zPlatform plat_;
};

constexpr unsigned int kMoveWorldX = 0xC1708236;
constexpr unsigned int kMoveOwnFirst = 0xF0BBDAE5;
constexpr unsigned int kRotateWorldY = 0x1A4B80B6;
constexpr unsigned int kScale = Zozu::WmlTypeID("scale");

// The ramps of half a second each cover half the distance that cruising would, so 10 = v * (2 -
// 0.25 - 0.25) and v = 6.6667. Each move has its own speed channel and its own finishing event.
TEST_F(zPlatformTest, AMoveOfTenInTwoSecondsCruisesAt6Point6667AndEndsExactlyTenAwayOnce) {
    struct Case {
        unsigned int event;
        int channel;
        unsigned int finished;
    };
    for (const Case c : {Case{kMoveOwnFirst, 0, 0x87618597}, Case{kMoveWorldX, 3, 0x881B0C38}}) {
        Make(Zozu::kMotionFM);
        Send(c.event, {10, 2, 0.5f, 0.5f});
        EXPECT_NEAR(plat_.fmrt->vms[c.channel], 6.6667f, 0.0001f);
        int finishes = 0;
        // 150 frames are 2.5 seconds, half a second past the end, so that a finish sent twice
        // would be counted. Frames 40 to 79 run from about 0.67 to 1.33 s, well inside the cruise
        // between 0.5 and 1.5 s.
        for (int i = 0; i < 150; ++i) {
            const float before = Mat()->pos.x;
            const auto events = EventsOf([&] { Frames(1); });
            if (i >= 40 && i < 80) {
                EXPECT_NEAR((Mat()->pos.x - before) / kDt, 6.6667f, 0.01f) << "frame " << i;
            }
            for (const std::string& e : events) finishes += e == Name(c.finished);
        }
        EXPECT_EQ(finishes, 1);
        EXPECT_FLOAT_EQ(Mat()->pos.x, 11.0f);
        EXPECT_FLOAT_EQ(Mat()->pos.y, 2.0f);
        EXPECT_EQ(plat_.fmrt->flags, 0u);
    }
}

// With a time of -1 the whole distance is covered in the first frame, from x = 1 to 5, and the
// finish is still announced once.
TEST_F(zPlatformTest, ANegativeTimeFinishesInOneFrameAndANearZeroTimeNeverEnds) {
    Make(Zozu::kMotionFM);
    Send(kMoveWorldX, {4, -1, 0, 0});
    const auto events = EventsOf([&] { Frames(1); });
    EXPECT_FLOAT_EQ(Mat()->pos.x, 5.0f);
    EXPECT_EQ(std::count(events.begin(), events.end(), Name(0x881B0C38)), 1);
    EXPECT_EQ(plat_.fmrt->flags, 0u);

    Send(kMoveWorldX, {4, 0.000005f, 0, 0});
    Frames(600);
    // Ten seconds later the move is still marked as running and the platform has not left x = 5.
    // The value 0x8 is bit 3, the same number as this move's channel.
    EXPECT_EQ(plat_.fmrt->flags, 0x8u);
    EXPECT_NEAR(Mat()->pos.x, 5.0f, 0.0001f);
}

TEST_F(zPlatformTest, StopAndRunKeepTheRemainingTime) {
    Make(Zozu::kMotionFM);
    Send(kMoveWorldX, {1, 1, 0, 0});
    Frames(30);
    const float remaining = plat_.fmrt->tmrs[3];
    const float x = Mat()->pos.x;
    Send(kEventStop);
    Frames(30);
    EXPECT_FLOAT_EQ(plat_.fmrt->tmrs[3], remaining);
    EXPECT_FLOAT_EQ(Mat()->pos.x, x);
    Send(kEventRun);
    // Half of the one-second move, 30 frames, is left after the pause; one more frame absorbs
    // rounding in the timer.
    Frames(31);
    EXPECT_EQ(plat_.fmrt->flags, 0u);
    EXPECT_FLOAT_EQ(Mat()->pos.x, 2.0f);
}

// The turn and the scaling run at the same time, and 40 frames outlast the longer of them, 0.5 s.
// The start position is deliberately off the grid of hundredths, so a value such as 4.567 has to
// be rounded for the check to hold.
TEST_F(zPlatformTest, AfterAFinishThePositionLiesOnTheGridAndTheRowsAreOrthonormalUpToScale) {
    SetVec(Asset()->Scale, 2, 1, 3);
    Make(Zozu::kMotionFM, {0.123f, 4.567f, -8.911f});
    Send(kRotateWorldY, {33, 0.5f, 0.1f, 0.1f});
    Send(kScale, {1.5f, 0.25f, 0, 0});
    Frames(40);
    ASSERT_EQ(plat_.fmrt->flags, 0u);
    const xMat4x3* m = Mat();
    for (float v : {m->pos.x, m->pos.y, m->pos.z}) EXPECT_NEAR(v * 100.0f, std::round(v * 100.0f), 0.001f) << v;
    EXPECT_NEAR(xVec3Dot(m->right, m->up), 0.0f, 1e-4f);
    EXPECT_NEAR(xVec3Dot(m->right, m->at), 0.0f, 1e-4f);
    EXPECT_NEAR(xVec3Dot(m->up, m->at), 0.0f, 1e-4f);
    // The event's scale multiplies the asset's: 2 * 1.5 = 3 for the right row and 1 * 1.5 = 1.5
    // for the up row.
    EXPECT_NEAR(std::sqrt(xVec3Dot(m->right, m->right)), 3.0f, 0.01f);
    EXPECT_NEAR(std::sqrt(xVec3Dot(m->up, m->up)), 1.5f, 0.01f);
}

TEST_F(zPlatformTest, StartAndStopMovingAreSentOncePerChange) {
    Make(Zozu::kMotionFM);
    Send(kMoveWorldX, {1, 0.25f, 0, 0});
    // The move takes 15 of these 60 frames. The remaining 45, and the 10 after them, must not
    // repeat either event.
    const auto events = EventsOf([&] { Frames(60); });
    EXPECT_EQ(std::count(events.begin(), events.end(), Name(kEventPlatStartMoving)), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), Name(kEventPlatStopMoving)), 1);
    EXPECT_TRUE(EventsOf([&] { Frames(10); }).empty());
}

// States are written in by hand and one frame is run after each, so the events come from the
// change of state alone. With flag 0x02 the three states 7, 0 and 1 yield a single arrival, while
// without it 7 and 0 yield two.
TEST_F(zPlatformTest, AMechanismAnnouncesHalfwayAndArrival) {
    struct Case {
        uint8_t mechFlags;
        std::vector<int> states;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {0, {2, 3, 7}, {Name(kEventPlatArriveHalfway), Name(kEventPlatStartMovingHalfway), Name(kEventPlatArrive)}},
        {0, {7, 0}, {Name(kEventPlatArrive), Name(kEventPlatArrive)}},
        {0x02, {7, 0, 1}, {Name(kEventPlatArrive)}},
        {0, {6}, {Name(kEventPlatArriveHalfway)}},
    };
    for (const Case& c : cases) {
        zPlatform plat;
        Motion()->Mech()->flags = c.mechFlags;
        Motion()->Mech()->SlideDuration = 1.0f;
        MakeOn(plat, Zozu::kMotionMech);
        // Stopping the motion keeps the mechanism from moving on to other states by itself between
        // the forced ones.
        plat.motion.ent_motion_flags |= kMotionStopped;
        std::vector<std::string> got;
        for (int s : c.states) {
            plat.motion.mech.state = s;
            // Start and stop moving may come along with a state change; they are left out because
            // the rows list only the mechanism's own events.
            for (const std::string& e : EventsOf([&] { FramesOf(plat, 1); }))
                if (e != Name(kEventPlatStartMoving) && e != Name(kEventPlatStopMoving)) got.push_back(e);
        }
        EXPECT_EQ(got, c.events) << "flags " << int{c.mechFlags} << " first state " << c.states[0];
    }
}

TEST_F(zPlatformTest, EventsChangeSpeedCollisionAndDrawing) {
    Make(Zozu::kMotionMP);
    // A negative speed is held at zero, both in the current speed and in the one kept as the start
    // speed.
    Send(Zozu::WmlTypeID("Set Speed"), {-3});
    EXPECT_EQ(plat_.motion.mp.speed_data.speed, 0.0f);
    EXPECT_EQ(plat_.motion.mp.speed_data.speedStart, 0.0f);

    OneBody(plat_, xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Keyframed, true);
    Send(kEventCollisionOn);
    EXPECT_EQ(plat_.physicsObject.requestedLayer, eKeyFrameObjLayer);
    EXPECT_EQ(plat_.storedCollisionLayer, eKeyFrameObjLayer);
    EXPECT_EQ(plat_.chkby, 0x18);

    struct Mode {
        uint8_t first, second;
        int mode;
    };
    // The two bytes do not combine as bits: the first alone gives 0x200, the second alone 0x400,
    // but both together 0x800. They are sent directly because Send carries only floats.
    for (const Mode m : {Mode{1, 1, 0x800}, Mode{1, 0, 0x200}, Mode{0, 1, 0x400}, Mode{0, 0, 0}}) {
        const uint8_t bytes[4] = {m.first, m.second, 0, 0};
        zPlatformEventCB(nullptr, &plat_, kEventSetSkyDome, reinterpret_cast<Zozu::EventAny*>(const_cast<uint8_t*>(bytes)));
        EXPECT_EQ(model_.cameraRelative, m.mode);
    }
}

TEST_F(zPlatformTest, OnOffAndToggleSwitchTheRidingBitAndFreeMotionEventsNeedFreeMotion) {
    Make(Zozu::kMotionMech);
    EXPECT_TRUE(zPlatform_RideDrives(&plat_));
    Send(Zozu::WmlTypeID("Off"));
    EXPECT_FALSE(zPlatform_RideDrives(&plat_));
    Send(Zozu::WmlTypeID("Toggle"));
    EXPECT_TRUE(zPlatform_RideDrives(&plat_));
    const xVec3 at = Mat()->pos;
    // On a free-motion platform this move would finish in one frame. The mechanism's own motion is
    // stopped as well, so a change of position could come only from the event.
    Send(kMoveWorldX, {5, -1, 0, 0});
    plat_.motion.ent_motion_flags |= kMotionStopped;
    Frames(2);
    EXPECT_TRUE(Near(Mat()->pos, at));
}

// An unknown type is reported during set-up but leaves a platform that can still be reset and
// updated.
TEST_F(zPlatformTest, AMotionTypeAboveFiveIsReportedAndDoesNotMove) {
    Make(7);
    EXPECT_NE(Captured().find("platform 0x0000000000001234: motion type 7"), std::string::npos);
    const xVec3 at = Mat()->pos;
    Frames(5);
    EXPECT_TRUE(Near(Mat()->pos, at));
}

} // namespace

namespace {

// Both pools must be set up before the first shake. The records hang in a list on the platform,
// and after four calls it holds three, each with the 0.2 passed in turned into a downward
// displacement of -0.2.
TEST_F(zPlatformTest, ALandingShakeTakesARecordAndAShakeStateAndAFourthConcurrentShakeDoesNothing) {
    xFFXPoolInit(kFFXPoolSize);
    xFFXShakePoolInit(kFFXShakePoolSize);
    Make(Zozu::kMotionFM);
    for (int i = 0; i < 4; ++i) zPlatform_RideShake(&plat_, 0.0f, 0.2f, 37.699112f);
    int records = 0;
    for (const xFFX* f = plat_.ffx; f; f = f->next) {
        ++records;
        const auto* shake = static_cast<const xFFXShakeState*>(f->fdata);
        EXPECT_EQ(shake->disp.y, -0.2f);
        EXPECT_EQ(shake->dur, 1.0f);
        EXPECT_EQ(shake->freq, 37.699112f);
        EXPECT_EQ(shake->alpha, -7.0f);
    }
    EXPECT_EQ(records, 3);
}

} // namespace

// A platform's talking jaw, seen in the bone matrices a platform's frame leaves on its model: the jaw
// event sets it going about the axis its model calls for, "Jawbone Animate Off" eases it shut.
namespace {

// An eighth of a second is exact in binary, so the talk time adds up without rounding and four
// frames make one cycle of 0.5 s.
constexpr float kPlatJawFrame = 0.125f;
constexpr float kPlatJawDeg = 0.017453293f;
constexpr unsigned int kPlatJawAnimateOn = 0xE376FE77;

// The jaw event's parameter as level data stores it.
struct PlatJawTestParams {
    BE<int16_t> jawBone, lastJawBone;
    BE<uint32_t> movement;
    BE<float> minDegrees, maxDegrees, period;
    uint8_t pad[4] = {};
    BE<uint64_t> effect;
    BE<uint32_t> effectBone;
};
// The fields add up to 36 bytes only if the 64-bit id, at offset 24, does not force 8-byte
// alignment; that would round the size up to 40.
static_assert(sizeof(PlatJawTestParams) == 36);

class zPlatformJawTest : public EntTest, protected StillPoseScene {
protected:
    void SetUp() override {
        EntTest::SetUp();
        // The talk time is static and shared by the flappers, so it is cleared before and after
        // each test; otherwise the angles would depend on which test ran earlier.
        zPlayerJawFlapper::timeCounter = 0.0f;
        Open("Platform");
    }
    void TearDown() override {
        Close();
        zPlayerJawFlapper::timeCounter = 0.0f;
        EntTest::TearDown();
    }

    /// A still platform over the skinned model made from the prototype `model`, animated when asked.
    void Make(uint64_t model, bool animated = true) {
        Asset()->base.baseType = kPlatformTypeIndex;
        Asset()->modelInstance.modelPrototypeID = model;
        reinterpret_cast<Zozu::xEntMotionAsset*>(reinterpret_cast<Zozu::xPlatformAsset*>(record_)->shapeAndMotion)->type = Zozu::kMotionMech;
        plat_.ogModel = &skin.model;
        zPlatform_Init(&plat_, Asset());
        plat_.Reset();
        // Make may run several times in one test. The animation is allocated only while the model
        // has none, so later calls keep the first one.
        if (animated && !skin.model.Anim) xAnimPoolAlloc(&scene.mempool, static_cast<xEffectAttachIntf*>(&plat_), table, &skin.model);
    }
    /// The jaw on joints 1 and 2: talking, closed at 0, open at 30 degrees, half a second a cycle.
    void Talk(int16_t jaw = 1, int16_t last = 2, float period = 0.5f, uint64_t effect = 0, uint32_t effectBone = 0) {
        PlatJawTestParams p{};
        p.jawBone = jaw;
        p.lastJawBone = last;
        p.movement = static_cast<uint32_t>(zPlayerJawFlapper::JAWBONE_TALK);
        p.minDegrees = 0.0f;
        p.maxDegrees = 30.0f;
        p.period = period;
        p.effect = effect;
        p.effectBone = effectBone;
        zPlatformEventCB(nullptr, &plat_, kPlatJawAnimateOn, reinterpret_cast<Zozu::EventAny*>(&p));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) zPlatform_Update(&plat_, nullptr, kPlatJawFrame);
    }
    /// The jaw joint as the animation alone leaves it.
    void ExpectJawStill(const char* what) {
        // With no jaw rotation the joint's axes are those of the world and the next joint lies one
        // unit ahead along z.
        EXPECT_NEAR(At(Joint(1)).z, 1.0f, 1e-6) << what;
        EXPECT_NEAR(Right(Joint(1)).x, 1.0f, 1e-6) << what;
        EXPECT_NEAR(Pos(Joint(2)).z - Pos(Joint(1)).z, 1.0f, 1e-6) << what;
    }

    zPlatform plat_;
};

TEST_F(zPlatformJawTest, TheJawTurnsHalfWayToItsOpeningEachFrameAboutTheAxisItsModelCallsFor) {
    // The rotation is worked out after the frame's bones: at 0, 1/8 and 1/4 s of talking it aims at 0,
    // 15 and 30 degrees, reached half-way each following frame: 0, 0, 7.5, then 18.75 degrees.
    const float s = std::sin(18.75f * kPlatJawDeg), c = std::cos(18.75f * kPlatJawDeg);
    const struct {
        uint64_t model;
        const char* axis;
        xVec3 at, right;
    } cases[] = {
        {0x0000009B0000755AULL, "second axis", {s, 0.0f, c}, {c, 0.0f, s}},
        {0x000000EF000000A1ULL, "at axis", {0.0f, 0.0f, 1.0f}, {c, s, 0.0f}},
        {0x0000000100000002ULL, "right axis", {0.0f, s, c}, {1.0f, 0.0f, 0.0f}},
    };
    for (const auto& k : cases) {
        Make(k.model);
        // The previous row's talking moved the shared time on, and the angle aimed at depends on
        // it.
        zPlayerJawFlapper::timeCounter = 0.0f;
        Talk();
        // Each frame goes half the way to the aim worked out in the frame before: (0 + 15) / 2 =
        // 7.5 in the third and (7.5 + 30) / 2 = 18.75 in the fourth.
        Frames(4);
        const xVec3 at = At(Joint(1)), right = Right(Joint(1));
        // Components off the main direction are compared by size only, so the test fixes the axis
        // and the angle but not which way the jaw turns.
        EXPECT_NEAR(std::fabs(at.x), k.at.x, 1e-4) << k.axis;
        EXPECT_NEAR(std::fabs(at.y), k.at.y, 1e-4) << k.axis;
        EXPECT_NEAR(at.z, k.at.z, 1e-4) << k.axis;
        EXPECT_NEAR(right.x, k.right.x, 1e-4) << k.axis;
        EXPECT_NEAR(std::fabs(right.y), k.right.y, 1e-4) << k.axis;
        EXPECT_NEAR(std::fabs(right.z), k.right.z, 1e-4) << k.axis;
        // The joint one unit ahead of the jaw hangs from it and swings with it.
        const xVec3 jaw = Pos(Joint(1)), tip = Pos(Joint(2));
        EXPECT_NEAR(jaw.y, 1.0f, 1e-5) << k.axis;
        EXPECT_NEAR(tip.x - jaw.x, at.x, 1e-4) << k.axis;
        EXPECT_NEAR(tip.y - jaw.y, at.y, 1e-4) << k.axis;
        EXPECT_NEAR(tip.z - jaw.z, at.z, 1e-4) << k.axis;
    }
}

TEST_F(zPlatformJawTest, JawboneAnimateOffEasesTheJawShutAndThenLeavesTheAnimationsPose) {
    Make(0);
    Talk();
    Frames(4);
    // The jaw must be visibly open first, or finding it shut later would prove nothing. At 18.75
    // degrees the component is about 0.32.
    ASSERT_GT(std::fabs(At(Joint(1)).y), 0.1f);
    zPlatformEventCB(nullptr, &plat_, Zozu::WmlTypeID("Jawbone Animate Off"), nullptr);
    EXPECT_EQ(plat_.jawFlapper->jawAnimState, zPlayerJawFlapper::JAW_ANIM_BLEND_OFF);
    // The event only starts the easing; the state reaches off within these 1.5 seconds.
    Frames(12);
    EXPECT_EQ(plat_.jawFlapper->jawAnimState, zPlayerJawFlapper::JAW_ANIM_OFF);
    ExpectJawStill("shut");
    // Talking again starts from shut.
    Talk();
    Frames(4);
    EXPECT_NEAR(std::fabs(At(Joint(1)).y), std::sin(18.75f * kPlatJawDeg), 1e-4);
}

TEST_F(zPlatformJawTest, AJawEventWithoutItsBonesOrWithBonesTheModelLacksLeavesThePoseAlone) {
    const struct {
        const char* what;
        bool params;
        int16_t jaw, last;
        const char* report;
    } cases[] = {
        {"no parameter", false, 0, 0, nullptr},
        {"jaw beyond the model", true, 3, 3, "jaw bones 3 to 3 are not among its model's 3"},
        {"last bone beyond the model", true, 1, 9, "jaw bones 1 to 9 are not among its model's 3"},
        {"negative jaw", true, -1, 2, "jaw bones -1 to 2 are not among its model's 3"},
    };
    for (const auto& c : cases) {
        Make(0);
        // Reports from earlier rows are dropped, so a match below belongs to this row. The model
        // has three joints, 0 to 2, which makes 3, 9 and -1 out of range.
        ClearCaptured();
        if (c.params) Talk(c.jaw, c.last);
        else zPlatformEventCB(nullptr, &plat_, kPlatJawAnimateOn, nullptr);
        Frames(4);
        // A rejected event still leaves a flapper on the platform, only not enabled.
        ASSERT_NE(plat_.jawFlapper, nullptr) << c.what;
        EXPECT_FALSE(plat_.jawFlapper->enabled) << c.what;
        if (c.report) {
            EXPECT_NE(Captured().find(c.report), std::string::npos) << c.what;
        }
        ExpectJawStill(c.what);
    }
}

TEST_F(zPlatformJawTest, StoppingAJawThatWasNeverSetUpLeavesItOffAndTheSharedTalkCounterRunning) {
    Make(0);
    zPlatformEventCB(nullptr, &plat_, kPlatJawAnimateOn, nullptr);
    // There is nothing to ease shut, so the state is off at once and does not pass through the
    // blend.
    zPlatformEventCB(nullptr, &plat_, Zozu::WmlTypeID("Jawbone Animate Off"), nullptr);
    ASSERT_NE(plat_.jawFlapper, nullptr);
    EXPECT_EQ(plat_.jawFlapper->jawAnimState, zPlayerJawFlapper::JAW_ANIM_OFF);
    zPlayerJawFlapper::timeCounter = 0.3f;
    // A flapper that is off must neither advance nor clear the time that others may be using.
    Frames(2);
    EXPECT_FLOAT_EQ(zPlayerJawFlapper::timeCounter, 0.3f);
}

// A period of 0 must lead to the same 18.75 degrees after four frames as the period of 0.5 used
// elsewhere.
TEST_F(zPlatformJawTest, ACycleOfNoLengthTalksAtHalfASecond) {
    Make(0);
    Talk(1, 2, 0.0f);
    Frames(4);
    EXPECT_NEAR(std::fabs(At(Joint(1)).y), std::sin(18.75f * kPlatJawDeg), 1e-4);
    EXPECT_NEAR(At(Joint(1)).z, std::cos(18.75f * kPlatJawDeg), 1e-4);
}

TEST_F(zPlatformJawTest, TheJawsEffectPlaysAtItsBoneOfTheModelWhileItTalksAndGoesBackWhenItStops) {
    FXSpawnTestPools pools;
    pools.Open(false);
    FXSpawnTestTemplate effect{0x0000000200000099};
    // The effect has to be registered before Talk names it by its id, and it is unregistered again
    // before the pools close.
    effect.Register();
    Make(0);
    Talk(1, 2, 0.5f, 0x0000000200000099, 2);
    const zPlayerJawFlapper* jaw = plat_.jawFlapper;
    ASSERT_NE(jaw, nullptr);
    ASSERT_NE(jaw->fxSpawn, nullptr);
    EXPECT_EQ(jaw->fxSpawn->mAsset, effect.Record());
    EXPECT_EQ(jaw->fxSpawn->mModel, &skin.model);
    EXPECT_EQ(jaw->fxSpawn->mAttachBone, 2);
    // Talking again gives the running point back before it takes another; a point given back plays
    // out at the next pool update and is freed at the one after.
    const auto settle = [] {
        zFXScriptSpawnPtMgr::UpdateAll(kPlatJawFrame);
        zFXScriptSpawnPtMgr::UpdateAll(kPlatJawFrame);
    };
    // The flapper stays the same object, so the pointer taken above remains good. After settling,
    // one point is lent out, not two.
    Talk(1, 2, 0.5f, 0x0000000200000099, 2);
    settle();
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 1);
    zPlatformEventCB(nullptr, &plat_, Zozu::WmlTypeID("Jawbone Animate Off"), nullptr);
    EXPECT_EQ(jaw->fxSpawn, nullptr);
    settle();
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 0);
    effect.Unregister();
    pools.Close();
}

// Without an animation on the model neither jaw event creates a flapper, so code that uses
// jawFlapper has to expect null.
TEST_F(zPlatformJawTest, APlatformWhoseModelHasNoAnimationGetsNoJaw) {
    Make(0, false);
    Talk();
    zPlatformEventCB(nullptr, &plat_, Zozu::WmlTypeID("Jawbone Animate Off"), nullptr);
    EXPECT_EQ(plat_.jawFlapper, nullptr);
}

} // namespace
