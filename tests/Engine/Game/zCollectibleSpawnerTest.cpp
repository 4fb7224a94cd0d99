// Collectible spawners loaded through the level's road: the slot ring, the timing and odds of the
// hand-outs, the closing of finished slots, and the scene's instancer of 256.
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zCollectibleInstancer.h"
#include "Engine/Game/zCollectibleSpawner.h"
#include "Engine/Game/zEntEvent.h"
#include "Platform/Host/Harness.h"
#include "SceneObjectTestSupport.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Drives collectible spawners built from level records and watches two rings: a spawner's 64 open
// slots and the 256 slots of the scene's shared instancer. Load writes a record from a list of
// kinds, loads it, then sets up the instancer and the spawner in that order. Slots are opened by
// an event and time passes through Update, which makes the attempts and closes finished slots.
// Results are read from the slots themselves and from the instancer's pool size.
constexpr uint64_t kCollectibleSpawnerTestId = 0x9401;
constexpr uint64_t kCollectibleSpawnerTestKindId = 0x9501;

/// One kind of a collectible spawner.
struct CollectibleSpawnerTestKind {
    float delay = 0.0f;
    float interval = 0.0f;
    int count = 0;
    float probability = 1.0f;
};

// The kinds go into a labelled tail that the record points to, with their number in the head. An
// empty list still writes the label, so the pointer resolves and the count is 0. The leading 4 5 6
// is the position the opening test expects to find in a slot.
TestRecord CollectibleSpawnerTestRecord(const std::vector<CollectibleSpawnerTestKind>& kinds) {
    std::ostringstream before, tail;
    before << "f32 4 5 6 0 0 0\n  u8 0\n  pad 3\n  u32 " << kinds.size() << "\n  ptr kinds";
    tail << "label kinds\n";
    for (const auto& k : kinds)
        tail << "  u64 " << kCollectibleSpawnerTestKindId << "\n  pad 12\n  f32 " << k.delay << " " << k.interval << "\n  pad 4\n  s32 " << k.count
             << "\n  f32 " << k.probability << "\n  pad 8\n";
    return {kCollectibleSpawnerTestId, "CollectibleSpawner", 1, before.str(), "pad 4", {}, tail.str()};
}

class zCollectibleSpawnerTest : public LogicTest {
protected:
    // The instancer's slots keep owner pointers to spawners, so they are emptied and the instancer
    // given up before the base class tears the rest down.
    void TearDown() override {
        zCollectibleInstancer::Reset();
        zCollectibleInstancer::Release();
        LogicTest::TearDown();
    }
    // Answers null when a stage fails, so each test asserts on the result before using it.
    zCollectibleSpawner* Load(const std::vector<CollectibleSpawnerTestKind>& kinds) {
        if (!LoadRecords({CollectibleSpawnerTestRecord(kinds)})) return nullptr;
        if (!zCollectibleInstancer::Setup()) return nullptr;
        auto* spawner = Find<zCollectibleSpawner>(kCollectibleSpawnerTestId);
        if (spawner) spawner->Setup();
        return spawner;
    }
    static void Open(zCollectibleSpawner* spawner) { zEntEvent(spawner, zCollectibleSpawner::kEventSpawnCollectible, nullptr); }
    // Counts successful hand-outs, since a lost draw takes no instancer slot. The pool stays at
    // 256 once full, so a growing count is meaningful only below that.
    static int HandedOut() { return zCollectibleInstancer::collectibleInstancer->pool.size; }
};

