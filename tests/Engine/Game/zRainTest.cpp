/*
 * Drives the on-screen rain from its events to its visible result: a control over a record is
 * switched on, off or killed and hands its look and fade rates to one shared rain state, and each
 * scene update then moves the amount, the viewports' streak counts and the splash effects. That
 * state and the viewports are global, so the fixtures reset them around each test. Tests send an
 * event first and run updates after it, but a kill and a look without a fade show at once. One
 * fixture loads its controls from record text instead of building them in place.
 */
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXScriptSpawnPtMgr.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zRain.h"
#include "Engine/Game/zRainControl.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Host/Harness.h"
#include "tests/Engine/Game/SceneObjectTestSupport.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "tests/TraceLines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace zRainTest {

using namespace Rain::Local;

constexpr uint64_t kSplashId = 0x5A;

/// A rain control over a record held here: streaks that neither move nor age out unless a test says so.
struct Control {
    // Init keeps the address of the record, so a field changed after construction still counts at
    // the next "on" event, and several tests rely on this. A copy of a Control would go on reading
    // the first one's record.
    explicit Control(float intensity = 1.0f, float fadeIn = 0.0f, float fadeOut = 0.0f) {
        std::memset(&record, 0, sizeof record);
        record.base.id = 0x4A;
        record.base.baseType = Rain::zRainControl::kTypeIndex;
        record.intensity = intensity;
        record.fadeIn = fadeIn;
        record.fadeOut = fadeOut;
        Direction(0.0f, -1.0f, 0.0f);
        record.ScreenEffect.life = 100.0f;
        record.ScreenEffect.length = 10.0f;
        record.ScreenEffect.width = 4.0f;
        record.ScreenEffect.color.r = 1.0f;
        record.ScreenEffect.color.g = 0.5f;
        record.ScreenEffect.color.b = 0.25f;
        record.ScreenEffect.color.a = 1.0f;
        control.Init(&record);
    }
    void Direction(float x, float y, float z) {
        record.direction[0] = x;
        record.direction[1] = y;
        record.direction[2] = z;
    }
    void Send(unsigned int event) { control.eventFunc(nullptr, &control, event, nullptr); }

    Zozu::RainControl record;
    Rain::zRainControl control;
};

class zRainTest : public testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < kViewportCount; ++i) saved_[i] = zViewportNS::viewports[i];
        savedCount_ = zViewportNS::splitscreenCount;
        Viewports(1);
        Rain::OnSceneEnter();
    }
    void TearDown() override {
        // The exit gives borrowed splashes back while the pools are still open; entering again
        // puts the shared rain state back to its start for the next test.
        Rain::OnSceneExit();
        Rain::OnSceneEnter();
        pools_.Close();
        for (int i = 0; i < kViewportCount; ++i) zViewportNS::viewports[i] = saved_[i];
        zViewportNS::splitscreenCount = savedCount_;
    }

    /// `count` active viewports of 640 × 480 pixels, each looking down the world's z axis, upright.
    static void Viewports(int count) {
        zViewportNS::splitscreenCount = count;
        for (int i = 0; i < kViewportCount; ++i) {
            zViewport& v = zViewportNS::viewports[i];
            v.isActive = i < count;
            v.viewport3D.rect = {0, 0, 640, 480};
            v.viewport3D.cameraMat.MakeIdentity();
        }
    }
    static void Run(float seconds, int frames) {
        for (int i = 0; i < frames; ++i) Rain::OnSceneUpdate(seconds / static_cast<float>(frames));
    }
    /// The `fx rain` lines that `run` prints.
    template <typename Body>
    static std::vector<std::string> RainLines(Body run) {
        return TraceLinesOf(static_cast<uint64_t>(Host::Trace::Fx), "fx rain", run);
    }

    FXSpawnTestPools pools_;
    zViewport saved_[kViewportCount];
    int savedCount_ = 0;
};

struct ShareCase {
    int viewports;
    float intensity;
    uint32_t each;
};

