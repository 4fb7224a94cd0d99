/*
 * Exercises a fixed pool of ribbons together with the asset-driven ribbon entity and the effect
 * widget that borrow from it. The fixture brings the pool to a known empty state and enters a
 * scene, because ribbons hold links into scene memory that must be dropped before that memory
 * goes. Tests lend ribbons, put joints on them, step them by 1/60 second and then look at which
 * ribbon the pool hands out next. The second fixture builds a ribbon record in memory and turns it
 * into an entity whose configuration its borrowed ribbons use.
 */
#include "Engine/Game/zFXRibbonPool.h"

#include "Engine/Core/x/xMat.h"
#include "Engine/Game/zFXRibbonWidget.h"
#include "Engine/Game/zRibbon.h"
#include "Engine/Schema/SceneEffects.h"
#include "tests/Engine/Core/x/RibbonTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace {

class zFXRibbonPoolTest : public RibbonSceneTest {
protected:
    // The scene exit after the init clears whatever an earlier test left in the pool, since the
    // pool outlives a single fixture. Entering the scene comes last and is asserted, so a test
    // body does not run on a ribbon system that failed to start.
    void SetUp() override {
        RibbonSceneTest::SetUp();
        zFXRibbonPoolInit();
        zFXRibbonPool_SceneExit();
        ASSERT_TRUE(xFXRibbon::scene_enter());
    }
    void TearDown() override {
        // The ribbons let go of the scene before the base fixture tears it down; the other order
        // would leave them linked to a scene that is gone.
        zFXRibbonPool_SceneExit();
        RibbonSceneTest::TearDown();
    }
    // Null maps to -1, which is no valid number, so a refused loan shows up as a failed comparison
    // instead of a null dereference.
    static int Number(const xFXRibbon* r) { return r ? r->number : -1; }
    /// Joints on `frames` frames into the ribbon.
    void Trail(xFXRibbon* r, int frames) {
        for (int i = 0; i < frames; ++i) Frame(*r);
    }
};

TEST_F(zFXRibbonPoolTest, EveryRibbonStartsWithTheDefaultConfiguration) {
    for (int i : {0, 127}) {
        const xFXRibbon::config_type* cfg = zFXRibbonPoolAt(i).cfg;
        ASSERT_NE(cfg, nullptr);
        EXPECT_EQ(cfg->scale, 1.0f);
        EXPECT_EQ(cfg->life_time, 1.0f);
        EXPECT_EQ(cfg->pivot, 0.5f);
        EXPECT_EQ(cfg->flags, 0);
        ASSERT_EQ(cfg->curve_size, 2);
        for (int n = 0; n < 2; ++n) {
            EXPECT_EQ(cfg->curve[n].time, static_cast<float>(n));
            EXPECT_EQ(cfg->curve[n].scale, 1.0f);
            // The AND of the four channels is 255 only if all eight bits are set in each of them;
            // a single 254 would give 254.
            EXPECT_EQ(cfg->curve[n].color.r & cfg->curve[n].color.g & cfg->curve[n].color.b & cfg->curve[n].color.a, 255);
        }
    }
    EXPECT_NE(zFXRibbonPoolAt(0).cfg, zFXRibbonPoolAt(1).cfg) << "each ribbon has a configuration of its own";
}

TEST_F(zFXRibbonPoolTest, ThePoolLendsTheLowestFreeRibbonAndTakesItBack) {
    xFXRibbon* a = zFXRibbonPoolNew();
    xFXRibbon* b = zFXRibbonPoolNew();
    EXPECT_EQ(Number(a), 0);
    EXPECT_EQ(Number(b), 1);
    // The delete takes its argument by reference and nulls it. Ribbon 1 stays lent, so the last
    // get below must return 0 again and not 2.
    zFXRibbonPoolDelete(a);
    EXPECT_EQ(a, nullptr);
    xFXRibbon* none = nullptr;
    zFXRibbonPoolDelete(none);
    EXPECT_EQ(Number(zFXRibbonPoolNew()), 0);
}