TEST_F(zCollectibleSpawnerTest, AnOpeningTakesThePositionAndScaleTwoAndThe65thTakesOverTheOldestAsItStands) {
    zCollectibleSpawner* spawner = Load({{0.0f, 10.0f, 5, 1.0f}});
    ASSERT_NE(spawner, nullptr);
    Open(spawner);
    spawner->Update(0.5f);
    const zCollectibleSpawner::Slot* oldest = spawner->pool.data[0];
    EXPECT_EQ(oldest->count[0], 1) << "one attempt at the first update after the delay";
    // With the slot opened above this makes 65 openings for 64 places. The last one reuses the
    // slot at position 0 and moves the ring's start to 1.
    for (int i = 0; i < 64; ++i) Open(spawner);
    EXPECT_EQ(spawner->pool.size, 64);
    EXPECT_EQ(spawner->pool.first, 1);
    EXPECT_EQ(oldest->flags, zCollectibleSpawner::kSlotOpen);
    EXPECT_FLOAT_EQ(oldest->elapsed, 0.5f) << "taken over without clearing";
    EXPECT_EQ(oldest->count[0], 1);
    EXPECT_EQ(oldest->pos.x, 4.0f);
    EXPECT_EQ(oldest->pos.y, 5.0f);
    EXPECT_EQ(oldest->pos.z, 6.0f);
    EXPECT_EQ(oldest->scale.x, 2.0f);
    EXPECT_EQ(oldest->scale.y, 2.0f);
    EXPECT_EQ(oldest->scale.z, 2.0f);
}

TEST_F(zCollectibleSpawnerTest, DelayOneIntervalTwoCountThreeAttemptsAtTheFirstUpdatesAfterOneThreeAndFive) {
    zCollectibleSpawner* spawner = Load({{1.0f, 2.0f, 3, 1.0f}});
    ASSERT_NE(spawner, nullptr);
    Open(spawner);
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Level));
    testing::internal::CaptureStdout();
    std::vector<int> attemptsAt; // in quarter seconds of elapsed time
    int before = 0;
    // Quarter seconds add up without rounding error, so the boundaries are exact. Step 4 is
    // elapsed 1.0 and makes no attempt, because the time must be passed and not just reached. Step
    // 5 makes the first, and the interval of 2 puts the others at steps 13 and 21.
    for (int step = 1; step <= 32; ++step) {
        spawner->Update(0.25f);
        if (HandedOut() != before) attemptsAt.push_back(step);
        before = HandedOut();
    }
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "level spawn 0x0000000000009401 slot=0 0x0000000000009501\n"
                                                      "level spawn 0x0000000000009401 slot=1 0x0000000000009501\n"
                                                      "level spawn 0x0000000000009401 slot=2 0x0000000000009501\n");
    EXPECT_EQ(attemptsAt, (std::vector<int>{5, 13, 21})) << "elapsed 1.25, 3.25 and 5.25";
    EXPECT_EQ(spawner->pool.size, 0) << "closed once every kind reached its count";
    EXPECT_EQ(spawner->pool.first, 0);
}

TEST_F(zCollectibleSpawnerTest, AnAttemptSucceedsWhenTheDrawIsAtLeastTheCertaintyLessTheProbability) {
    zCollectibleSpawner* spawner = Load({{0.0f, 0.0f, 40, 0.5f}});
    ASSERT_NE(spawner, nullptr);
    xrand_RandomInit();
    const auto saved = std::vector<uint32_t>(std::begin(xRandNS::state), std::end(xRandNS::state));
    // The generator's position is a pointer into its state array, so it is kept as an offset and
    // rebuilt after the copy.
    const ptrdiff_t nextAt = xRandNS::next - xRandNS::state;
    const int left = xRandNS::left;
    int expected = 0;
    // Plays the 40 draws ahead of the spawner with the same rule: a draw scaled to 0 up to 1 wins
    // from 0.4999 upward. Restoring the state, position and remaining count then gives the spawner
    // the identical sequence.
    for (int i = 0; i < 40; ++i) expected += static_cast<double>(xrand_GenRandInt32()) / 4294967296.0 >= 0.9999 - 0.5 ? 1 : 0;
    std::copy(saved.begin(), saved.end(), std::begin(xRandNS::state));
    xRandNS::next = xRandNS::state + nextAt;
    xRandNS::left = left;
    Open(spawner);
    for (int i = 0; i < 40; ++i) spawner->Update(0.1f);
    // The slot can still be read here because reaching the count does not close it within the same
    // update.
    EXPECT_EQ(spawner->pool.data[spawner->pool.first]->count[0], 40) << "one attempt per update whatever its outcome";
    EXPECT_EQ(HandedOut(), expected);
    // Both outcomes must occur among the 40 draws, or a spawner that ignored the probability could
    // pass.
    EXPECT_GT(expected, 0);
    EXPECT_LT(expected, 40);
}

