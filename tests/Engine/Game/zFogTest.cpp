/*
 * Sends fogs their activation event, steps the blend with zFog_Update and compares the `fx fog`
 * trace lines, which hold red, green, blue, start, end and mode. SetUp loads three fog records and
 * clears the scene's fog state, so a case begins with no active fog. The active fog and a running
 * blend belong to the scene, not to one fog object, so the last two cases check that a new scene
 * drops both.
 */
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFog.h"
#include "Engine/Game/zScene.h"
#include "Platform/Host/Harness.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"
#include "tests/TraceLines.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kFogA = 0x10; // red, 10 to 100, linear
constexpr uint64_t kFogB = 0x11; // blue, 20 to 200, exponential
constexpr uint64_t kFogC = 0x12; // green, 0 to 50, none; its low byte set

// The color is one u32 with red in the top byte, so 0x0000FF00 is 0 0 255.
TestRecord FogRecord(uint64_t id, const char* color, const char* start, const char* end, int mode) {
    return {id, "Fog", 1, std::string("u32 ") + color + "\n  f32 " + start + " " + end + "\n  u32 " + std::to_string(mode), "", {}, ""};
}

class zFogTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        ASSERT_TRUE(LoadRecords({FogRecord(kFogA, "0xFF000000", "10", "100", 1), FogRecord(kFogB, "0x0000FF00", "20", "200", 2),
                                 FogRecord(kFogC, "0x00FF00FF", "0", "50", 0)}));
        // Without this, a fog left active by an earlier case would turn a first activation into a
        // blend.
        zFog_SceneInit();
    }
    static void Activate(uint64_t id, float seconds) {
        // The event's parameter is big-endian, and it lives only for this call.
        BE<float> time;
        time = seconds;
        zEntEvent(Find<xBase>(id), zFog::kEventActivateFog, reinterpret_cast<Zozu::EventAny*>(&time));
    }
    /// The `fx fog` lines that `run` prints.
    template <typename Run>
    std::vector<std::string> FogLines(Run run) {
        return TraceLinesOf(static_cast<uint64_t>(Host::Trace::Fx), "fx fog", run);
    }
    /// The scene fog after `run`: the last `fx fog` line.
    template <typename Run>
    std::string FogAfter(Run run) {
        // Only the last line counts here; a run that prints nothing gives an empty string, which
        // no expected line equals.
        const std::vector<std::string> lines = FogLines(run);
        return lines.empty() ? "" : lines.back();
    }
};

TEST_F(zFogTest, TheFirstActivationAppliesAtOnceWhateverItsTime) {
    EXPECT_EQ(FogAfter([] { Activate(kFogA, 5.0f); }), "fx fog 255 0 0 10 100 1");
    EXPECT_EQ(zFog_Active(), Find<zFog>(kFogA));
}

// After 1 of 2 seconds each value is halfway: red 255 to 0 is 127.5, told as 127, and start 10 to
// 20 is 15. The mode does not blend and is 2 from the first step.
TEST_F(zFogTest, ABlendRunsFromTheActiveFogToTheNewOneWithTheNewMode) {
    Activate(kFogA, 0.0f);
    EXPECT_EQ(FogLines([] { Activate(kFogB, 2.0f); }), std::vector<std::string>{}) << "a timed switch waits for the update";
    // Each frame's change is one line holding every value, never a half-updated one before it.
    EXPECT_EQ(FogLines([] { zFog_Update(1.0f); }), std::vector<std::string>{"fx fog 127 0 127 15 150 2"});
    // The total of 2.5 seconds passes the blend's 2, and the values stop at the new fog's.
    EXPECT_EQ(FogLines([] { zFog_Update(1.5f); }), std::vector<std::string>{"fx fog 0 0 255 20 200 2"});
    EXPECT_EQ(FogLines([] { zFog_Update(1.0f); }), std::vector<std::string>{}) << "the end stays applied, and is told once";
}

TEST_F(zFogTest, AThirdFogBlendsFromTheSecondsAuthoredSettingsNotTheBlend) {
    Activate(kFogA, 0.0f);
    Activate(kFogB, 2.0f);
    // Blending on from this midpoint would later give 63 127 63, not 0 127 127.
    zFog_Update(1.0f);
    Activate(kFogC, 2.0f);
    // Halfway from B (0, 0, 255, 20-200) to C (0, 255, 0, 0-50); C's low byte is not read.
    EXPECT_EQ(FogAfter([] { zFog_Update(1.0f); }), "fx fog 0 127 127 10 125 0");
}

TEST_F(zFogTest, TimeZeroOrNoParameterSwitchesAtOnce) {
    Activate(kFogA, 0.0f);
    EXPECT_EQ(FogAfter([] { Activate(kFogB, 0.0f); }), "fx fog 0 0 255 20 200 2");
    EXPECT_EQ(FogAfter([&] { zEntEvent(Find<xBase>(kFogC), zFog::kEventActivateFog, nullptr); }), "fx fog 0 255 0 0 50 0");
}

TEST_F(zFogTest, ASceneStartsWithoutAnActiveFog) {
    Activate(kFogA, 0.0f);
    Activate(kFogB, 2.0f);
    // The blend is still unfinished here, so a leftover would print at the update below.
    zFog_SceneInit();
    EXPECT_EQ(zFog_Active(), nullptr);
    EXPECT_EQ(FogLines([] { zFog_Update(1.0f); }), std::vector<std::string>{});
    EXPECT_EQ(FogAfter([] { Activate(kFogC, 3.0f); }), "fx fog 0 255 0 0 50 0");
}

TEST_F(zFogTest, ABlendEndsWithItsSceneAndTheNextTwoScenesStartWithoutAFog) {
    Activate(kFogA, 0.0f);
    Activate(kFogB, 2.0f);
    for (const uint32_t next : {zSceneIdOf("JU02"), zSceneIdOf("JU03")}) {
        // The second turn leaves a scene that had no fog itself.
        zSceneExit(0);
        zSceneOpen(next);
        EXPECT_EQ(zFog_Active(), nullptr) << next;
        EXPECT_EQ(FogLines([] { zFog_Update(1.0f); }), std::vector<std::string>{}) << next;
    }
}

} // namespace