TEST_F(zFXRibbonPoolTest, WithAllLentAReleasedRibbonStillFadingIsHandedOutAgainCleared) {
    xFXRibbon* lent[kFXRibbonPoolSize];
    // The assignment inside the assertion both stores the loan and checks it, so the array is
    // known to be full of valid ribbons before the extra get is expected to fail.
    for (auto& r : lent) ASSERT_NE(r = zFXRibbonPoolNew(), nullptr);
    EXPECT_EQ(zFXRibbonPoolNew(), nullptr);
    // A second pointer is kept because the delete nulls lent[40], and the reclaimed ribbon has to
    // be compared with the old address.
    xFXRibbon* fading = lent[40];
    Trail(fading, 6);
    fading->StartFade();
    zFXRibbonPoolDelete(lent[40]);
    xFXRibbon* again = zFXRibbonPoolNew();
    EXPECT_EQ(again, fading);
    EXPECT_EQ(again->joint_count(), 0u);
    EXPECT_EQ(again->act, nullptr);
}

TEST_F(zFXRibbonPoolTest, OfTwoFadingRibbonsTheOneWhoseNewestJointHasLeastLifeLeftGoesFirst) {
    xFXRibbon* lent[kFXRibbonPoolSize];
    for (auto& r : lent) r = zFXRibbonPoolNew();
    // Ribbon 9 gets its joints first and then ages 20 steps of 1/60, a third of its default life
    // of 1 second, while ribbon 3 gets fresh joints. Ribbon 3 has the lower number and is also
    // released first, so neither number nor release order can explain ribbon 9 being reclaimed
    // first.
    xFXRibbon* older = lent[9];
    xFXRibbon* newer = lent[3];
    Trail(older, 2);
    for (int i = 0; i < 20; ++i) {
        older->update(1.0f / 60.0f);
        Globals::updateFrameNumber = ++frame_;
    }
    Trail(newer, 2);
    zFXRibbonPoolDelete(lent[3]);
    zFXRibbonPoolDelete(lent[9]);
    EXPECT_EQ(zFXRibbonPoolNew(), older);
    EXPECT_EQ(zFXRibbonPoolNew(), newer);
}

TEST_F(zFXRibbonPoolTest, AtSceneExitNotAtResetEveryRibbonDropsItsLinksIntoTheScene) {
    xFXRibbon* r = zFXRibbonPoolNew();
    // This configuration lives on the stack, so the ribbon must stop pointing at it before the
    // test returns; the scene exit below does that.
    xFXRibbon::config_type borrowed{};
    xFXRibbon::load_default_config(borrowed);
    r->set_config(&borrowed);
    Trail(r, 2);
    zFXRibbonPool_SceneReset();
    EXPECT_NE(r->act, nullptr) << "a reset keeps the scene";
    // The reset does give the ribbon back to the pool, although its activity is still attached.
    EXPECT_FALSE(zFXRibbonPoolInUse(0));
    zFXRibbonPool_SceneExit();
    EXPECT_EQ(r->act, nullptr);
    EXPECT_EQ(r->entity, nullptr);
    EXPECT_NE(r->cfg, &borrowed) << "back on its own configuration";
    ASSERT_TRUE(xFXRibbon::scene_enter());
    EXPECT_EQ(xFXRibbon::activities_used(), 0u);
    EXPECT_EQ(Number(zFXRibbonPoolNew()), 0) << "the pool is whole again";
}

