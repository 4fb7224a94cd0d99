// Water ripples: reports near a ripple refresh it, a ripple lives a second after its last report on a
// borrowed spawn point, a full table gives up its oldest ripple, and the snake's two queries.
#include "Engine/Game/zRippleManager.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zFXScriptSpawnPtMgr.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zScene.h"
#include "Platform/Host/Harness.h"
#include "TestSupport.h"
#include "tests/Engine/Game/SceneLifeTestSupport.h"
#include "zCommonPlayerTestSupport.h"
#include "zFXSpawnTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace zRippleManagerTest {

constexpr uint64_t kRippleEffectId = 0x0000000200000FB0;
constexpr int kNPCBaseType = 48;

// The manager is a single instance shared by all tests, so its table and effect pointer outlive
// each fixture. SetUp and TearDown both call SceneEnter to empty them, which keeps one test's
// ripples out of the next.
class zRippleManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        pools_.Open();
        ripples_.SceneEnter();
        // This must follow SceneEnter, which looks the effect up again and would overwrite the
        // pointer. Without an effect, CreateRipple adds nothing.
        ripples_.fxAssetNormalRipple = effect_.get();
        players_[1].playerInput = &companionPad_;
    }
    void TearDown() override {
        // companionPad_ is declared after players_ and so is destroyed before them; clearing the
        // pointer keeps the player from naming a dead pad.
        players_[1].playerInput = nullptr;
        // The manager still holds pointers to this test's entities and to pool spawn points. They
        // are dropped before the pools close and the members go.
        ripples_.SceneEnter();
        Host::GetHarness().SetTraces(0);
        pools_.Close();
        EngineTest::TearDown();
    }
    /// Starts the trace of effects; Ripples() gives its ripple lines.
    static void TraceFx() {
        // Each call needs a matching Ripples(), because googletest allows only one capture of
        // stdout at a time.
        Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Fx));
        testing::internal::CaptureStdout();
    }
    /// The ripple lines traced since TraceFx, in order.
    static std::vector<std::string> Ripples() {
        // Never an empty capture: the engine's allocator gives none for zero bytes.
        std::fputs("end\n", stdout);
        std::fflush(stdout);
        std::istringstream lines(testing::internal::GetCapturedStdout());
        Host::GetHarness().SetTraces(0);
        // Only ripple lines are kept, which drops the "end" line written above as well as traces
        // of other effects.
        std::vector<std::string> out;
        for (std::string l; std::getline(lines, l);)
            if (l.rfind("fx ripple ", 0) == 0) out.push_back(l);
        return out;
    }
    // A ripple takes a slot in two states: waiting, with a create mode but no spawn point yet, and
    // playing, with a spawn point and the mode back at False. Testing only one of them would
    // miscount.
    static bool InUse(const RippleTableElement& r) { return r.fxSpawn || r.createMode != eRippleCreateMode_False; }
    int RipplesInUse() const {
        int n = 0;
        for (const RippleTableElement& r : ripples_.rippleTable) n += InUse(r) ? 1 : 0;
        return n;
    }

    zRippleManager& ripples_ = *zRippleManager::GetInstance();
    FXSpawnTestPools pools_;
    FXSpawnTestTemplate effect_{kRippleEffectId};
    zEnt npcs_[2];
    TestCommonPlayer players_[2]; ///< the first a person's, the second the AI companion
    zPlayerInputAI companionPad_;
};

