/*
 * Drives the pool of spawn points that scripts borrow, play and give back. A point given back is
 * not free at once: one update ends its effect and a later one frees the slot, and several tests
 * step through exactly that delay. When no slot is free, a get may take back one already marked
 * for release, and a generation number then keeps the former borrower from affecting the new loan.
 * Other tests cover the numbers that widgets draw from their instance pools, and the closed state
 * between scene exit and the next setup.
 */
#include "Engine/Game/zFXScriptSpawnPtMgr.h"

#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zFXWidgetPools.h"
#include "Platform/Host/Harness.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint64_t kPoolTemplateId = 0x0000000200000DC2;
// A signed copy of the slot count, for comparison with the int results of LentCount and SlotOf.
constexpr int kPoolSlots = static_cast<int>(zFXScriptSpawnPtMgr::kSlotCount);

class zFXScriptSpawnPtMgrTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The pools must be open before the template can be placed from its record.
        pools_.Open();
        record_ = FXSpawnTestRecord(kPoolTemplateId, 1);
        template_ = pools_.Placed(record_);
    }
    void TearDown() override {
        // Trace settings sit in the shared harness, so they are cleared here even when a test
        // fails halfway and would otherwise spill output into the next one.
        Host::GetHarness().SetTraces(0);
        pools_.Close();
        EngineTest::TearDown();
    }
    /// Borrows every free slot; returns them in the order lent.
    static std::vector<FX::zFXSpawn*> BorrowAll() {
        std::vector<FX::zFXSpawn*> lent;
        while (FX::zFXSpawn* p = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("test")) {
            lent.push_back(p);
            // Stops one past the slot count, so a pool that keeps lending fails the size check
            // instead of looping forever.
            if (lent.size() > zFXScriptSpawnPtMgr::kSlotCount) break;
        }
        return lent;
    }
    // Starts the fixture's template on a borrowed point. With autoRelease the point is marked for
    // release from the start and needs no explicit give-back.
    void Play(FX::zFXSpawn* point, bool autoRelease = false) {
        point->Init(template_, nullptr, nullptr, -1, nullptr, nullptr, nullptr, nullptr, autoRelease);
    }

    FXSpawnTestPools pools_;
    Zozu::FXSpawn* record_ = nullptr;
    FX::zFXSpawn* template_ = nullptr;
};

TEST_F(zFXScriptSpawnPtMgrTest, TheFirstGetsLendSlotsInOrderThenNothingAndFreedSlotsComeBackInTheirOrder) {
    const std::vector<FX::zFXSpawn*> lent = BorrowAll();
    ASSERT_EQ(static_cast<int>(lent.size()), kPoolSlots) << "with none given back the 257th get gives null";
    for (int i = 0; i < kPoolSlots; ++i) ASSERT_EQ(zFXScriptSpawnPtMgr::SlotOf(lent[i]), i);
    // The slots are returned as 7, then 3, but come back as 3, then 7: the order of freeing
    // follows the slot number, not the order of return.
    for (int slot : {7, 3}) {
        Play(lent[slot]);
        zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(lent[slot]);
    }
    zFXScriptSpawnPtMgr::UpdateAll(0.1f); // their effects end
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), kPoolSlots);
    zFXScriptSpawnPtMgr::UpdateAll(0.1f); // their slots are freed
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), kPoolSlots - 2);
    EXPECT_EQ(zFXScriptSpawnPtMgr::SlotOf(zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("test")), 3) << "freed in slot order";
    EXPECT_EQ(zFXScriptSpawnPtMgr::SlotOf(zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("test")), 7);
}

TEST_F(zFXScriptSpawnPtMgrTest, AGivenBackSlotPlaysOutThenFreesItselfAndTheTraceTellsEachStep) {
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Fx));
    testing::internal::CaptureStdout();
    FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("Probe");
    Play(point);
    zFXScriptSpawnPtMgr::UpdateAll(0.1f);
    // The return stops the widget and the point, the next update ends the effect, and the one
    // after frees the slot, which gives the last five trace lines in that order.
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(point);
    zFXScriptSpawnPtMgr::UpdateAll(0.1f);
    zFXScriptSpawnPtMgr::UpdateAll(0.1f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "fx pool get 0 Probe\n"
              "fx spawn 0x0000000200000DC2 start\n"
              "fx widget 0x0000000200000DC2 0 start\n"
              "fx widget 0x0000000200000DC2 0 stop\n"
              "fx spawn 0x0000000200000DC2 stop\n"
              "fx pool return 0\n"
              "fx spawn 0x0000000200000DC2 end\n"
              "fx pool free 0\n");
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 0);
}

