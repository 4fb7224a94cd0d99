// The shrapnel row of the widget contract, and the spawn points fragments borrow for their trails.
#include "Engine/Game/zFXShrapnelWidget.h"

#include "Engine/Game/zFXScriptSpawnPtMgr.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zShrapnel.h"
#include "Platform/Physics/PhysicsBody.h"
#include "tests/Engine/Game/ShrapnelTestSupport.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"

namespace ShrapnelTest {

using namespace FX::Shrapnel;

// Throws shrapnel both directly and through spawn point widgets, with the spawn point pools open
// so that fragments can borrow points for their trails.
class zFXShrapnelWidgetTest : public ShrapnelSceneTest {
protected:
    void TearDown() override {
        // Fragments go first because they may still hold borrowed spawn points, which need their
        // pools open to be given back.
        zShrapnel_SceneExit();
        pools_.Close();
        ShrapnelSceneTest::TearDown();
    }
    bool LoadWithPools(const std::string& blobs) {
        // The definitions are loaded before the pools open, and a failed load leaves the pools
        // closed.
        if (!Load(blobs)) return false;
        pools_.Open(false);
        return true;
    }
    FXSpawnTestPools pools_;
};

TEST_F(zFXShrapnelWidgetTest, AWidgetWithoutStopTimeRunsAsLongAsItsShrapnelAndThrowsItAtItsFrameWhenItStarts) {
    Frag f;
    // The widget's stop time becomes the lifetime of 6; the delay of 0.5 is not added, or the
    // check below would see 6.5.
    f.lifetime = 6.0f;
    f.delay = 0.5f;
    ASSERT_TRUE(LoadWithPools(Definition(kShrapnel, {f, f, f})));
    Zozu::FXSpawn* record = FXSpawnTestRecord(0x5A30, 2);
    record->position[0] = 4.0f;
    record->position[1] = 2.0f;
    FXSpawnTestWidget(record, 0).Generator = kShrapnel;
    FXSpawnTestWidget(record, 1).Generator = kShrapnel;
    FXSpawnTestWidget(record, 1).Timing.Stop = 1.5f;
    // The second widget starts at 10 seconds, so the first update throws just the three fragments
    // of the first widget, not six.
    FXSpawnTestWidget(record, 1).Timing.Start = 10.0f;
    FX::zFXSpawn* spawn = pools_.Placed(record);
    spawn->Setup();
    EXPECT_FLOAT_EQ(FXSpawnTestWidget(record, 0).Timing.Stop.Get(), 6.0f) << "written back into the record";
    EXPECT_FLOAT_EQ(FXSpawnTestWidget(record, 1).Timing.Stop.Get(), 1.5f);
    spawn->Update(1.0f / 60.0f);
    ASSERT_EQ(zShrapnel_ActiveCount(), 3);
    for (zFrag* frag : Active()) {
        EXPECT_EQ(frag->owner, spawn);
        EXPECT_NEAR(frag->havokSimObj->position().x, 4.0f, 1e-5f);
        EXPECT_NEAR(frag->havokSimObj->position().y, 2.0f, 1e-5f);
    }
    EXPECT_EQ(spawn->mFxState[0], FX::eRunning);
    EXPECT_TRUE(spawn->IsFinished(0)) << "shrapnel is finished at once";
    spawn->Cleanup();
}

TEST_F(zFXShrapnelWidgetTest, AFragmentsTrailWaitsPausedForItsDelayAndGoesBackWhenTheFragmentIsFreed) {
    Frag f;
    f.delay = 0.25f;
    f.fxSpawn = 0x5A20;
    ASSERT_TRUE(LoadWithPools(Definition(kShrapnel, {f})));
    // The trail's template has to be registered under the id the fragment names before the throw,
    // because the point is borrowed as the fragment is made.
    FXSpawnTestTemplate trail(0x5A20);
    trail.Register();
    Throw(kShrapnel);
    zFrag* frag = Active().at(0);
    FX::zFXSpawn* point = frag->info.projectile.spawnPt;
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 1);
    EXPECT_EQ(point->mModel, frag->info.projectile.model);
    EXPECT_TRUE(point->mFlags & FX::kSpawnPaused);
    // Enough frames to get past the fragment's delay of 0.25, after which the trail is unpaused.
    for (int n = 0; n < 20; ++n) Frame();
    EXPECT_FALSE(point->mFlags & FX::kSpawnPaused) << "the trail runs once the fragment flies";
    const std::string out = FxTrace([] { zShrapnel_Reset(); });
    EXPECT_NE(out.find("fx pool return"), std::string::npos) << out;
    EXPECT_EQ(point->mModel, nullptr) << "the trail lets go of the destroyed model";
    // The first update ends the trail's effect and the second frees its slot, so one call would
    // still leave a point lent.
    zFXScriptSpawnPtMgr::UpdateAll(1.0f / 60.0f);
    zFXScriptSpawnPtMgr::UpdateAll(1.0f / 60.0f);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 0);
    trail.Unregister();
}

TEST_F(zFXShrapnelWidgetTest, ASceneChangeWithDelayedFragmentsAndTrailsLeavesTheWholePoolForTheNextScene) {
    Frag now, later;
    later.delay = 3.0f;
    now.fxSpawn = later.fxSpawn = 0x5A20;
    ASSERT_TRUE(LoadWithPools(Definition(kShrapnel, {now, later, later, now})));
    FXSpawnTestTemplate trail(0x5A20);
    trail.Register();
    Throw(kShrapnel);
    // Two throws of four fragments give the eight expected below. The four with a delay of 3 are
    // still waiting when the scene ends, so the exit meets both flying and waiting fragments.
    Throw(kShrapnel);
    for (int n = 0; n < 10; ++n) Frame();
    ASSERT_EQ(zShrapnel_ActiveCount(), 8);
    // The scene ends the way its exit orders it: fragments, then the borrowed points, then memory.
    zShrapnel_SceneExit();
    EXPECT_EQ(zShrapnel_FragAt(0), nullptr);
    zFXScriptSpawnPtMgr::SceneExit();
    // Both updates run after the exit to show that no fragment or body is still stepped from the
    // old scene.
    zShrapnel_Update(1.0f / 60.0f);
    xHavok_UpdateSimWorld(1.0f / 60.0f);
    pools_.Close();
    trail.Unregister();
    // The next scene.
    pools_.Open(false);
    ASSERT_TRUE(zShrapnel_SceneInit(globals.sceneCur));
    EXPECT_EQ(zShrapnel_FreeCount(), 128);
    EXPECT_EQ(zShrapnel_ActiveCount(), 0);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 0);
    // Allocating the full pool size proves that no fragment was lost in the change, beyond what
    // the counters say.
    for (int i = 0; i < kFragPoolSize; ++i) ASSERT_NE(zFrag_Alloc(false), nullptr) << i;
}

} // namespace ShrapnelTest