TEST_F(zRippleManagerTest, TwoReportsHalfAUnitApartMakeOneRippleWhoseLifeRestartsAndWhoseOwnerChanges) {
    TraceFx();
    ripples_.CreateRipple({1.0f, 0.0f, 1.0f}, &npcs_[0]);
    ripples_.Update(0.0f); // the effect starts
    ripples_.Update(0.5f);
    ripples_.CreateRipple({1.5f, 0.0f, 1.0f}, &npcs_[1]); // squared distance 0.25
    EXPECT_EQ(Ripples(), (std::vector<std::string>{"fx ripple add 0", "fx ripple refresh 0"}));
    const RippleTableElement& ripple = ripples_.rippleTable[0];
    EXPECT_EQ(RipplesInUse(), 1);
    EXPECT_EQ(ripple.owner, &npcs_[1]);
    EXPECT_EQ(ripple.aliveTime, 0.0f);
    EXPECT_EQ(ripple.totalTime, 0.5f) << "the ripple's age since it was made runs on";
    EXPECT_EQ(ripple.pos.x, 1.0f) << "the ripple stays where it was made";
    // The time since the refresh is now 0.75 s and the total age 0.5 + 0.75 = 1.25 s. The ripple
    // survives, so its life is measured by aliveTime and not by totalTime.
    ripples_.Update(0.75f);
    EXPECT_NE(ripple.fxSpawn, nullptr) << "1.25 s after it was made but 0.75 s after its refresh";
    // Squared distance 0.5 is a ripple of its own.
    ripples_.CreateRipple({1.0f, 0.5f, 1.5f}, &npcs_[1]);
    // The offset from the ripple is (0, 0.5, 0.5), which gives 0.25 + 0.25 = 0.5. With the refresh
    // at 0.25 above, the limit lies between the two, and height counts towards the distance.
    EXPECT_EQ(RipplesInUse(), 2);
}

TEST_F(zRippleManagerTest, ANewRipplePlaysTheRippleEffectAtItsPlaceOnABorrowedSpawnPointFromTheNextUpdate) {
    ripples_.CreateRipple({2.0f, 3.0f, 4.0f}, &npcs_[0]);
    const RippleTableElement& ripple = ripples_.rippleTable[0];
    EXPECT_EQ(ripple.createMode, eRippleCreateMode_Normal);
    EXPECT_EQ(ripple.fxSpawn, nullptr);
    EXPECT_EQ(ripples_.GetNearestEntRipple({0.0f, 0.0f, 0.0f}), nullptr) << "not a ripple to chase before its effect plays";
    // The step is not zero on purpose: if the starting update also aged the ripple, aliveTime
    // would read 0.25 below.
    ripples_.Update(0.25f);
    ASSERT_NE(ripple.fxSpawn, nullptr);
    EXPECT_EQ(ripple.createMode, eRippleCreateMode_False);
    EXPECT_EQ(ripple.aliveTime, 0.0f) << "the update that starts the effect does not age it";
    // A slot number of 0 or more shows that the spawn point comes from the pool and is not the
    // effect template itself.
    EXPECT_GE(zFXScriptSpawnPtMgr::SlotOf(ripple.fxSpawn), 0);
    EXPECT_TRUE(ripple.fxSpawn->IsRunning());
    EXPECT_EQ(ripple.fxSpawn->TraceId(), kRippleEffectId);
    const xMat4x3 at = FXSpawnTestWorld(*ripple.fxSpawn);
    EXPECT_EQ(at.pos.x, 2.0f);
    EXPECT_EQ(at.pos.y, 3.0f);
    EXPECT_EQ(at.pos.z, 4.0f);
}

TEST_F(zRippleManagerTest, AnUnrefreshedRippleIsGoneAfterOneSecondWithItsSpawnPointBackInThePool) {
    ripples_.CreateRipple({0.0f, 0.0f, 0.0f}, &npcs_[0]);
    ripples_.Update(0.0f);
    const RippleTableElement& ripple = ripples_.rippleTable[0];
    FX::zFXSpawn* point = ripple.fxSpawn;
    // Two halves add up to exactly 1 in floating point, so the next checks hit the limit itself: a
    // ripple ends only when its time exceeds one second.
    ripples_.Update(0.5f);
    ripples_.Update(0.5f);
    EXPECT_EQ(ripple.fxSpawn, point) << "exactly one second old: still there";
    EXPECT_NE(ripples_.GetNearestEntRipple({0.0f, 0.0f, 0.0f}), nullptr);
    TraceFx();
    ripples_.Update(0.25f);
    EXPECT_EQ(Ripples(), std::vector<std::string>{"fx ripple free 0"});
    EXPECT_EQ(ripple.fxSpawn, nullptr);
    EXPECT_EQ(ripple.owner, nullptr);
    EXPECT_EQ(ripple.aliveTime, 0.0f);
    EXPECT_EQ(ripple.totalTime, 0.0f);
    EXPECT_EQ(RipplesInUse(), 0);
    EXPECT_EQ(ripples_.GetNearestEntRipple({0.0f, 0.0f, 0.0f}), nullptr);
    EXPECT_TRUE(point->mFlags & FX::kSpawnAutoRelease) << "given back, to play out";
    // A point given back is flagged and plays out first, so the pool's own updates have to run
    // before the count of lent points is expected to reach 0.
    zFXScriptSpawnPtMgr::UpdateAll(0.1f);
    zFXScriptSpawnPtMgr::UpdateAll(0.1f);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 0);
}

