/*
 * Drives lights through events and the per-frame update and checks the colour, the flags and the
 * mask that reach the render node. Each light carries two separate states: kLightOnFlag, which a
 * toggle looks at, and kLightLit, which says that it really shines. Fades, colour changes, camera
 * distance and room visibility act on the second without always touching the first, and many tests
 * check the two apart. The recorded "fx light" lines show what was sent to the renderer and when.
 * The rest covers the limits: temporary lights, scene tables, attached objects and leaving a
 * scene.
 */
#include "Engine/Core/x/xLight.h"

#include "Engine/Game/zNPCGeneric.h"
#include "Engine/Schema/Light.h"
#include "tests/Engine/Core/x/LightTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace xLightTest {

using LightTestSupport::LightRecord;
using LightTestSupport::LightValues;
using testing::ElementsAre;
using testing::FloatNear;

constexpr uint64_t kLamp = 0x0000000200000A01;
constexpr uint64_t kOther = 0x0000000200000A02;
constexpr uint64_t kTimer = 0x0000000200000A03;

// The small tolerance allows for rounding in blended colours.
auto RGB(float r, float g, float b) { return ElementsAre(FloatNear(r, 1e-5f), FloatNear(g, 1e-5f), FloatNear(b, 1e-5f)); }

class xLightTest : public LightTestSupport::LightTest {};

TEST_F(xLightTest, OnWithATwoSecondFadeRisesLinearlyFromBlack) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {})}));
    xLightData& lamp = Data(kLamp);
    EXPECT_EQ(lamp.flags & kLightLit, 0u);
    // The light is switched on at once, but at black, so the first frame does not flash at full
    // colour. The last number of the line is alpha, which starts at 1.
    EXPECT_THAT(LightLines([] { Send(kLamp, xLightEnt::kEventOn, {2.0f}); }), ElementsAre("fx light 0x0000000200000A01 0 0 0 1"));
    EXPECT_EQ(lamp.ngLight->flags.lightMask, 1) << "on: the record's light mask";
    // One second of two is half of the record's colour 1, 0.5, 0.25.
    EXPECT_THAT(LightLines([] { xLightUpdateAll(1.0f); }), ElementsAre("fx light 0x0000000200000A01 0.5 0.25 0.125 1"));
    EXPECT_THAT(NodeRGB(lamp), RGB(0.5f, 0.25f, 0.125f));
    xLightUpdateAll(1.0f);
    EXPECT_THAT(NodeRGB(lamp), RGB(1.0f, 0.5f, 0.25f));
    EXPECT_EQ(lamp.transTimeLeft, 0.0f);
}

TEST_F(xLightTest, OffWithAFadeRunsToTransparentBlackThenSwitchesOffAndKeepsItsColour) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {.initiallyOn = 1})}));
    xLightData& lamp = Data(kLamp);
    Send(kLamp, xLightEnt::kEventOff, {1.0f});
    EXPECT_EQ(lamp.ngLight->flags.lightMask, 1) << "the fade is seen";
    // A fade-out lowers alpha along with the colour: after a quarter, 0.75 is left of each, and
    // blue 0.25 * 0.75 = 0.1875 is printed as 0.188.
    EXPECT_THAT(LightLines([] { xLightUpdateAll(0.25f); }), ElementsAre("fx light 0x0000000200000A01 0.75 0.375 0.188 0.75"));
    EXPECT_NE(lamp.flags & kLightOnFlag, 0u) << "until the end a toggle finds it on";
    // Completes the 1 s fade; only now are both flags and the mask cleared.
    xLightUpdateAll(0.75f);
    EXPECT_EQ(lamp.flags & (kLightLit | kLightOnFlag), 0u);
    EXPECT_EQ(lamp.ngLight->flags.lightMask, 0);
    // The colour from before the fade comes back, so a later "On" is not near black.
    EXPECT_THAT(NodeRGB(lamp), RGB(1.0f, 0.5f, 0.25f));
    Send(kLamp, xLightEnt::kEventOn, {0.0f});
    EXPECT_THAT(NodeRGB(lamp), RGB(1.0f, 0.5f, 0.25f));
    EXPECT_EQ(lamp.ngLight->flags.lightMask, 1);
}