TEST_F(zRainTest, AFullAmountSharesTheStreaksOutOverTheViewportsAndNeverOverrunsABlock) {
    // An intensity above 1 asks for more than a block holds: each viewport keeps its 256 / n.
    for (const ShareCase& c : {ShareCase{1, 1.0f, 256}, ShareCase{2, 1.0f, 128}, ShareCase{4, 1.0f, 64}, ShareCase{1, 3.0f, 256}, ShareCase{2, 3.0f, 128},
                               ShareCase{4, 0.5f, 32}}) {
        Rain::OnSceneEnter();
        Viewports(c.viewports);
        // A fade-in of 0.001 seconds means a rate of 1000 a second, so a single update reaches the
        // full intensity, 3.0 included. Other tests use the same value to skip the fade, even with
        // an update of 1/60 second.
        Control control(c.intensity, 0.001f);
        control.Send(Rain::zRainControl::kEventOn);
        Rain::OnSceneUpdate(1.0f);
        // With n viewports the count is 256 / n times the intensity, held at 256 / n: four at 0.5
        // give 64 × 0.5 = 32, and two at 3.0 stay at 128.
        for (int v = 0; v < kViewportCount; ++v)
            EXPECT_EQ(sNumScreenLines[v], v < c.viewports ? c.each : 0u) << c.viewports << " viewports, intensity " << c.intensity << ", viewport " << v;
    }
}

TEST_F(zRainTest, TheTraceTellsEachChangeOfAViewportsCount) {
    Viewports(2);
    Control control(1.0f, 0.001f);
    control.Send(Rain::zRainControl::kEventOn);
    EXPECT_EQ(RainLines([] { Rain::OnSceneUpdate(1.0f / 60.0f); }),
              (std::vector<std::string>{"fx rain viewport=0 streaks=128", "fx rain viewport=1 streaks=128"}));
    EXPECT_EQ(RainLines([] { Rain::OnSceneUpdate(1.0f / 60.0f); }), std::vector<std::string>{}) << "unchanged counts are not told";
    EXPECT_EQ(RainLines([&] { control.Send(Rain::zRainControl::kEventKill); }),
              (std::vector<std::string>{"fx rain viewport=0 streaks=0", "fx rain viewport=1 streaks=0"}));
}

TEST_F(zRainTest, AFadeInOfTwoSecondsReachesTheFullAmountAfterTwoSeconds) {
    Control control(1.0f, 2.0f);
    control.Send(Rain::zRainControl::kEventOn);
    Run(1.0f, 60);
    // The rate is 1 / 2 = 0.5 a second, so one second gives 0.5 and half of 256. The tolerances
    // allow for rounding in sixty float additions, which may leave the count one off.
    EXPECT_NEAR(sCurrentAmount, 0.5f, 1e-4f);
    EXPECT_NEAR(sNumScreenLines[0], 128u, 1u);
    // 59 more frames make 119 of 120, still short of the full amount. The two frames after that go
    // past the end, so they show the amount being held and not merely arriving.
    Run(1.0f - 1.0f / 60.0f, 59);
    EXPECT_LT(sCurrentAmount, 1.0f);
    Run(2.0f / 60.0f, 2);
    EXPECT_EQ(sCurrentAmount, 1.0f) << "the amount stops at the intensity";
    EXPECT_EQ(sNumScreenLines[0], 256u);
}

TEST_F(zRainTest, OffThinsTheStreaksOutOverTheFadeOutAndKillStopsAtOnce) {
    Control control(1.0f, 0.001f, 4.0f);
    control.Send(Rain::zRainControl::kEventOn);
    Rain::OnSceneUpdate(1.0f);
    control.Send(Rain::zRainControl::kEventOff);
    // The rate is 1 / 4 a second, so each half-second step takes off 0.125. These fractions are
    // exact in binary, which lets the test compare exactly: half the streaks after two seconds,
    // none after four.
    Run(2.0f, 4);
    EXPECT_EQ(sNumScreenLines[0], 128u);
    Run(2.0f, 4);
    EXPECT_EQ(sCurrentAmount, 0.0f);
    EXPECT_EQ(sNumScreenLines[0], 0u) << "no streak stays on the screen once the rain is gone";

    control.Send(Rain::zRainControl::kEventOn);
    Rain::OnSceneUpdate(1.0f);
    ASSERT_EQ(sNumScreenLines[0], 256u);
    control.Send(Rain::zRainControl::kEventKill);
    EXPECT_FALSE(sEnabled);
    EXPECT_EQ(sCurrentAmount, 0.0f);
    EXPECT_EQ(sNumScreenLines[0], 0u);
    Rain::OnSceneUpdate(1.0f / 60.0f);
    EXPECT_EQ(sNumScreenLines[0], 0u);
}

