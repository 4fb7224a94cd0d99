/*
 * Runs flicker and strobe effects on lamps and checks the colour that reaches each lamp's render
 * node. A test loads the lamp together with its effect record, feeds the random draws where they
 * matter, and then advances time with the update of all lights. The state of a running effect
 * lives in the lamp's own data, while the effect's record stays as loaded. Draws are taken in a
 * fixed order, so the order of a feed is part of what is tested.
 */
#include "Engine/Core/x/xLightEffect.h"

#include "Engine/Schema/Light.h"
#include "tests/Engine/Core/x/LightTestSupport.h"
#include "tests/Engine/Core/x/RandFeed.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace xLightEffectTest {

using LightTestSupport::FlickerRecord;
using LightTestSupport::LightRecord;
using LightTestSupport::StrobeRecord;
using testing::ElementsAre;
using testing::FloatNear;

// The speed test makes more lamps by adding 0x10 and 0x20 to the lamp's id, so those values must
// stay clear of the effect ids.
constexpr uint64_t kLamp = 0x0000000200000B01;
constexpr uint64_t kFlicker = 0x0000000200000B02;
constexpr uint64_t kStrobe = 0x0000000200000B03;

// Draws as fractions of the full 32-bit range: 0x80000000 / 2^32 = 0.5 and 0x40000000 / 2^32 =
// 0.25.
constexpr uint32_t kHalf = 0x80000000u;
constexpr uint32_t kQuarter = 0x40000000u;

auto RGB(float r, float g, float b) { return ElementsAre(FloatNear(r, 1e-5f), FloatNear(g, 1e-5f), FloatNear(b, 1e-5f)); }

class xLightEffectTest : public LightTestSupport::LightTest {
protected:
    static void StopEffect(bool restore) {
        // The event reads its parameters as raw bytes, and the first one says whether the starting
        // colour is put back.
        uint8_t params[4] = {static_cast<uint8_t>(restore ? 1 : 0), 0, 0, 0};
        zEntEvent(Find<xBase>(kLamp), xLightEnt::kEventStopLightEffect, reinterpret_cast<Zozu::EventAny*>(params));
    }
};

TEST_F(xLightEffectTest, AFlickerJumpsEveryIntervalToADimmingOfItsColour) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {.initiallyOn = 1, .effect = kFlicker}), FlickerRecord(kFlicker, 0.5f, 0.1f, 0.0f, 0.0f, 0)}));
    xLightData& lamp = Data(kLamp);
    EXPECT_TRUE(lamp.lightEffectRunning);
    // The interval's draw, then red, green and blue.
    Feed({0, kHalf, kQuarter, 0});
    xLightUpdateAll(0.05f);
    // Each channel is dimmed by depth times its own draw: red 1 - 0.5 * 0.5 = 0.75, green 0.5 * (1
    // - 0.5 * 0.25) = 0.4375, and blue keeps 0.25 because its draw is 0.
    EXPECT_THAT(NodeRGB(lamp), RGB(0.75f, 0.5f * 0.875f, 0.25f));
    // The update that makes the jump sets the full interval and takes none of its own 0.05 from
    // it, so two more updates are needed before the next jump.
    EXPECT_FLOAT_EQ(lamp.flickerData.time, 0.1f);
    Feed({0, 0, 0, 0});
    xLightUpdateAll(0.05f);
    EXPECT_THAT(NodeRGB(lamp), RGB(0.75f, 0.5f * 0.875f, 0.25f)) << "halfway through the interval";
    xLightUpdateAll(0.05f);
    EXPECT_THAT(NodeRGB(lamp), RGB(1.0f, 0.5f, 0.25f)) << "the dimming is of the colour the flicker started from";
}

TEST_F(xLightEffectTest, OneFactorForAllChannelsWithFlag1) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {.initiallyOn = 1, .effect = kFlicker}), FlickerRecord(kFlicker, 0.5f, 0.1f, 0.0f, 0.0f, 1)}));
    // Two draws are enough here: one for the interval and one shared factor, 1 - 0.5 * 0.5 = 0.75,
    // for all three channels.
    Feed({0, kHalf});
    xLightUpdateAll(0.05f);
    EXPECT_THAT(NodeRGB(Data(kLamp)), RGB(0.75f, 0.375f, 0.1875f));
}

TEST_F(xLightEffectTest, AFlickerBlendsOverTheIntervalWhenItIsShorterThanTheBlend) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {.initiallyOn = 1, .effect = kFlicker}), FlickerRecord(kFlicker, 0.5f, 0.2f, 0.0f, 1.0f, 0)}));
    Feed({0, kHalf, kHalf, kHalf});
    xLightUpdateAll(0.05f);
    // The record asks for a blend of 1.0 but the interval is 0.2, so the blend is cut to 0.2. The
    // update that starts it also advances it, leaving 0.2 - 0.05 = 0.15.
    EXPECT_FLOAT_EQ(Data(kLamp).totalTransTime, 0.2f);
    EXPECT_FLOAT_EQ(Data(kLamp).transTimeLeft, 0.15f);
}