TEST_F(xLightTest, AnOnDuringAFadeOutFadesUpToTheColourBeforeIt) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {.initiallyOn = 1})}));
    Send(kLamp, xLightEnt::kEventOff, {1.0f});
    // The node is now at a tenth of its colour. The new fade has to aim at the colour from before
    // the fade-out, or the light would stay nearly black.
    xLightUpdateAll(0.9f);
    Send(kLamp, xLightEnt::kEventOn, {1.0f});
    EXPECT_NE(Data(kLamp).flags & kLightOnFlag, 0u);
    xLightUpdateAll(1.0f);
    EXPECT_THAT(NodeRGB(Data(kLamp)), RGB(1.0f, 0.5f, 0.25f));
}

TEST_F(xLightTest, OffAndOnWithoutFadeComeBackWithTheSameColour) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {.initiallyOn = 1})}));
    xLightData& lamp = Data(kLamp);
    EXPECT_THAT(LightLines([] {
                    Send(kLamp, xLightEnt::kEventOff);
                    Send(kLamp, xLightEnt::kEventOn);
                }),
                ElementsAre());
    EXPECT_NE(lamp.flags & kLightLit, 0u);
    EXPECT_THAT(NodeRGB(lamp), RGB(1.0f, 0.5f, 0.25f));
}

TEST_F(xLightTest, BaseFlag0x200MakesOnOnlyLogical) {
    // Bit 0x200 is tested together with bit 1, as both are set in 0x201.
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {.flags = 0x201})}));
    xLightData& lamp = Data(kLamp);
    Send(kLamp, xLightEnt::kEventOn);
    EXPECT_EQ(lamp.flags & kLightLit, 0u);
    EXPECT_NE(lamp.flags & kLightOnFlag, 0u);
    // Toggle decides by the logical flag; going by the lit flag it would switch the light on here.
    Send(kLamp, xLightEnt::kEventToggle);
    EXPECT_EQ(lamp.flags & kLightOnFlag, 0u) << "the toggle found it on";
}

TEST_F(xLightTest, TheDistanceRuleBlacksOutBeyondTwelveAndRelightsBelowTen) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {.initiallyOn = 1, .lod = 10.0f})}));
    xLightData& lamp = Data(kLamp);
    struct Step {
        float distance;
        bool black;
    };
    // The order of the steps matters, since between the two limits the light keeps its last state:
    // 11 is lit when coming from near but black after 12.5, and 10.5 is still black. The gap keeps
    // a camera moving around one limit from making the light flicker.
    for (const Step& s : {Step{11.0f, false}, Step{12.5f, true}, Step{11.0f, true}, Step{10.5f, true}, Step{9.5f, false}, Step{11.5f, false}}) {
        SetCameraDistance(s.distance);
        xLightUpdateAll(1.0f / 60.0f);
        EXPECT_EQ((lamp.flags & kLightFar) != 0, s.black) << s.distance;
        if (s.black) EXPECT_THAT(NodeRGB(lamp), RGB(0.0f, 0.0f, 0.0f)) << s.distance;
        else EXPECT_THAT(NodeRGB(lamp), RGB(1.0f, 0.5f, 0.25f)) << s.distance;
    }
}

TEST_F(xLightTest, AFarLightFreezesItsFade) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {.lod = 10.0f})}));
    Send(kLamp, xLightEnt::kEventOn, {2.0f});
    SetCameraDistance(20.0f);
    xLightUpdateAll(1.0f);
    // A full second passed with no fade time used.
    EXPECT_FLOAT_EQ(Data(kLamp).transTimeLeft, 2.0f);
    SetCameraDistance(5.0f);
    xLightUpdateAll(1.0f);
    // Only the second spent near the light counts, so the 2 s fade is at its half.
    EXPECT_THAT(NodeRGB(Data(kLamp)), RGB(0.5f, 0.25f, 0.125f));
}