// A scene reset or exit ends every ripple: the playing ones are stopped and their spawn points go back
// to the pool; a waiting one never starts.
TEST_F(zRippleManagerTest, StoppingAllEndsEveryRippleAndGivesItsSpawnPointBack) {
    // The update between the two reports puts them in different states: the ripple at 0 is playing
    // on a spawn point, while the one at 9 still waits for its first update.
    ripples_.CreateRipple({0.0f, 0.0f, 0.0f}, &npcs_[0]);
    ripples_.Update(0.0f);
    ripples_.CreateRipple({9.0f, 0.0f, 0.0f}, &npcs_[1]);
    FX::zFXSpawn* point = ripples_.rippleTable[0].fxSpawn;
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(RipplesInUse(), 2);
    ripples_.StopAll();
    EXPECT_EQ(RipplesInUse(), 0);
    EXPECT_TRUE(point->mFlags & FX::kSpawnAutoRelease) << "given back, to play out";
    ripples_.Update(0.25f);
    EXPECT_EQ(RipplesInUse(), 0) << "the waiting ripple does not start";
    EXPECT_EQ(ripples_.GetNearestEntRipple({0.0f, 0.0f, 0.0f}), nullptr);
    zFXScriptSpawnPtMgr::UpdateAll(0.1f);
    zFXScriptSpawnPtMgr::UpdateAll(0.1f);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 0);
}

TEST_F(zRippleManagerTest, WithAHundredInUseAFarReportReplacesTheOldestWhoseEffectRestartsAtTheNewPlace) {
    // The ripples stand 10 apart, a squared distance of 100, so no report refreshes a neighbour
    // and each one fills a slot of its own.
    for (int i = 0; i < zRippleManager::kRippleCount; ++i) ripples_.CreateRipple({10.0f * static_cast<float>(i), 0.0f, 0.0f}, &npcs_[0]);
    ripples_.Update(0.0f);
    ripples_.Update(0.5f);
    // Every ripple but number 37 is refreshed.
    for (int i = 0; i < zRippleManager::kRippleCount; ++i)
        if (i != 37) ripples_.CreateRipple({10.0f * static_cast<float>(i), 0.0f, 0.0f}, &npcs_[0]);
    // All ripples have the same total age of 0.5 s, but the refreshed ones are back at an
    // aliveTime of 0. Number 37 is therefore the oldest only by the time since its last report,
    // and that is what decides the replacement.
    RippleTableElement& oldest = ripples_.rippleTable[37];
    FX::zFXSpawn* oldPoint = oldest.fxSpawn;
    // The generation is saved with the pointer because the pool may lend the same spawn point
    // again. An equal address with a new generation is still a new lending.
    const uint32_t oldGeneration = oldest.fxGeneration;
    TraceFx();
    // The nearest ripples, at x = 0 and x = 10, are at a squared distance of 25 + 2500 = 2525, so
    // this report cannot be a refresh and needs a slot.
    ripples_.CreateRipple({5.0f, 0.0f, 50.0f}, &npcs_[1]);
    EXPECT_EQ(Ripples(), std::vector<std::string>{"fx ripple add 37"});
    EXPECT_EQ(oldest.pos.z, 50.0f);
    EXPECT_EQ(oldest.owner, &npcs_[1]);
    EXPECT_EQ(oldest.createMode, eRippleCreateMode_Normal);
    ripples_.Update(0.0f);
    EXPECT_TRUE(oldPoint->mFlags & FX::kSpawnAutoRelease) << "the old effect is stopped and given back";
    EXPECT_NE(oldest.fxSpawn, nullptr);
    EXPECT_FALSE(oldest.fxSpawn == oldPoint && oldest.fxGeneration == oldGeneration) << "a new lending";
    EXPECT_EQ(FXSpawnTestWorld(*oldest.fxSpawn).pos.z, 50.0f);
    EXPECT_EQ(RipplesInUse(), zRippleManager::kRippleCount);
}

