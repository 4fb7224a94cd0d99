// A light played by a placed spawn point, both made from records as a level loads them: the widget
// borrows a temporary light from the light record while it runs, keeps it on its frame, and gives it
// back when it is stopped.
#include "Engine/Game/zFXSpawn.h"

#include "Engine/Core/x/xLight.h"
#include "tests/Engine/Core/x/LightTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace fx_light_widget_test {

using LightTestSupport::LightRecord;

constexpr uint64_t kWidgetLight = 0xEC1;

// A spawn point at (1, 2, 3) playing the light one unit above itself from its start until stopped.
const char* const kLightWidgetSpawn = R"(blob 0xEC0 FXSpawn
  u64 0xEC0
  type FXSpawn
  u16 0 1
  u8 1 0 0 0
  f32 1.0 2.0 3.0
  f32 0.0 0.0 0.0
  f32 -1.0
  u32 0
  f32 0.0 0.0
  u8 0 0 0 0
  f32 1.0
  pad 4
  u64 0
  f32 0.0
  u8 0 0 0 0
  u32 1
  ptr widgets
  label widgets
  u64 0xEC1
  f32 0.0 1.0 0.0
  f32 0.0 0.0 0.0
  u8 0 0 0 0
  f32 0.0 0.0 0.0 0.0 1.0
  u8 0 0 0 0
  ptr sound
  u32 0
  pad 4
  label sound
  u8 0
  align 4
)";

class zFXLightWidgetTest : public LightTestSupport::LightTest {};

TEST_F(zFXLightWidgetTest, AWidgetBorrowsATemporaryLightWhileItRunsAndGivesItBack) {
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" + Describe(LightRecord(kWidgetLight, {.intensity = 2.0f})) + kLightWidgetSpawn));
    xLightSceneSetup();
    FX::zFXSpawn::SceneInit();
    FX::zFXSpawn* spawn = FX::zFXSpawn::Find(0xEC0);
    ASSERT_NE(spawn, nullptr);
    spawn->Setup();
    spawn->Update(0.1f);
    auto* light = static_cast<xLightData*>(*static_cast<xLightData**>(spawn->WidgetElement(0)));
    ASSERT_NE(light, nullptr);
    EXPECT_NE(light->flags & kLightLit, 0u) << "switched on although its record starts it off";
    EXPECT_FLOAT_EQ(light->lightPos.x, 1.0f);
    EXPECT_FLOAT_EQ(light->lightPos.y, 3.0f);
    EXPECT_FLOAT_EQ(light->lightPos.z, 3.0f);
    EXPECT_FLOAT_EQ(light->lightColor.r, 2.0f) << "the record's colour times its intensity";
    EXPECT_EQ(scene_.lightsPointSpot.size, 1);
    spawn->StopAllFX(true);
    EXPECT_EQ(*static_cast<xLightData**>(spawn->WidgetElement(0)), nullptr);
    EXPECT_EQ(light->flags, 0u);
    EXPECT_EQ(scene_.lightsPointSpot.size, 0);
}

} // namespace fx_light_widget_test