TEST_F(zRainTest, ANewControlBlendsTheDirectionAtItsFadeInRateUnlessItsFadeInIsNoneOrOneSecond) {
    Control first(1.0f, 0.001f);
    first.Send(Rain::zRainControl::kEventOn);
    Rain::OnSceneUpdate(1.0f);
    Control second(1.0f, 2.0f);
    second.Direction(3.0f, 0.0f, 0.0f);
    second.Send(Rain::zRainControl::kEventOn);
    EXPECT_EQ(sInfo.mDir.y, -1.0f) << "the look waits for the update";
    Rain::OnSceneUpdate(1.0f);
    // At 0.5 a second the blend is halfway after one second. The parts are mixed linearly and not
    // normalised again, so halfway from (0, -1, 0) to (1, 0, 0) is (0.5, -0.5, 0), shorter than 1.
    // The record's 3.0 was brought to length 1 beforehand.
    EXPECT_NEAR(sInfo.mDir.x, 0.5f, 1e-6f);
    EXPECT_NEAR(sInfo.mDir.y, -0.5f, 1e-6f);
    Rain::OnSceneUpdate(1.0f);
    EXPECT_EQ(sInfo.mDir.x, 1.0f);
    EXPECT_EQ(sInfo.mDir.y, 0.0f);

    for (float fadeIn : {0.0f, 1.0f}) {
        Control now(1.0f, fadeIn);
        now.Direction(0.0f, 0.0f, -2.0f);
        now.Send(Rain::zRainControl::kEventOn);
        EXPECT_EQ(sInfo.mDir.z, -1.0f) << "fadeIn " << fadeIn << " switches at once";
        EXPECT_EQ(sTransitionAmount, 1.0f);
        // The slow control takes over again to move the direction off (0, 0, -1); otherwise the
        // next pass would find the value this one left and prove nothing.
        second.Send(Rain::zRainControl::kEventOn);
        Rain::OnSceneUpdate(1.0f);
    }
}

TEST_F(zRainTest, SetupNormalisesTheDirectionHalvesTheWidthAndTakesTheColourAsBytes) {
    Control control;
    control.Direction(0.0f, 0.0f, 0.0f);
    control.record.ScreenEffect.color.r = 2.0f; // held to 1
    control.Send(Rain::zRainControl::kEventOn);
    EXPECT_EQ(sInfo.mDir.x, 0.0f);
    EXPECT_EQ(sInfo.mDir.y, -0.5f) << "a direction too short to normalise falls down and away";
    EXPECT_EQ(sInfo.mDir.z, -0.5f);
    EXPECT_EQ(sInfo.mWidth, 2.0f);
    EXPECT_EQ(sInfo.mColor.r, 255);
    // Colours are multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and becomes 127, 0.25
    // gives 63.75 and becomes 63.
    EXPECT_EQ(sInfo.mColor.g, 127);
    EXPECT_EQ(sInfo.mColor.b, 63);
    EXPECT_EQ(sInfo.mColor.a, 255);
    // The record's fades are both 0, for which 1 / fade has no value; the rates become 1 instead.
    EXPECT_EQ(sFadeInRate, 1.0f);
    EXPECT_EQ(sFadeOutRate, 1.0f);
}

