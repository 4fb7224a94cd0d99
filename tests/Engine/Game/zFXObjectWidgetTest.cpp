// An object system played by a placed spawn point, all made from records as a level loads them: the
// widget finds its system, resolves its curves once, registers an instance, throws its burst and
// finishes when the last object has died.
#include "Engine/Game/zFXObjectSystem.h"

#include "Engine/Game/zFXObjectSystemInstance.h"
#include "Engine/Game/zFXObjects.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGradientCurve.h"
#include "Engine/Game/zViewport.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "tests/Source/Engine/World/RenderResourceTestSupport.h"

#include <gtest/gtest.h>

#include <string>

// Named, not anonymous: the unity build would merge anonymous namespaces and their using-declarations.
namespace fx_object_widget_test {

using FX::Objects::zFXObjectSystem;

// A linear curve falling from 1 to 0.
const char* const kObjWidgetCurve = R"(blob 0x600 GradientCurve
  u64 0x600
  type GradientCurve
  u16 0 1
  f32 1.0 0.0
  u8 0 0 0 0
  u32 0 0 0 0
  pad 4
)";

// A burst of two objects thrown along +y, living one second, their speed from 0 to 4 along the
// curve 0x600; no model.
const char* const kObjWidgetSystem = R"(blob 0xE91 FXObjectSystem
  u64 0xE91
  type FXObjectSystem
  u16 0 1
  f32 0.0 1.0 0.0
  u8 0 1 0 0
  f32 2.0 1.0 0.0
  pad 4
  pad 64
  u64 0x600
  f32 0.0 4.0 0.0
  pad 4
  pad 296
  f32 -1.0
  u32 0
  pad 8
  u32 0
  pad 92
  u8 0
  pad 15
)";

// A spawn point playing the system once from its start, until it finishes by itself.
const char* const kObjWidgetSpawn = R"(blob 0xE90 FXSpawn
  u64 0xE90
  type FXSpawn
  u16 0 1
  u8 1 0 0 0
  f32 0.0 0.0 0.0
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
  u64 0xE91
  f32 0.0 0.0 0.0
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

class zFXObjectWidgetTest : public RenderResourceTest {
protected:
    void SetUp() override {
        RenderResourceTest::SetUp();
        savedCreates.Restore(); // the game's create callbacks as well as the engine's
        pools_.Open();
        ASSERT_TRUE(FX::Objects::SceneEnter());
        savedMode_ = gGameMode;
        gGameMode = eGameMode_Game;
        savedView_ = zViewportNS::viewports[0];
        zViewportNS::viewports[0].zcam = &camera_;
        zViewportNS::viewports[0].isActive = true;
    }
    void TearDown() override {
        zViewportNS::viewports[0] = savedView_;
        gGameMode = savedMode_;
        FX::Objects::SceneExit();
        pools_.Close();
        RenderResourceTest::TearDown();
    }

    FXSpawnTestPools pools_;
    zCam camera_;
    zViewport savedView_;
    eGameMode savedMode_ = eGameMode_Boot;
};

TEST_F(zFXObjectWidgetTest, ASpawnPointPlaysItsObjectSystemsBurstAndFinishesWhenTheObjectsHaveDied) {
    ASSERT_TRUE(Register(std::string(kObjWidgetCurve) + kObjWidgetSystem + kObjWidgetSpawn));
    Activate(0x600);
    Activate(0xE91);
    Activate(0xE90);
    zFXObjectSystem* system = zFXObjectSystem::Find(0xE91);
    FX::zFXSpawn* spawn = FX::zFXSpawn::Find(0xE90);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(spawn, nullptr);
    EXPECT_FALSE(system->isInitialized);
    spawn->Setup();
    EXPECT_TRUE(system->isInitialized) << "the first set-up resolves the curves";
    EXPECT_EQ(system->speedCurve, GradientCurve::zGradientCurve::Find(0x600));
    EXPECT_EQ(system->mYawCurve, nullptr);
    EXPECT_EQ(spawn->mNumEmittersThatStop, 1u) << "a burst without a stop time ends by itself";
    spawn->Update(0.25f);
    EXPECT_EQ(spawn->mFxState[0], FX::eFinishing) << "a burst goes straight to finishing";
    FX::Objects::Update(0.25f);
    ASSERT_EQ(FX::Objects::LiveObjects(), 2);
    // Age 0.25 reads table entry trunc(511 x 0.25) = 127, sampled at 127/512: 1 - 127/512.
    EXPECT_FLOAT_EQ(FX::Objects::Local::sObjectPool[0]->loc.y, 0.25f * 4.0f * (1.0f - 127.0f / 512.0f));
    for (int frame = 0; frame < 3; ++frame) {
        spawn->Update(0.25f);
        FX::Objects::Update(0.25f);
    }
    EXPECT_EQ(FX::Objects::LiveObjects(), 0) << "one second: both died";
    spawn->Update(0.25f);
    FX::Objects::Update(0.25f);
    spawn->Update(0.25f);
    EXPECT_EQ(spawn->mFxState[0], FX::eStopped);
    spawn->Update(0.25f);
    EXPECT_FALSE(spawn->IsRunning()) << "its only widget has finished: the soft stop at the end has played out";
    spawn->ClearOnSceneExit();
}

} // namespace fx_object_widget_test