TEST_F(zRippleManagerTest, AmongEquallyOldRipplesTheFirstInTheTableIsReplaced) {
    // No update runs, so all the ripples are still waiting with an age of 0. The tie goes to slot
    // 0, which also shows that a ripple can be replaced before its effect has started.
    for (int i = 0; i < zRippleManager::kRippleCount; ++i) ripples_.CreateRipple({10.0f * static_cast<float>(i), 0.0f, 0.0f}, &npcs_[0]);
    TraceFx();
    ripples_.CreateRipple({5.0f, 0.0f, 50.0f}, &npcs_[0]);
    EXPECT_EQ(Ripples(), std::vector<std::string>{"fx ripple add 0"});
}

TEST_F(zRippleManagerTest, WithoutTheRippleEffectReportsOnlyRefreshExistingRipples) {
    ripples_.CreateRipple({0.0f, 0.0f, 0.0f}, &npcs_[0]);
    ripples_.fxAssetNormalRipple = nullptr;
    // This report is 5 away from the only ripple, too far to refresh it, and is dropped for want
    // of an effect. The next one, 0.1 away, still refreshes and changes the owner.
    ripples_.CreateRipple({0.0f, 0.0f, 5.0f}, &npcs_[0]);
    EXPECT_EQ(RipplesInUse(), 1);
    ripples_.CreateRipple({0.1f, 0.0f, 0.0f}, &npcs_[1]);
    EXPECT_EQ(ripples_.rippleTable[0].owner, &npcs_[1]);
}

TEST_F(zRippleManagerTest, WhileThePoolHasNothingToLendTheRippleWaitsWithoutAgeing) {
    // Borrowing until the pool answers null leaves nothing for the ripple. The points are kept so
    // that a single one can be given back later; index 9 needs a pool of at least ten.
    std::vector<FX::zFXSpawn*> lent;
    while (FX::zFXSpawn* p = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("test")) lent.push_back(p);
    ripples_.CreateRipple({0.0f, 0.0f, 0.0f}, &npcs_[0]);
    // Two seconds is twice a ripple's life, so a waiting ripple that aged would be gone by the
    // checks below.
    ripples_.Update(2.0f);
    const RippleTableElement& ripple = ripples_.rippleTable[0];
    EXPECT_EQ(ripple.fxSpawn, nullptr);
    EXPECT_EQ(ripple.createMode, eRippleCreateMode_Normal);
    EXPECT_EQ(ripple.aliveTime, 0.0f);
    // The generation says which lending is being given back. As this is now the only free point,
    // the ripple must receive exactly this one.
    zFXScriptSpawnPtMgr::ReleasePoolSpawnPoint(lent[9], lent[9]->mGeneration);
    ripples_.Update(2.0f);
    EXPECT_EQ(ripple.fxSpawn, lent[9]);
    EXPECT_EQ(ripple.createMode, eRippleCreateMode_False);
}

TEST_F(zRippleManagerTest, APlayersRippleIsNeverTheNearestEntityAnswerAndAnNPCsNeverThePlayerAnswer) {
    const xVec3 snake{0.0f, 0.0f, 0.0f};
    ripples_.CreateRipple({1.0f, 0.0f, 0.0f}, &players_[0]);
    ripples_.Update(0.0f);
    EXPECT_EQ(ripples_.GetNearestEntRipple(snake), nullptr);
    ASSERT_NE(ripples_.GetHighestPriorityPlayerRipple(snake), nullptr);
    EXPECT_EQ(ripples_.GetHighestPriorityPlayerRipple(snake)->x, 1.0f);
    ripples_.CreateRipple({5.0f, 0.0f, 0.0f}, &npcs_[0]);
    // At a distance of 2 this ripple is nearer than the NPC's at 5, so it would win the query
    // below, with x = 0, if ripples without an owner counted.
    ripples_.CreateRipple({0.0f, 0.0f, 2.0f}, nullptr); // nobody's: never an answer
    ripples_.Update(0.0f);
    ASSERT_NE(ripples_.GetNearestEntRipple(snake), nullptr);
    EXPECT_EQ(ripples_.GetNearestEntRipple(snake)->x, 5.0f);
    EXPECT_EQ(ripples_.GetHighestPriorityPlayerRipple(snake)->x, 1.0f);
    // The NPC's ripple is about 5193 units from this point, so null here comes from the range
    // limit and not from an empty table.
    EXPECT_EQ(ripples_.GetNearestEntRipple({3000.0f, 3000.0f, 3000.0f}), nullptr) << "farther than the queries look";
}