TEST_F(zRainTest, StreaksFallAlongTheCamerasViewOfTheDirectionAndLeavingOnesAreReplaced) {
    Control control(1.0f, 0.001f);
    control.record.ScreenEffect.speed = 0.5f;
    control.Send(Rain::zRainControl::kEventOn);
    Rain::OnSceneUpdate(1.0f / 60.0f);
    EXPECT_EQ(sScreenDirection[0][0], 0.0f);
    EXPECT_EQ(sScreenDirection[0][1], 1.0f) << "down the world is down the screen";
    ASSERT_EQ(sNumScreenLines[0], 256u);
    // The streaks are placed by hand. Most rest at y 0.1, well inside the screen; the first is a
    // near one in the middle, and the second sits just above the bottom edge, so that it alone
    // leaves during the step of 0.1 seconds.
    for (Rain::ScreenLine& line : sScreenLines) line = {0.5f, 0.1f, 0.0f, 0.0f};
    sScreenLines[0] = {0.5f, 0.5f, 1.0f, 0.0f};
    sScreenLines[1] = {0.5f, 0.999f, 0.0f, 0.0f};
    Rain::OnSceneUpdate(0.1f);
    // Near streaks (s 1) fall at the full speed: 0.5 × 0.1 down.
    EXPECT_FLOAT_EQ(sScreenLines[0].y, 0.55f);
    EXPECT_EQ(sScreenLines[0].x, 0.5f);
    EXPECT_EQ(sNumScreenLines[0], 255u) << "the streak past the bottom went, the last took its slot";
    // With the speed at 0 no streak can leave in the next update, so the count of 256 shows the
    // refill alone. The update that lost the streak ended at 255: its place is filled one update
    // later.
    sInfo.mSpeed = 0.0f;
    Rain::OnSceneUpdate(1.0f / 60.0f);
    EXPECT_EQ(sNumScreenLines[0], 256u) << "a new streak took its place";
}

TEST_F(zRainTest, AViewportWithoutWidthDrawsNoStreaksAndNoViewportNone) {
    Viewports(2);
    zViewportNS::viewports[1].viewport3D.rect.w = 0;
    Control control(1.0f, 0.001f);
    control.Send(Rain::zRainControl::kEventOn);
    Rain::OnSceneUpdate(1.0f);
    // A viewport without width still counts in the split, so the first keeps its 128 and is not
    // given all 256.
    EXPECT_EQ(sNumScreenLines[0], 128u);
    EXPECT_EQ(sNumScreenLines[1], 0u);
    // With no viewport there is no n to divide 256 by; the update still has to run and bring both
    // counts to 0.
    Viewports(0);
    Rain::OnSceneUpdate(1.0f / 60.0f);
    EXPECT_EQ(sNumScreenLines[0], 0u);
    EXPECT_EQ(sNumScreenLines[1], 0u);
}

// Adds open effect pools, a registered splash template and a camera for each viewport. The global
// viewports point to these cameras until the base teardown puts the saved viewports back, which
// happens before the cameras are destroyed.
class zRainSplashTest : public zRainTest {
protected:
    void SetUp() override {
        zRainTest::SetUp();
        pools_.Open();
        splash_.Register();
        for (int i = 0; i < kViewportCount; ++i) zViewportNS::viewports[i].zcam = &cameras_[i];
        Look(0, {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 1.0f});
    }
    void TearDown() override {
        // The rain has to give its splashes back before their template is unregistered, so the
        // exit runs here already and not only in the base teardown.
        Rain::OnSceneExit();
        splash_.Unregister();
        zRainTest::TearDown();
    }
    /// Camera k stands at `pos` and looks along `at`.
    void Look(int k, xVec3 pos, xVec3 at) {
        xMat4x3& m = cameras_[k].camGroup.mat;
        m.at = at;
        m.pos = pos;
    }

    FXSpawnTestTemplate splash_{kSplashId};
    zCam cameras_[kViewportCount];
};