TEST_F(xLightEffectTest, TheEffectSpeedDividesTheFrameTime) {
    const uint64_t lamps[] = {kLamp, kLamp + 0x10, kLamp + 0x20};
    const float speeds[] = {1.0f, 2.0f, 0.0f};
    std::vector<TestRecord> records{FlickerRecord(kFlicker, 0.5f, 1.0f, 0.0f, 0.0f, 0)};
    for (int i = 0; i < 3; ++i) records.push_back(LightRecord(lamps[i], {.initiallyOn = 1, .effect = kFlicker, .speed = speeds[i]}));
    ASSERT_TRUE(LoadLights(records));
    // The first update sets the interval of 1.0, and the second is the first to count it down.
    xLightUpdateAll(0.5f);
    xLightUpdateAll(0.5f);
    for (int i = 0; i < 3; ++i) {
        // Speed 1 (and 0, taken as 1) has used half the interval; speed 2 a quarter.
        EXPECT_FLOAT_EQ(Data(lamps[i]).flickerData.time, speeds[i] == 2.0f ? 0.75f : 0.5f) << speeds[i];
        Send(lamps[i], xLightEnt::kEventSetLightEffectSpeed, {2.0f});
    }
    // All three lamps now run at speed 2, so each loses 0.5 / 2 = 0.25 from what it had left.
    xLightUpdateAll(0.5f);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Data(lamps[i]).flickerData.time, speeds[i] == 2.0f ? 0.5f : 0.25f) << speeds[i];
}

TEST_F(xLightEffectTest, AStrobeFadesDownFirstAndRepeatsEveryThreeSeconds) {
    // The fades take 0.5 s each and the holds 1.0 s each, which makes a cycle of 3 s or 24 steps
    // of 0.125 s. Low is held from step 4 to 12 and high from step 16 to 24.
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {.initiallyOn = 1, .effect = kStrobe}), StrobeRecord(kStrobe, 0.2f, 0.25f, 0.5f, 0.5f, 1.0f, 1.0f)}));
    xLightData& lamp = Data(kLamp);
    // Element 0 is the colour before any update, so red[n] is the colour after n steps.
    std::vector<float> red{lamp.ngLight->data.color.data.x};
    for (int step = 1; step <= 60; ++step) {
        xLightUpdateAll(0.125f);
        red.push_back(lamp.ngLight->data.color.data.x);
    }
    EXPECT_LT(red[1], 1.0f) << "down first";
    for (int step : {4, 8, 11, 28, 32, 35}) EXPECT_NEAR(red[step], 0.2f, 1e-5f) << "low at " << step * 0.125f;
    for (int step : {16, 20, 23, 40, 44, 47}) EXPECT_NEAR(red[step], 1.0f, 1e-5f) << "high at " << step * 0.125f;
    for (int step = 3; step + 24 < static_cast<int>(red.size()); ++step) EXPECT_NEAR(red[step], red[step + 24], 1e-4f) << step * 0.125f;
    EXPECT_NE(lamp.flags & kLightLit, 0u) << "the low colour never switches the light off";
    EXPECT_FLOAT_EQ(Find<xLightEffectStrobe>(kStrobe)->asset->minColor[3].Get(), 0.25f) << "the record is not written";
}

TEST_F(xLightEffectTest, StoppingWithRestorePutsBackTheColourTheEffectStartedFrom) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {.intensity = 2.0f, .initiallyOn = 1, .effect = kStrobe}),
                            StrobeRecord(kStrobe, 0.2f, 1.0f, 0.5f, 0.5f, 1.0f, 1.0f)}));
    xLightData& lamp = Data(kLamp);
    // Two updates of 0.25 s complete the 0.5 s fade down, which leaves the low colour 0.2 * 2 =
    // 0.4.
    xLightUpdateAll(0.25f);
    xLightUpdateAll(0.25f);
    // The low colour is a record colour: it takes the intensity once.
    EXPECT_THAT(NodeRGB(lamp), RGB(0.4f, 0.4f, 0.4f));
    StopEffect(false);
    xLightUpdateAll(2.0f);
    EXPECT_THAT(NodeRGB(lamp), RGB(0.4f, 0.4f, 0.4f)) << "stopped where it was";
    // Id 0 starts the effect the lamp already has. Without a restart the colour kept from the
    // first start stays, otherwise the restore below would bring back 0.4.
    StartEffect(kLamp, 0, false);
    EXPECT_TRUE(lamp.lightEffectRunning);
    StopEffect(true);
    // Applying the intensity a second time would give a red of 4.
    EXPECT_THAT(NodeRGB(lamp), RGB(2.0f, 1.0f, 0.5f)) << "the kept colour already carries the intensity";
}

TEST_F(xLightEffectTest, StartingAnotherEffectRestartsFromTheLightsColour) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {.initiallyOn = 1, .effect = kStrobe}), StrobeRecord(kStrobe, 0.2f, 1.0f, 0.5f, 0.5f, 1.0f, 1.0f),
                            FlickerRecord(kFlicker, 0.5f, 0.1f, 0.0f, 0.0f, 0)}));
    xLightData& lamp = Data(kLamp);
    // Takes the strobe to its low colour, so the flicker's starting colour can be told from the
    // lamp's record colour.
    xLightUpdateAll(0.5f);
    StartEffect(kLamp, kFlicker, false);
    EXPECT_EQ(lamp.lightEffect, Find<xLightEffectBase>(kFlicker));
    EXPECT_FLOAT_EQ(lamp.flickerData.initialColor.r, 0.2f) << "a new effect always restarts";
    EXPECT_EQ(lamp.flickerData.time, 0.0f);
}

} // namespace xLightEffectTest