TEST_F(zCollectibleSpawnerTest, SlotsOfKindsWithNoCountCloseAtTheSecondUpdateAlsoWhenTheRingWraps) {
    zCollectibleSpawner* spawner = Load({{0.0f, 0.0f, 0, 1.0f}, {0.0f, 0.0f, 0, 1.0f}});
    ASSERT_NE(spawner, nullptr);
    // 127 openings leave the 64 newest open from ring position 63 on.
    for (int i = 0; i < 127; ++i) Open(spawner);
    ASSERT_EQ(spawner->pool.first, 63);
    ASSERT_EQ(spawner->pool.size, 64);
    spawner->Update(0.1f);
    EXPECT_EQ(spawner->pool.size, 64) << "still open after the first update";
    spawner->Update(0.1f);
    EXPECT_EQ(spawner->pool.size, 0);
    EXPECT_EQ(spawner->pool.first, 0);
    EXPECT_EQ(HandedOut(), 0);
    // Closing shuffles slot pointers within the ring. A pointer lost or stored twice would show up
    // as a duplicate among the sorted entries.
    std::vector<const zCollectibleSpawner::Slot*> seen(std::begin(spawner->pool.data), std::end(spawner->pool.data));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "every slot is still in the storage ring once";
    for (const zCollectibleSpawner::Slot& slot : spawner->slotsStorage) {
        EXPECT_EQ(slot.flags, 0);
        EXPECT_EQ(slot.elapsed, 0.0f);
    }
}

TEST_F(zCollectibleSpawnerTest, AResetClosesEveryOpenSlotAndMoreThanFourKindsAreClamped) {
    zCollectibleSpawner* spawner = Load({{0.0f, 1.0f, 9, 1.0f}, {}, {}, {}, {0.0f, 1.0f, 9, 1.0f}});
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->collectiblesCount, 4u);
    Open(spawner);
    Open(spawner);
    spawner->Update(0.5f);
    // Each of the two openings hands out one collectible of the first kind, and the three default
    // kinds have count 0. Had the fifth kind been kept, the total would be 4.
    EXPECT_EQ(HandedOut(), 2) << "the fifth kind is not handed out";
    zEntEvent(spawner, zCollectibleSpawner::kEventDebugReset, nullptr);
    EXPECT_EQ(spawner->pool.size, 0);
    for (const zCollectibleSpawner::Slot& slot : spawner->slotsStorage) {
        EXPECT_EQ(slot.flags, 0);
        EXPECT_EQ(slot.count[0], 0);
    }
}

TEST_F(zCollectibleSpawnerTest, TheInstancers257thHandOutTakesBackTheFirstAndAResetFreesThemAll) {
    zCollectibleSpawner* spawner = Load({});
    ASSERT_NE(spawner, nullptr);
    zCollectibleInstancer* instancer = zCollectibleInstancer::collectibleInstancer;
    // Takes slots directly from the instancer, with the spawner serving just as owner, so no
    // timing or odds are involved.
    for (int i = 0; i < 256; ++i) instancer->Take(spawner);
    EXPECT_EQ(instancer->pool.size, 256);
    const zCollectibleInstancer::Slot* again = instancer->Take(spawner);
    EXPECT_EQ(again, &instancer->slotsStorage[0]);
    EXPECT_EQ(again->freeFlag, 0);
    EXPECT_EQ(again->owner, spawner);
    EXPECT_EQ(instancer->pool.size, 256);
    EXPECT_EQ(instancer->pool.first, 1);
    zCollectibleInstancer::Reset();
    EXPECT_EQ(instancer->pool.size, 0);
    EXPECT_EQ(instancer->pool.first, 0);
    for (const zCollectibleInstancer::Slot& slot : instancer->slotsStorage) EXPECT_EQ(slot.freeFlag, 1);
}

} // namespace