TEST_F(zRippleManagerTest, TheAnswerIsTheNewestRippleOfTheOwnerWhoseRippleIsNearest) {
    ripples_.CreateRipple({2.0f, 0.0f, 0.0f}, &npcs_[0]);
    ripples_.Update(0.0f);
    // This makes the ripple at 2 a quarter second older than the next ones, so the first NPC has a
    // clear newest ripple at 8. The second NPC's, at 5, is nearer than that but loses, because the
    // owner is chosen first, by the ripple at 2.
    ripples_.Update(0.25f);
    ripples_.CreateRipple({8.0f, 0.0f, 0.0f}, &npcs_[0]);
    ripples_.CreateRipple({5.0f, 0.0f, 0.0f}, &npcs_[1]);
    ripples_.Update(0.0f);
    const xVec3* target = ripples_.GetNearestEntRipple({0.0f, 0.0f, 0.0f});
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->x, 8.0f) << "the nearest ripple is the first NPC's, whose newest is at 8";
}

TEST_F(zRippleManagerTest, AHumanPlayersRippleIsPreferredOnceChosenAndTheCompanionsOnlyWhenItComesFirstAndNearer) {
    struct Case {
        const char* what;
        float firstX;
        bool firstHuman;
        float secondX;
        float expectedX;
    };
    // The order of the reports matters as much as the distance. A human's ripple at 3 is kept
    // against a nearer companion's at 1; a companion's at 1 is kept against a human's at 3, but
    // gives way to one at 0.5.
    const Case cases[] = {
        {"human at 3, then the companion at 1", 3.0f, true, 1.0f, 3.0f},
        {"the companion at 1, then the human at 3", 1.0f, false, 3.0f, 1.0f},
        {"the companion at 1, then the human at 0.5", 1.0f, false, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        // Emptying the table for every case puts the first report in the first slot again, which
        // fixes the order in which the query meets the two ripples. The effect is lost with it and
        // must be set again.
        ripples_.SceneEnter();
        ripples_.fxAssetNormalRipple = effect_.get();
        TestCommonPlayer& first = c.firstHuman ? players_[0] : players_[1];
        TestCommonPlayer& second = c.firstHuman ? players_[1] : players_[0];
        ripples_.CreateRipple({c.firstX, 0.0f, 0.0f}, &first);
        ripples_.CreateRipple({0.0f, 0.0f, c.secondX}, &second);
        ripples_.Update(0.0f);
        // The first ripple lies on the x axis and the second on the z axis, so x + z of the answer
        // is its distance and tells which of the two was chosen.
        const xVec3* target = ripples_.GetHighestPriorityPlayerRipple({0.0f, 0.0f, 0.0f});
        ASSERT_NE(target, nullptr) << c.what;
        EXPECT_EQ(target->x + target->z, c.expectedX) << c.what;
    }
}

TEST_F(zRippleManagerTest, ASceneEntryForgetsTheOldScenesRipplesWithoutTouchingTheNewPool) {
    ripples_.CreateRipple({0.0f, 0.0f, 0.0f}, &npcs_[0]);
    ripples_.Update(0.0f);
    // The pools are replaced before the manager hears of the new scene, so its ripple still points
    // into the old pool. SceneEnter must only forget that pointer and not give it back.
    pools_.Close();
    pools_.Open(false);
    ripples_.SceneEnter();
    EXPECT_EQ(RipplesInUse(), 0);
    EXPECT_EQ(ripples_.fxAssetNormalRipple, nullptr) << "looked up again: this scene names no ripple effect";
    EXPECT_EQ(ripples_.GetNearestEntRipple({0.0f, 0.0f, 0.0f}), nullptr);
    // Five seconds would expire any ripple that was left over and make it release its old spawn
    // point.
    ripples_.Update(5.0f);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 0);
}