TEST_F(xLightTest, TheSeventeenthTemporaryLightIsRefused) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {.intensity = 2.0f, .initiallyOn = 1})}));
    // The temporary lights are made from the lamp's own record, so the lamp's data and theirs
    // share it.
    const auto* record = Light(kLamp)->data.tasset;
    std::vector<xLightData*> lent;
    for (int i = 0; i < 16; ++i) {
        lent.push_back(xLightCreateTempInternal(record, nullptr));
        ASSERT_NE(lent.back(), nullptr) << i;
    }
    EXPECT_EQ(xLightCreateTempInternal(record, nullptr), nullptr);
    // A temporary light's colour is the record's times its intensity.
    EXPECT_THAT(NodeRGB(*lent[3]), RGB(2.0f, 1.0f, 0.5f));
    // The same light is given back twice, then one that was never lent. Just the first call may
    // free a place; if the second counted too, the last request below would succeed.
    xLightDestroyTempInternal(lent[3]);
    xLightDestroyTempInternal(lent[3]);
    xLightDestroyTempInternal(&Data(kLamp));
    EXPECT_EQ(xLightCreateTempInternal(record, nullptr), lent[3]) << "one given back, one free, whatever else was returned";
    EXPECT_EQ(xLightCreateTempInternal(record, nullptr), nullptr);
}

TEST_F(xLightTest, EveryPathKeepsTheColourTimesTheIntensity) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {.intensity = 2.0f, .initiallyOn = 1})}));
    xLightData& lamp = Data(kLamp);
    EXPECT_THAT(NodeRGB(lamp), RGB(2.0f, 1.0f, 0.5f)) << "set-up";
    EXPECT_FLOAT_EQ(lamp.lightColor.r, 2.0f);
    // The event carries a plain colour and a time, and the intensity of 2 is applied on arrival:
    // 0.25 becomes 0.5 and 0.5 becomes 1.
    Send(kLamp, xLightEnt::kEventColorChange, {0.25f, 0.5f, 0.0f, 0.0f});
    EXPECT_THAT(NodeRGB(lamp), RGB(0.5f, 1.0f, 0.0f)) << "colour change";
    // Goes back to the record's colour, again times the intensity.
    Send(kLamp, xLightEnt::kEventReset);
    EXPECT_THAT(NodeRGB(lamp), RGB(2.0f, 1.0f, 0.5f)) << "reset";
}

TEST_F(xLightTest, AColourChangeWithTimeBlendsAndOneWithoutCancelsAFade) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {.initiallyOn = 1})}));
    xLightData& lamp = Data(kLamp);
    Send(kLamp, xLightEnt::kEventColorChange, {0.0f, 0.0f, 1.0f, 2.0f});
    xLightUpdateAll(1.0f);
    // Halfway from 1, 0.5, 0.25 to 0, 0, 1: blue is (0.25 + 1) / 2 = 0.625.
    EXPECT_THAT(NodeRGB(lamp), RGB(0.5f, 0.25f, 0.625f));
    Send(kLamp, xLightEnt::kEventOff, {2.0f});
    // A time of 0 sets the colour at once and must also drop the fade-out with its pending
    // switch-off.
    Send(kLamp, xLightEnt::kEventColorChange, {0.0f, 1.0f, 0.0f, 0.0f});
    EXPECT_EQ(lamp.transTimeLeft, 0.0f);
    // Longer than the 2 s fade, so a fade-out left running would have ended by now.
    xLightUpdateAll(5.0f);
    EXPECT_THAT(NodeRGB(lamp), RGB(0.0f, 1.0f, 0.0f));
    EXPECT_NE(lamp.flags & kLightLit, 0u) << "the cancelled fade-out never switches it off";
}

TEST_F(xLightTest, ASecondSetupKeepsTheLightsOneEntry) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {}), LightRecord(kOther, {})}));
    // Repeated set-up must find the entry the light already has instead of adding one.
    Light(kLamp)->Setup();
    Light(kLamp)->Setup();
    // Entered twice, the light would be advanced twice a frame.
    Send(kLamp, xLightEnt::kEventOn, {2.0f});
    xLightUpdateAll(1.0f);
    // An extra advance per frame would have finished the 2 s fade and given the full colour.
    EXPECT_THAT(NodeRGB(Data(kLamp)), RGB(0.5f, 0.25f, 0.125f));
    EXPECT_NE(Data(kOther).ngLight, Data(kLamp).ngLight);
    EXPECT_EQ(scene_.lightsPointSpot.size, 2) << "one node each in the primary scene";
}

TEST_F(xLightTest, ALightBeyondTheScenesCountIsRefused) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {})}));
    // A light the scene did not count when it made its tables.
    xLightEnt stray;
    // The scene was loaded with one light, so its tables have no place for a second. Set-up then
    // has to leave the stray without a node and with no flags, not write past the tables.
    stray.Init(Data(kLamp).tasset);
    stray.Setup();
    EXPECT_EQ(stray.data.ngLight, nullptr);
    EXPECT_EQ(stray.data.flags, 0u);
}