TEST_F(zRainSplashTest, TheSplashStandsFiveAlongTheCamerasAtAxisAndNeverBelowIt) {
    Control control(1.0f, 0.001f);
    control.record.SplashFX = kSplashId;
    control.Send(Rain::zRainControl::kEventOn);
    EXPECT_EQ(sSpawnResource, splash_.get());
    Rain::OnSceneUpdate(1.0f / 60.0f);
    ASSERT_NE(sSpawnPt[0], nullptr);
    EXPECT_EQ(sSpawnPt[1], nullptr);
    // Five along the axis from (1, 2, 3) gives z 3 + 5 = 8. Looking straight down, the same step
    // would give y 2 - 5 = -3, which is held at the camera's 2.
    xVec3 at = sSpawnPt[0]->mBaseTransform.pos;
    EXPECT_EQ(at.x, 1.0f);
    EXPECT_EQ(at.y, 2.0f);
    EXPECT_EQ(at.z, 8.0f);
    EXPECT_NE(sSpawnPt[0]->mFlags & FX::kSpawnOverridden, 0u);

    // Looking straight down, the splash stays at the camera's height.
    Look(0, {1.0f, 2.0f, 3.0f}, {0.0f, -1.0f, 0.0f});
    Rain::OnSceneUpdate(1.0f / 60.0f);
    at = sSpawnPt[0]->mBaseTransform.pos;
    EXPECT_EQ(at.x, 1.0f);
    EXPECT_EQ(at.y, 2.0f);
    EXPECT_EQ(at.z, 3.0f);
    EXPECT_EQ(sSpawnPt[0]->mBaseTransform.at.y, -1.0f) << "turned as the camera is";
}

TEST_F(zRainSplashTest, EachViewportBorrowsASplashThatGoesBackWhenTheRainIsGoneOrTheViewportGoesAway) {
    Viewports(2);
    Control control(1.0f, 0.001f, 0.5f);
    control.record.SplashFX = kSplashId;
    control.Send(Rain::zRainControl::kEventOn);
    Rain::OnSceneUpdate(1.0f);
    EXPECT_NE(sSpawnPt[0], nullptr);
    EXPECT_NE(sSpawnPt[1], nullptr);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 2);
    Viewports(1);
    Rain::OnSceneUpdate(1.0f / 60.0f);
    EXPECT_EQ(sSpawnPt[1], nullptr);
    control.Send(Rain::zRainControl::kEventOff);
    // A fade-out of 0.5 seconds means a rate of 2 a second: this step leaves an amount of 0.5, the
    // next reaches 0, and only then does the splash go back.
    Rain::OnSceneUpdate(0.25f);
    EXPECT_NE(sSpawnPt[0], nullptr) << "the splash plays on while rain is left";
    Rain::OnSceneUpdate(0.25f);
    EXPECT_EQ(sSpawnPt[0], nullptr);
}

TEST_F(zRainSplashTest, ANewSetupAndTheSceneExitGiveTheSplashesBack) {
    Control control(1.0f, 0.001f);
    control.record.SplashFX = kSplashId;
    control.Send(Rain::zRainControl::kEventOn);
    Rain::OnSceneUpdate(1.0f / 60.0f);
    ASSERT_NE(sSpawnPt[0], nullptr);
    // This record names no splash, its id being 0 from the constructor, and the "on" event alone
    // gives the borrowed one back, before an update runs.
    Control plain(1.0f, 0.001f);
    plain.Send(Rain::zRainControl::kEventOn);
    EXPECT_EQ(sSpawnPt[0], nullptr);
    EXPECT_EQ(sSpawnResource, nullptr);
    Rain::OnSceneUpdate(1.0f / 60.0f);
    EXPECT_EQ(sSpawnPt[0], nullptr) << "no splash without a resource";
    control.Send(Rain::zRainControl::kEventOn);
    Rain::OnSceneUpdate(1.0f / 60.0f);
    ASSERT_NE(sSpawnPt[0], nullptr);
    Rain::OnSceneExit();
    EXPECT_EQ(sSpawnPt[0], nullptr);
    EXPECT_EQ(sSpawnResource, nullptr);
}

