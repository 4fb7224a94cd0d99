// Rumble effects and emitters made from their records as a loaded scene makes them.
#include "Engine/Core/x/xRumbleEmitter.h"
#include "tests/Source/Engine/World/RenderResourceTestSupport.h"

#include <gtest/gtest.h>

namespace {

class xRumbleCreateTest : public RenderResourceTest {
protected:
    // The callbacks go back after the base set-up, so that Activate runs the create code whose
    // results the tests read from the returned objects.
    void SetUp() override {
        RenderResourceTest::SetUp();
        savedCreates.Restore(); // the game's create callbacks as well as the engine's
    }
};

// Blob 0x10 is the effect, and emitters 0x11 and 0x12 name it by id. The other two emitters cannot
// be made: 0x13 names 0x99, which no blob here has, and 0x15 names 0x14, which exists but is a
// RawBlob.
constexpr char kRumbleBlobs[] = R"(blob 0x10 Rumble
  u64 0x10
  type Rumble
  u16 0 0x0001
  f32 2.0 0.6
  u32 9
  u8 5 3 1 2
  f32 0.5 0.25
  f32 0.1 0.2 0.3
  u8 0
  pad 3
  u32 0 0
blob 0x11 Rumble_Spherical_Emitter
  u64 0x11
  type Rumble_Spherical_Emitter
  u16 0 0x0001
  u64 0x10
  f32 10.0
  f32 1.0 2.0 3.0
  u8 0 1 0 0
  u32 0 0
  pad 4
blob 0x12 Rumble_Box_Emitter
  u64 0x12
  type Rumble_Box_Emitter
  u16 0 0x0001
  u64 0x10
  f32 0.0 0.0 0.0
  f32 1.0 1.0 1.0
  u8 0
  pad 3
  u32 0 0
  pad 4
blob 0x13 Rumble_Box_Emitter
  u64 0x13
  type Rumble_Box_Emitter
  u16 0 0x0001
  u64 0x99
  f32 0.0 0.0 0.0
  f32 1.0 1.0 1.0
  u8 0
  pad 3
  u32 0 0
  pad 4
blob 0x14 RawBlob
  u32 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
blob 0x15 Rumble_Spherical_Emitter
  u64 0x15
  type Rumble_Spherical_Emitter
  u16 0 0x0001
  u64 0x14
  f32 10.0
  f32 1.0 2.0 3.0
  u8 0 1 0 0
  u32 0 0
  pad 4
)";

TEST_F(xRumbleCreateTest, EffectsAndEmittersTakeTheirRecordsAndTheEffectTheyName) {
    ASSERT_TRUE(Register(kRumbleBlobs));
    auto* effect = static_cast<xRumble::effect*>(Activate(0x10));
    ASSERT_NE(effect, nullptr);
    // Held by reference because its address is compared below: each emitter must point at this
    // very asset, not at an equal copy.
    const xRumble::effectAsset& fx = *effect->pEffectAsset;
    EXPECT_EQ(fx.time.Get(), 2.0f);
    EXPECT_EQ(fx.intensity.Get(), 0.6f);
    EXPECT_EQ(fx.id.Get(), 9u);
    // The four single bytes 5 3 1 2 of the record are read in this order: priority, type,
    // rumbleInPause, focusType.
    EXPECT_EQ(fx.priority, 5);
    EXPECT_EQ(fx.type, xRumble::kRumbleFadeOut);
    EXPECT_EQ(fx.rumbleInPause, 1);
    EXPECT_EQ(fx.focusType, 2);
    EXPECT_EQ(fx.param1.Get(), 0.5f);
    EXPECT_EQ(fx.param2.Get(), 0.25f);
    EXPECT_EQ(fx.shakeRotationalMagnitude.Get(), 0.3f);
    // The record brings 0x0001 and creation adds 0x0004, which makes 0x0005.
    EXPECT_EQ(effect->baseFlags, 0x0005) << "the record's flags and initialised";
    EXPECT_EQ(effect->eventFunc, &xRumble::EventCB);

    auto* sphere = static_cast<xRumble::sphericalEmitter*>(Activate(0x11));
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->pEffectAsset, &fx);
    // Derived at creation from the record's radius: 10 * 10 = 100.
    EXPECT_EQ(sphere->radiusSqrd, 100.0f);
    EXPECT_EQ(sphere->pAsset->fallOff, 1);
    EXPECT_EQ(sphere->pAsset->position[2].Get(), 3.0f);
    auto* box = static_cast<xRumble::boxEmitter*>(Activate(0x12));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->pEffectAsset, &fx);
    EXPECT_EQ(box->pAsset->max_Corner[1].Get(), 1.0f);
}

TEST_F(xRumbleCreateTest, AnEmitterWhoseEffectIsNoRumbleRecordIsRefused) {
    ASSERT_TRUE(Register(kRumbleBlobs));
    // Drops what registering logged, so the messages found below come from the two activations.
    ClearCaptured();
    EXPECT_EQ(Activate(0x13), nullptr) << "no blob 0x99";
    EXPECT_EQ(Activate(0x15), nullptr) << "blob 0x14 is no rumble effect";
    // The message carries the id the emitter asked for, which tells an absent blob (0x99) from one
    // of the wrong type (0x14) only by looking that id up.
    EXPECT_NE(Captured().find("Rumble_Box_Emitter names no rumble effect 0x0000000000000099"), std::string::npos) << Captured();
    EXPECT_NE(Captured().find("Rumble_Spherical_Emitter names no rumble effect 0x0000000000000014"), std::string::npos) << Captured();
}

} // namespace