TEST_F(zRippleManagerTest, ASpawnPointThePoolsResetLentToAnotherCallerIsNotGivenBackByTheExpiredRipple) {
    ripples_.CreateRipple({0.0f, 0.0f, 0.0f}, &npcs_[0]);
    ripples_.Update(0.0f);
    FX::zFXSpawn* point = ripples_.rippleTable[0].fxSpawn;
    // The reset takes the spawn point back without telling the manager, whose ripple keeps the old
    // pointer and generation.
    zFXScriptSpawnPtMgr::Reset();
    FX::zFXSpawn* other = nullptr;
    // Points are borrowed until the ripple's former one turns up again, so that two holders share
    // one address and only the generation tells their lendings apart.
    while ((other = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("other")) && other != point) {
    }
    ASSERT_EQ(other, point) << "the freed slot is lent again";
    // The new borrower starts its own effect, so a wrong release by the expiring ripple would show
    // as a stopped effect or a set auto-release flag.
    other->Init(effect_.get(), nullptr, nullptr, -1, nullptr, nullptr, nullptr, nullptr, false);
    ripples_.Update(1.5f);
    EXPECT_EQ(ripples_.rippleTable[0].fxSpawn, nullptr);
    EXPECT_TRUE(other->IsRunning());
    EXPECT_FALSE(other->mFlags & FX::kSpawnAutoRelease) << "the other caller's effect is left alone";
}

// A scene whose ripple effect is the placed spawn point 0x…FB1 (no widgets, no play-time limit),
// named by the reference 0x…FB2.
const std::string kRippleScene = "blob 0x0000000200000FB1 FXSpawn\n  u64 0x0000000200000FB1\n  type FXSpawn\n  u16 0 0x0001\n"
                                 "  u8 0 0 0 0\n  f32 0 0 0\n  f32 0 0 0\n  f32 -1\n  u32 0\n  f32 -1 1\n  u8 0 0 0 0\n  f32 1\n  pad 4\n"
                                 "  u64 0\n  f32 0\n  u8 0 0 0 0\n  u32 0 0\n"
                                 "blob 0x0000000200000FB2 UIDReference\n  hash WaterSurfaceRippleRef\n  u32 0\n  u64 0x0000000200000FB1\n";

class zRippleManagerSceneTest : public SceneLifeTest {
protected:
    void SetUp() override {
        SceneLifeTest::SetUp();
        gGameMode = eGameMode_Game;
    }
    void TearDown() override {
        // The scene is left first; then SceneEnter clears what the manager still holds of it and
        // of npc_, since the manager outlives both.
        SceneLifeTest::TearDown();
        ripples_.SceneEnter();
        gGameMode = eGameMode_Boot;
    }

    zRippleManager& ripples_ = *zRippleManager::GetInstance();
    zEnt npc_;
};

TEST_F(zRippleManagerSceneTest, TheSceneEntryDropsTheOldRipplesAndFindsTheEffectThenEveryFrameAgesThemEvenWhilePaused) {
    // The effect and the ripple made with it play the part of an earlier scene: both must be gone
    // after Enter, without any call to the manager from the test.
    FX::zFXSpawn formerEffect;
    ripples_.fxAssetNormalRipple = &formerEffect;
    ripples_.CreateRipple({0.0f, 0.0f, 0.0f}, &npc_);
    WriteScene({}, kRippleScene);
    ASSERT_TRUE(Enter());
    for (const RippleTableElement& r : ripples_.rippleTable) ASSERT_FALSE(r.fxSpawn || r.createMode || r.owner);
    // Checked before the comparison, as two null pointers would also be equal.
    ASSERT_NE(FX::zFXSpawn::Find(0x0000000200000FB1), nullptr);
    EXPECT_EQ(ripples_.fxAssetNormalRipple, FX::zFXSpawn::Find(0x0000000200000FB1));
    ripples_.CreateRipple({1.0f, 0.0f, 0.0f}, &npc_);
    // The first frame only starts the effect, so its 0.25 s are not counted: after the paused
    // frame of 0.5 s the ripple's time is exactly 0.5, and the next frame takes it to 1.25, past
    // its one second.
    zSceneUpdate(0.25f);
    const RippleTableElement& ripple = ripples_.rippleTable[0];
    ASSERT_NE(ripple.fxSpawn, nullptr);
    EXPECT_EQ(ripple.fxSpawn->TraceId(), 0x0000000200000FB1u);
    gGameMode = eGameMode_Pause;
    zSceneUpdate(0.5f);
    EXPECT_EQ(ripple.aliveTime, 0.5f);
    zSceneUpdate(0.75f);
    EXPECT_EQ(ripple.fxSpawn, nullptr) << "gone 1.25 s after it started, paused or not";
}

} // namespace zRippleManagerTest