// Rain controls made from their records by the level's loading road.
class zRainControlLoadTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        xMemInitAllocList();
        Rain::OnSceneEnter();
    }
    void TearDown() override {
        Rain::OnSceneExit();
        Rain::OnSceneEnter();
        SceneObjectTest::TearDown();
    }
    /// A rain control record of `fields` after its header: intensity, fades, direction, splash, look.
    static std::string Record(const char* id, const std::string& fields) {
        return std::string("blob ") + id + " RainControl\n  u64 " + id + "\n  type RainControl\n  u16 0 0x0001\n" + fields;
    }
    static constexpr const char* kFull = "  f32 0.5 2.0 0.0\n  f32 0.0 -1.0 0.0\n  u64 0\n  f32 1.0 1.0 10.0 2.0\n  f32 1.0 1.0 1.0 1.0\n  u64 0\n";
};

TEST_F(zRainControlLoadTest, ALoadedControlDrivesTheRainAndARecordCutShortMakesNone) {
    // The second record ends after its intensity and fades. It has to be refused without stopping
    // the first, which comes from the same scene text.
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" + Record("0x4A", kFull) + Record("0x4B", "  f32 0.5 2.0 0.0\n")));
    EXPECT_EQ(zSceneFindObject(0x4B), nullptr) << "a record cut short is refused";
    xBase* object = zSceneFindObject(0x4A);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->baseType, Rain::zRainControl::kTypeIndex);
    EXPECT_EQ(object->linkArray, nullptr);
    zEntEvent(object, Rain::zRainControl::kEventOn, nullptr);
    EXPECT_TRUE(sEnabled);
    EXPECT_EQ(sIntensity, 0.5f);
    EXPECT_EQ(sFadeInRate, 0.5f);
    // A reload while raining applies the record again.
    sIntensity = 0.0f;
    // `sIntensity` was zeroed by hand, so finding 0.5 again proves that the record was applied
    // anew. The same trick after "off" finds 0, because the reload acts only while the control is
    // switched on.
    zEntEvent(object, kEventDebugReset, nullptr);
    EXPECT_EQ(sIntensity, 0.5f);
    zEntEvent(object, Rain::zRainControl::kEventOff, nullptr);
    EXPECT_FALSE(sEnabled);
    sIntensity = 0.0f;
    zEntEvent(object, kEventDebugReset, nullptr);
    EXPECT_EQ(sIntensity, 0.0f) << "a reload of a switched-off control changes nothing";
}

TEST_F(zRainSplashTest, ASplashThePoolTookBackIsNeitherMovedNorGivenBackButBorrowedAnew) {
    Control control(1.0f, 0.001f);
    control.record.SplashFX = kSplashId;
    control.Send(Rain::zRainControl::kEventOn);
    Rain::OnSceneUpdate(1.0f / 60.0f);
    ASSERT_NE(sSpawnPt[0], nullptr);
    // A scene reset frees every lent slot; another borrower takes the one the rain held.
    zFXScriptSpawnPtMgr::Reset();
    // The rain's old pointer may now lead to this borrower's effect, so a pointer that is not null
    // proves nothing. The generation of a slot tells whether a loan is still the same one.
    FX::zFXSpawn* other = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("other");
    ASSERT_NE(other, nullptr);
    other->mBaseTransform.pos = {9.0f, 9.0f, 9.0f};
    Rain::OnSceneUpdate(1.0f / 60.0f);
    EXPECT_EQ(other->mBaseTransform.pos.x, 9.0f) << "the other borrower's effect stays where it was put";
    EXPECT_TRUE(zFXScriptSpawnPtMgr::IsCurrent(other, other->mGeneration));
    ASSERT_NE(sSpawnPt[0], nullptr);
    EXPECT_NE(sSpawnPt[0], other);
    control.Send(Rain::zRainControl::kEventKill);
    Rain::OnSceneUpdate(1.0f / 60.0f);
    EXPECT_EQ(sSpawnPt[0], nullptr);
    EXPECT_TRUE(zFXScriptSpawnPtMgr::IsCurrent(other, other->mGeneration)) << "killing the rain gives back only its own";
}

} // namespace zRainTest