TEST_F(zFXRibbonPoolTest, LiveRibbonsAcrossASceneChangeLeaveThePoolWholeForTheNextScene) {
    // Forty ribbons are more than the 32 activities that can be in use at once, so the scene ends
    // with some ribbons lacking one.
    xFXRibbon* lent[40];
    for (auto& r : lent) r = zFXRibbonPoolNew();
    for (int f = 0; f < 6; ++f) {
        for (xFXRibbon* r : lent) r->insert({static_cast<float>(f), 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        xFXRibbon::update_all(1.0f / 60.0f);
        Globals::updateFrameNumber = ++frame_;
    }
    lent[3]->StartFade();
    EXPECT_EQ(xFXRibbon::activities_used(), 32u);
    // The scene ends: its memory level goes, a new scene's comes.
    zFXRibbonPool_SceneExit();
    // An update between the exit and the next scene must find no ribbon still linked to the old
    // memory level, which is popped right after.
    xFXRibbon::update_all(1.0f / 60.0f);
    xMemPopBase(level_);
    level_ = xMemPushBase();
    ASSERT_TRUE(xFXRibbon::scene_enter());
    EXPECT_EQ(xFXRibbon::joint_alloc().free_count(), 128u);
    for (int i = 0; i < kFXRibbonPoolSize; ++i) {
        EXPECT_EQ(zFXRibbonPoolAt(i).act, nullptr) << i;
        EXPECT_FALSE(zFXRibbonPoolInUse(i)) << i;
    }
    xFXRibbon* again[kFXRibbonPoolSize];
    // Getting the numbers in order from 0 up proves that no ribbon stayed lent or fading across
    // the change.
    for (int i = 0; i < kFXRibbonPoolSize; ++i) EXPECT_EQ(Number(again[i] = zFXRibbonPoolNew()), i);
    for (xFXRibbon* r : again) r->insert({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(xFXRibbon::activities_used(), 32u);
    xFXRibbon::update_all(1.0f / 60.0f);
}

/// A ribbon record: `nodes` curve nodes right behind it.
struct RibbonRecordBlock {
    Zozu::Ribbon record;
    // Room for three nodes of 12 bytes: a big-endian float time at offset 0, four colour bytes at
    // 4 and a big-endian float scale at 8. Make must not be asked for more than three.
    unsigned char nodes[3 * 12];
};

class zRibbonTest : public zFXRibbonPoolTest {
protected:
    zRibbon* Make(uint32_t nodes, float u = 0.0f, float v = 0.0f, bool autoNorm = false) {
        std::memset(&block_, 0, sizeof(block_));
        block_.record.base.id = 0x0000000200000F10ull;
        block_.record.life = 2.0f;
        block_.record.size = 0.5f;
        block_.record.autoCalcNorm = autoNorm ? 1 : 0;
        block_.record.uvAnimU = u;
        block_.record.uvAnimV = v;
        block_.record.curveNodes.count = nodes;
        block_.record.curveNodes.data.Set(block_.nodes);
        // Values depend on the index so that a mixed-up node shows: node 2 gets time 0.5 * 2 = 1,
        // colour bytes of 200 and scale 1 + 2 = 3.
        for (uint32_t i = 0; i < nodes; ++i) {
            *reinterpret_cast<BE<float>*>(block_.nodes + 12 * i) = 0.5f * static_cast<float>(i);
            std::memset(block_.nodes + 12 * i + 4, static_cast<int>(100 * i), 4);
            *reinterpret_cast<BE<float>*>(block_.nodes + 12 * i + 8) = 1.0f + static_cast<float>(i);
        }
        entity_ = new (&storage_) zRibbon();
        entity_->init(&block_.record);
        return entity_;
    }
    void TearDown() override {
        // The entity was built by placement new in storage_, so its destructor has to be called by
        // hand, and before the pool and scene it may use are torn down.
        if (entity_) entity_->~zRibbon();
        zFXRibbonPoolTest::TearDown();
    }
    RibbonRecordBlock block_{};
    alignas(zRibbon) unsigned char storage_[sizeof(zRibbon)];
    zRibbon* entity_ = nullptr;
};

TEST_F(zRibbonTest, TheAssetBecomesAConfigurationWithContinuousTextureAndItsOwnCurve) {
    const zRibbon* r = Make(3);
    EXPECT_EQ(r->config.scale, 0.5f);
    EXPECT_EQ(r->config.life_time, 2.0f);
    EXPECT_EQ(r->config.pivot, 0.5f);
    EXPECT_EQ(r->config.flags, xFXRibbon::kFlagContinuousU);
    ASSERT_EQ(r->config.curve_size, 3);
    EXPECT_EQ(r->config.curve[2].time, 1.0f);
    EXPECT_EQ(r->config.curve[2].color.g, 200);
    EXPECT_EQ(r->config.curve[2].scale, 3.0f);
    // A nonzero U speed alone is enough to add the scroll flag.
    EXPECT_EQ(Make(0, 0.25f, 0.0f)->config.flags, xFXRibbon::kFlagContinuousU | xFXRibbon::kFlagScrollUV);
    EXPECT_EQ(entity_->config.mUVanim.x, 0.25f);
    ASSERT_EQ(entity_->config.curve_size, 1) << "no nodes: one white node of scale 1";
    EXPECT_EQ(entity_->config.curve[0].color.a, 255);
    EXPECT_EQ(entity_->config.curve[0].scale, 1.0f);
}

TEST_F(zRibbonTest, AStoppedWidgetFadesOutOverAboutASecondAndARestartedOneIsFreshAndOpaque) {
    zRibbon* system = Make(2);
    FX::Ribbons::SystemInstance widget(system);
    // Stopping a widget that has not emitted yet must work without a ribbon.
    widget.SetRunning(false);
    EXPECT_FALSE(widget.IsRunning());
    widget.SetRunning(true);
    for (int i = 0; i < 10; ++i) {
        widget.mBaseTransform.transform.pos = {static_cast<float>(i), 0.0f, 0.0f};
        widget.emit();
        ASSERT_NE(widget.mRibbon, nullptr);
        widget.mRibbon->update(1.0f / 60.0f);
        Globals::updateFrameNumber = ++frame_;
    }
    EXPECT_TRUE(widget.IsRunning());
    EXPECT_EQ(widget.mRibbon->cfg, &system->config);
    widget.SetRunning(false);
    int frames = 0;
    // The widget counts as running while its ribbon fades. The limit of 200 ends the loop if the
    // fade does not finish.
    while (widget.IsRunning() && frames < 200) {
        widget.mRibbon->update(1.0f / 60.0f);
        ++frames;
    }
    // One second is 60 steps of 1/60; two more are allowed for rounding and for the step that
    // notices the end.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 62);
    widget.SetRunning(true);
    widget.emit();
    EXPECT_EQ(widget.mRibbon->alphaModifier, 1.0f);
    EXPECT_EQ(widget.mRibbon->joint_count(), 1u);
    widget.UnregisterSelf();
    EXPECT_EQ(widget.mRibbon, nullptr);
    EXPECT_FALSE(zFXRibbonPoolInUse(0));
}

TEST_F(zRibbonTest, WithAutoCalcNormTheJointWaitsForItsNeighboursElseItTakesTheFramesUpRow) {
    zRibbon* system = Make(0, 0.0f, 0.0f, true);
    xFXRibbon* r = system->createRibbon();
    ASSERT_NE(r, nullptr);
    xMat4x3 frame = g_I3;
    // The up row points along +z so that dir.z below tells whether the joint took its direction
    // from the frame.
    frame.up = {0.0f, 0.0f, 1.0f};
    system->emit(r, frame);
    EXPECT_EQ(r->joint(0).birth, xFXRibbon::kUnstamped);
    system->destroyRibbon(r);
    // Make builds the new entity in the same storage, so the first one's ribbon is returned
    // beforehand and system is not used after this.
    zRibbon* plain = Make(0);
    r = plain->createRibbon();
    plain->emit(r, frame);
    EXPECT_EQ(r->joint(0).dir.z, 1.0f);
    plain->destroyRibbon(r);
    EXPECT_FALSE(zFXRibbonPoolInUse(0));
}

} // namespace