TEST_F(zFXScriptSpawnPtMgrTest, WithEverySlotLentAGetReclaimsAGivenBackOneAndItsFormerBorrowerCannotTouchIt) {
    std::vector<FX::zFXSpawn*> lent = BorrowAll();
    FX::zFXSpawn* reclaimable = lent[42];
    // Auto-release marks slot 42 as reclaimable while its effect is still playing; the other slots
    // were borrowed without being marked.
    Play(reclaimable, true);
    // The generation must be read before the next get, because reclaiming the slot changes it
    // while the pointer stays the same.
    const uint32_t formerGeneration = reclaimable->mGeneration;
    FX::zFXSpawn* again = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("again");
    ASSERT_EQ(again, reclaimable) << "the only slot marked for release is taken back";
    Play(again);
    EXPECT_TRUE(again->IsRunning());
    EXPECT_FALSE(zFXScriptSpawnPtMgr::IsCurrent(again, formerGeneration));
    // The pointer alone would match the new loan; the outdated generation is what makes the pool
    // ignore this call.
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(again, formerGeneration);
    EXPECT_FALSE(again->mFlags & FX::kSpawnStopping) << "the former borrower's give-back is refused";
    EXPECT_EQ(zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("none"), nullptr) << "nothing marked for release is left";
}

TEST_F(zFXScriptSpawnPtMgrTest, AnAutoReleasedPointWhoseChanceFailsIsFreedAtTheNextUpdate) {
    // A chance passes when the draw is at most the chance, and no draw is below zero, so -1 makes
    // the start fail whatever the random state.
    record_->Timing.chance = -1.0f;
    FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("once");
    Play(point, true);
    EXPECT_FALSE(point->IsRunning());
    zFXScriptSpawnPtMgr::UpdateAll(0.1f);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 1) << "marked to be freed";
    zFXScriptSpawnPtMgr::UpdateAll(0.1f);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 0);
}

TEST_F(zFXScriptSpawnPtMgrTest, APooledPointPlaysAtMostSixteenWidgetsOfItsTemplate) {
    // A template with 20 widgets under an id of its own, four more than a pooled point can hold.
    // Index 15 below is therefore the last widget that plays.
    template_ = pools_.Placed(FXSpawnTestRecord(kPoolTemplateId + 1, 20));
    FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("wide");
    Play(point);
    EXPECT_EQ(point->mNumEvents, 16u);
    point->Update(0.1f);
    EXPECT_EQ(point->mFxState[15], FX::eRunning);
}

TEST_F(zFXScriptSpawnPtMgrTest, AWidgetWhoseInstancePoolIsExhaustedGetsNoInstanceYetStartsAndItsFailedDrawIsUndone) {
    // The template is parsed first so that its resource entry exists and can be given another type
    // before a point is started from it.
    template_->Parse();
    template_->mResourceList[0].mType = 241; // a particle system
    NumberPool& particles = FX::WidgetNumberPool(FX::WidgetKind::Particles);
    while (particles.Draw() != 0) {
    }
    // The draw that ended the loop failed by returning 0, and giving 0 back undoes it. The key
    // read next is thus the baseline of an exhausted pool, to which the widget's own failed draw
    // must return as well.
    particles.GiveBack(0);
    const uint32_t nextKey = particles.mNextKey;
    FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("starved");
    Play(point);
    EXPECT_EQ(point->mLookupList[0], 0) << "no instance: element 0 is never shared";
    point->Update(0.1f);
    EXPECT_EQ(point->mFxState[0], FX::eRunning) << "it still starts, with its sound";
    point->StopAllFX(true);
    point->Cleanup();
    EXPECT_EQ(particles.mNextKey, nextKey);
}

TEST_F(zFXScriptSpawnPtMgrTest, AStartAgainOnABorrowedPointGivesItsWidgetsNumbersBackFirst) {
    template_->Parse();
    template_->mResourceList[0].mType = 242; // an object system
    NumberPool& objects = FX::WidgetNumberPool(FX::WidgetKind::Objects);
    FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("again");
    // If each start kept its old number, the 127 numbers would run out at the 128th start and the
    // later ones would get 0.
    for (int i = 0; i < 200; ++i) Play(point); // more starts than the pool's 127 numbers
    EXPECT_NE(point->mLookupList[0], 0) << "the last start still had a number";
    EXPECT_NE(objects.Draw(), 0u) << "no number was lost";
}

TEST_F(zFXScriptSpawnPtMgrTest, BetweenSceneExitAndTheNextSetUpThePoolRefusesEverything) {
    FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("before");
    Play(point);
    zFXScriptSpawnPtMgr::SceneExit();
    EXPECT_FALSE(point->IsRunning()) << "killed at scene exit";
    EXPECT_EQ(zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("after"), nullptr);
    // With the pool closed, giving back, updating and resetting must all be harmless and leave
    // nothing lent. Only Setup opens it again, with slot 0 first.
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(point);
    zFXScriptSpawnPtMgr::UpdateAll(0.1f);
    zFXScriptSpawnPtMgr::Reset();
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 0);
    zFXScriptSpawnPtMgr::Setup();
    EXPECT_EQ(zFXScriptSpawnPtMgr::SlotOf(zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("next scene")), 0);
}

} // namespace