TEST_F(xLightTest, AStartLightEffectNamingAnotherKindOfObjectIsIgnored) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {.initiallyOn = 1}), Timer(kTimer, "1", "0")}));
    // The id belongs to a timer, so finding an object is not enough; its kind has to be checked
    // before it is used as an effect.
    StartEffect(kLamp, kTimer, true);
    // An id that no loaded record carries is ignored in the same way.
    StartEffect(kLamp, 0x0000000200000BAD, true);
    EXPECT_EQ(Data(kLamp).lightEffect, nullptr);
    EXPECT_FALSE(Data(kLamp).lightEffectRunning);
}

TEST_F(xLightTest, ALightFollowingAnNPCWithoutItsModelIsSkippedAlone) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {}), LightRecord(kOther, {})}));
    zNPCGeneric npc;
    Data(kLamp).attachedTo = &npc;
    Send(kLamp, xLightEnt::kEventOn, {2.0f});
    Send(kOther, xLightEnt::kEventOn, {2.0f});
    xLightUpdateAll(1.0f);
    // The update leaves this light out altogether, so even its fade stands still, but it must not
    // end the loop over the others.
    EXPECT_FLOAT_EQ(Data(kLamp).transTimeLeft, 2.0f) << "skipped";
    EXPECT_THAT(NodeRGB(Data(kOther)), RGB(0.5f, 0.25f, 0.125f)) << "the pass goes on";
    // The NPC is a local of this test, so the light must not keep pointing to it after the test
    // ends.
    Data(kLamp).attachedTo = nullptr;
}

TEST_F(xLightTest, ALightFollowingAnObjectWithoutAModelStaysWhereItIs) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {.x = 4.0f}), Timer(kTimer, "1", "0")}));
    // A timer has no model to follow. Unlike the NPC case, the light is still updated and just
    // keeps its position.
    Data(kLamp).attachedTo = Find<xBase>(kTimer);
    Send(kLamp, xLightEnt::kEventOn, {2.0f});
    xLightUpdateAll(1.0f);
    EXPECT_FLOAT_EQ(Data(kLamp).lightPos.x, 4.0f);
    EXPECT_THAT(NodeRGB(Data(kLamp)), RGB(0.5f, 0.25f, 0.125f)) << "its fade goes on";
    Data(kLamp).attachedTo = nullptr;
}

TEST_F(xLightTest, RoomVisibilitySwitchesOffKeepingTheLogicalOn) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {.initiallyOn = 1})}));
    xLightData& lamp = Data(kLamp);
    // Hiding clears the lit flag and leaves the logical one, which is how showing the room again
    // knows that the light should come back.
    xLightSetBSPVisible(&lamp, false);
    EXPECT_EQ(lamp.flags & kLightLit, 0u);
    EXPECT_NE(lamp.flags & kLightOnFlag, 0u);
    xLightSetBSPVisible(&lamp, true);
    EXPECT_NE(lamp.flags & kLightLit, 0u);
    Send(kLamp, xLightEnt::kEventOff);
    xLightSetBSPVisible(&lamp, true);
    EXPECT_EQ(lamp.flags & kLightLit, 0u) << "a light switched off stays off";
}

TEST_F(xLightTest, SceneExitTakesEveryNodeAwayAndANewSceneStartsWithFreeTemporaryLights) {
    ASSERT_TRUE(LoadLights({LightRecord(kLamp, {.initiallyOn = 1})}));
    const Zozu::LightAsset* record = Data(kLamp).tasset;
    xLightData* temp = xLightCreateTempInternal(record, nullptr);
    ASSERT_NE(temp, nullptr);
    xLightSceneExit();
    // The light object outlives the scene's nodes, so its pointer has to be cleared.
    EXPECT_EQ(Data(kLamp).ngLight, nullptr);
    EXPECT_EQ(xLightCreateTempInternal(record, nullptr), nullptr) << "outside a scene";
    // Giving a light back after the scene has ended must do no harm to the next scene's pool.
    xLightDestroyTempInternal(temp);
    xLightSceneSetup();
    // Getting the same light again shows that the pool starts from its first place, with nothing
    // still marked as lent.
    EXPECT_EQ(xLightCreateTempInternal(record, nullptr), temp);
}

} // namespace xLightTest
