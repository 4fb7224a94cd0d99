// Floating-collectible spawners and groups loaded through the level's road: the badge burst window,
// the launch arcs and landings, what a launch skips, and the groups' parking and recycling.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFloatingCollectible.h"
#include "Engine/Game/zFloatingCollectibleGroup.h"
#include "Engine/Game/zFloatingCollectibleSpawner.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Platform/Host/Harness.h"
#include "SceneObjectTestSupport.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// The last of these ids is never loaded, so looking it up finds nothing.
constexpr uint64_t kFloatingSpawnerTestId = 0x9201;
constexpr uint64_t kFloatingSpawnerTestGroupId = 0x9301;
constexpr uint64_t kFloatingSpawnerTestItemA = 0x9511, kFloatingSpawnerTestItemB = 0x9512;
constexpr uint64_t kFloatingSpawnerTestMissing = 0x9999;

// Writes the record field by field in its stored order, so a change of the schema has to be
// followed here. The item stands at (7, 8, 9), is visible, has type 35 and no driver.
TestRecord FloatingSpawnerTestItem(uint64_t id) {
    std::ostringstream d;
    d << "pad 8\n  pad 64\n  f32 7 8 9 0 0\n  pad 4\n  u64 0 0\n  u8 0 0 0\n  pad 1\n  u32 0 35 0\n  u8 0\n  pad 7\n  u64 0\n  pad 8";
    return {id, "FloatingCollectible", 1, "", d.str(), {}, ""};
}

/// A launch entry: the id it names and its landing point.
struct FloatingSpawnerTestEntry {
    // May name an item, a group or something that cannot be launched; the tests use all three.
    uint64_t id;
    float x, y, z;
};

/// A spawner at (1, 2, 3); the badge values gold 2, silver 1, bronze 0, health 0, probability 1.
TestRecord FloatingSpawnerTestRecord(uint32_t kind, float flyingTime, float flyingHeight, float delay, float interval,
                                      const std::vector<FloatingSpawnerTestEntry>& entries) {
    // The fixed part and the entry list are written apart because the record only points to its
    // list: "ptr list" in the body refers to the label that opens the tail. Each entry is an
    // 8-byte id, three floats and 4 bytes of padding, 24 bytes in all. Kind 0 makes a badge
    // spawner and kind 1 a launcher.
    std::ostringstream after, tail;
    after << "pad 8\n  pad 64\n  f32 1 2 3 0 0 0\n  u64 0\n  f32 1 1 1 5\n  u32 " << kind << "\n  pad 4\n  u64 0\n  s32 2 1 0 0\n  f32 1 " << flyingTime
          << " " << flyingHeight << " " << delay << " " << interval << "\n  u32 " << entries.size() << "\n  ptr list\n  pad 4";
    tail << "label list\n";
    for (const auto& e : entries) tail << "  u64 " << e.id << "\n  f32 " << e.x << " " << e.y << " " << e.z << "\n  pad 4\n";
    return {kFloatingSpawnerTestId, "FloatingCollectibleSpawner", 1, "", after.str(), {}, tail.str()};
}

// Builds the group as a blob of its own: the count, a pointer, then the item ids behind the label
// it points to. The order of the ids is the order in which the group first hands its items out.
std::string FloatingSpawnerTestGroup(const std::vector<uint64_t>& items) {
    std::ostringstream d;
    d << "blob " << kFloatingSpawnerTestGroupId << " FloatingCollectibleGroup\n  u64 " << kFloatingSpawnerTestGroupId
      << "\n  type FloatingCollectibleGroup\n  u16 0\n  u16 1\n  u32 " << items.size() << "\n  ptr items\n  label items\n";
    for (uint64_t id : items) d << "  u64 " << id << "\n";
    return d.str();
}

// A burst is seen only through the badge flights it starts, so tests count the gold ones; the
// spawner record asks for two.
int FloatingSpawnerTestGoldFlights() {
    int n = 0;
    for (const zBadgeAnimation& f : zPlayer::inventory.goldBadge) n += f.isPlaying ? 1 : 0;
    return n;
}

// The inventory is static and outlives a test, so flights left playing would be counted by the
// next one. Gold and silver are enough, as the test record gives no bronze or health.
void FloatingSpawnerTestStopFlights() {
    for (zBadgeAnimation& f : zPlayer::inventory.goldBadge) f.isPlaying = false;
    for (zBadgeAnimation& f : zPlayer::inventory.silverBadge) f.isPlaying = false;
}

// Loads items, a group and spawners from text and leaves the updates to the tests, so each test
// controls the spawner's timer exactly.
class zFloatingCollectibleSpawnerTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        FloatingSpawnerTestStopFlights();
    }
    void TearDown() override {
        FloatingSpawnerTestStopFlights();
        LogicTest::TearDown();
    }
    /// Loads the pieces and sets them up as the scene does: collectibles, spawners, then groups.
    zFloatingCollectibleSpawner* Load(const std::string& group, const std::vector<TestRecord>& spawners = {}) {
        // Both items are in every scene, whether or not a spawner or group uses them; the set-up
        // loop below relies on finding them.
        std::string d = "domain logic\nparcel P\n" + Describe(FloatingSpawnerTestItem(kFloatingSpawnerTestItemA)) +
                        Describe(FloatingSpawnerTestItem(kFloatingSpawnerTestItemB)) + group;
        for (const TestRecord& r : spawners) d += Describe(r);
        // Null means either that the load failed or that the scene has no spawner with the test
        // id. A test without a spawner must look up something else to know that the load worked.
        if (!LoadScene(d)) return nullptr;
        for (uint64_t id : {kFloatingSpawnerTestItemA, kFloatingSpawnerTestItemB}) Find<zFloatingCollectible>(id)->Setup();
        auto* spawner = Find<zFloatingCollectibleSpawner>(kFloatingSpawnerTestId);
        if (spawner) spawner->Setup();
        // Here `group` is the loaded object and hides the text parameter of the same name. The
        // reset is what parks the items out of sight.
        if (auto* group = Find<zFloatingCollectibleGroup>(kFloatingSpawnerTestGroupId)) {
            group->Setup();
            group->Reset();
        }
        return spawner;
    }
    // Goes through the event handler, as a link in a level would, rather than calling the spawner
    // directly.
    static void Request(zFloatingCollectibleSpawner* spawner) { zEntEvent(spawner, zFloatingCollectibleSpawner::kEventSpawnCollectible, nullptr); }
    static zFloatingCollectible* Item(uint64_t id) { return Find<zFloatingCollectible>(id); }
};

// Ten updates of 0.5 add up to exactly 5 seconds and the window is still open; the eleventh closes
// it and marks the spawner as spawned. From then on requests do nothing until a reset.
TEST_F(zFloatingCollectibleSpawnerTest, ABadgeSpawnerBurstsOnEveryRequestForFiveSecondsAfterTheFirst) {
    zFloatingCollectibleSpawner* spawner = Load("", {FloatingSpawnerTestRecord(0, 1.0f, 1.0f, 0.0f, 0.0f, {})});
    ASSERT_NE(spawner, nullptr);
    Request(spawner);
    EXPECT_TRUE(spawner->isSpawning);
    EXPECT_TRUE(spawner->isHit);
    EXPECT_EQ(FloatingSpawnerTestGoldFlights(), 2);
    for (int i = 0; i < 10; ++i) spawner->Update(0.5f);
    EXPECT_FALSE(spawner->spawned) << "five seconds are not past yet";
    // Clearing the flights first makes the next count show the new burst alone.
    FloatingSpawnerTestStopFlights();
    Request(spawner);
    EXPECT_EQ(FloatingSpawnerTestGoldFlights(), 2) << "a later request within the window bursts again";
    spawner->Update(0.5f);
    EXPECT_TRUE(spawner->spawned);
    EXPECT_FALSE(spawner->isSpawning);
    FloatingSpawnerTestStopFlights();
    Request(spawner);
    EXPECT_EQ(FloatingSpawnerTestGoldFlights(), 0) << "empty";
    zEntEvent(spawner, zFloatingCollectibleSpawner::kEventReset, nullptr);
    EXPECT_FALSE(spawner->spawned);
    Request(spawner);
    EXPECT_EQ(FloatingSpawnerTestGoldFlights(), 2) << "ready again after a reset";
}

// Entry i starts at delay + i x interval, so A leaves at 1.0 and B at 1.5, and each flies for 2
// seconds. The steps of 0.25 are exact in binary, so the timer hits these times without rounding.
TEST_F(zFloatingCollectibleSpawnerTest, LaunchedItemsFlyAParabolicArcHiddenUntilTheirStartAndLandCollectable) {
    // P0 (1, 2, 3), T 2, H 4, delay 1, interval 0.5.
    zFloatingCollectibleSpawner* spawner =
        Load("", {FloatingSpawnerTestRecord(1, 2.0f, 4.0f, 1.0f, 0.5f, {{kFloatingSpawnerTestItemA, 11.0f, 2.0f, 23.0f}, {kFloatingSpawnerTestItemB, 1.0f, 6.0f, 3.0f}})});
    ASSERT_NE(spawner, nullptr);
    zFloatingCollectible* a = Item(kFloatingSpawnerTestItemA);
    zFloatingCollectible* b = Item(kFloatingSpawnerTestItemB);
    EXPECT_FALSE(a->visible) << "hidden from the set-up on";
    Request(spawner);
    EXPECT_TRUE(spawner->spawned);
    EXPECT_TRUE(a->bypass);
    EXPECT_FALSE(a->visible);
    EXPECT_EQ(a->position.y, -200.0f) << "waiting below the level";
    // Updates look at the timer before they advance it: the ninth sees 2.0, half of A's flight.
    for (int i = 0; i < 9; ++i) spawner->Update(0.25f);
    EXPECT_TRUE(a->visible);
    // A is (2.0 - 1.0) / 2 = half way: x is 1 + 10 x 0.5 = 6 and z is 3 + 20 x 0.5 = 13. Its start
    // and landing heights are both 2, so y shows the arc's full height alone.
    EXPECT_FLOAT_EQ(a->position.x, 6.0f);
    EXPECT_FLOAT_EQ(a->position.y, 2.0f + 4.0f) << "the straight line plus H at half time";
    EXPECT_FLOAT_EQ(a->position.z, 13.0f);
    // B started at 1.5: at 2.0 a quarter of its flight, s = -0.5, so 3/4 of H above the line.
    EXPECT_FLOAT_EQ(b->position.y, 2.0f + 4.0f * 0.25f + 4.0f * 0.75f);
    EXPECT_TRUE(a->bypass);
    for (int i = 0; i < 4; ++i) spawner->Update(0.25f); // the last saw 3.0: A lands
    EXPECT_FLOAT_EQ(a->position.x, 11.0f);
    EXPECT_FLOAT_EQ(a->position.z, 23.0f);
    // The item is already at its landing point, but it can be collected only from the next update
    // on.
    EXPECT_TRUE(a->bypass);
    spawner->Update(0.25f); // 3.25: A has landed, B flies
    EXPECT_FALSE(a->bypass);
    EXPECT_TRUE(b->bypass);
    EXPECT_TRUE(spawner->isSpawning);
    // B's own flight is over at 1.5 + 2 = 3.5, yet the launch runs on to 4.0.
    for (int i = 0; i < 2; ++i) spawner->Update(0.25f); // 3.5, 3.75: the timer is now 4.0
    EXPECT_TRUE(spawner->isSpawning) << "until delay + interval x count + T = 4 is passed";
    spawner->Update(0.25f);
    EXPECT_FALSE(spawner->isSpawning);
    EXPECT_FALSE(b->bypass);
    // The spawned flag set by the first request stays set after the launch ends, so this request
    // starts nothing.
    Request(spawner);
    EXPECT_FALSE(spawner->isSpawning) << "a second request waits for a reset";
}

// Both items start at 0 and land at the very moment the launch ends, so no later update of the
// launch is left to release them. The end itself must clear the bypass.
TEST_F(zFloatingCollectibleSpawnerTest, WithNoIntervalEveryItemIsCollectableWhenTheLaunchEnds) {
    zFloatingCollectibleSpawner* spawner =
        Load("", {FloatingSpawnerTestRecord(1, 1.0f, 1.0f, 0.0f, 0.0f, {{kFloatingSpawnerTestItemA, 5.0f, 0.0f, 0.0f}, {kFloatingSpawnerTestItemB, 0.0f, 0.0f, 5.0f}})});
    ASSERT_NE(spawner, nullptr);
    Request(spawner);
    // The launch lasts 0 + 0 x 2 + 1 = 1 second, well inside eight updates of 0.25. The cap keeps
    // a launch that never ends from hanging the test.
    for (int i = 0; i < 8 && spawner->isSpawning; ++i) spawner->Update(0.25f);
    EXPECT_FALSE(spawner->isSpawning);
    EXPECT_FALSE(Item(kFloatingSpawnerTestItemA)->bypass);
    EXPECT_FALSE(Item(kFloatingSpawnerTestItemB)->bypass);
}

// The first id is not in the scene and the second is the spawner itself, an object of the wrong
// kind. Both leave null slots, and the valid item keeps slot 2 instead of moving up.
TEST_F(zFloatingCollectibleSpawnerTest, EntriesThatAreNeitherCollectiblesNorGroupsLaunchNothing) {
    zFloatingCollectibleSpawner* spawner = Load("", {FloatingSpawnerTestRecord(
        1, 1.0f, 1.0f, 0.0f, 0.5f, {{kFloatingSpawnerTestMissing, 0.0f, 0.0f, 0.0f}, {kFloatingSpawnerTestId, 0.0f, 0.0f, 0.0f}, {kFloatingSpawnerTestItemB, 0.0f, 0.0f, 0.0f}})});
    ASSERT_NE(spawner, nullptr);
    // Traces go to standard output, so they are on only while the request runs; the captured text
    // must then be the single line for slot 2.
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Level));
    testing::internal::CaptureStdout();
    Request(spawner);
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "level spawn 0x0000000000009201 slot=2 0x0000000000009512\n");
    EXPECT_EQ(spawner->spawnList[0], nullptr);
    EXPECT_EQ(spawner->spawnList[1], nullptr);
    EXPECT_EQ(spawner->spawnList[2], Item(kFloatingSpawnerTestItemB));
    // Even counting all three entries the launch lasts 0 + 0.5 x 3 + 1 = 2.5 seconds, and the
    // twelfth update sees 2.75.
    for (int i = 0; i < 12; ++i) spawner->Update(0.25f);
    EXPECT_FALSE(spawner->isSpawning);
    EXPECT_TRUE(Item(kFloatingSpawnerTestItemB)->visible);
}

// The height tells how an item was handed out: a free one comes from the parking place at -1000, a
// recycled one is moved to (0, -200, 0).
TEST_F(zFloatingCollectibleSpawnerTest, AGroupParksItsItemsAndHandsOutTheFreeOnesThenTheOldestAtTheRecyclePoint) {
    // Null is expected because this scene has no spawner; finding the group next shows that the
    // load worked.
    ASSERT_TRUE(Load(FloatingSpawnerTestGroup({kFloatingSpawnerTestItemA, kFloatingSpawnerTestItemB})) == nullptr);
    auto* group = Find<zFloatingCollectibleGroup>(kFloatingSpawnerTestGroupId);
    ASSERT_NE(group, nullptr);
    zFloatingCollectible* a = Item(kFloatingSpawnerTestItemA);
    zFloatingCollectible* b = Item(kFloatingSpawnerTestItemB);
    EXPECT_FALSE(a->visible);
    EXPECT_EQ(a->position.y, -1000.0f) << "parked by the reset";
    EXPECT_EQ(group->GetFreeCollectible(), a);
    EXPECT_EQ(a->position.y, -1000.0f);
    EXPECT_EQ(group->GetFreeCollectible(), b);
    EXPECT_EQ(b->position.y, -1000.0f);
    EXPECT_EQ(group->GetFreeCollectible(), a) << "none free: the oldest";
    EXPECT_EQ(a->position.x, 0.0f);
    EXPECT_EQ(a->position.y, -200.0f);
    EXPECT_EQ(a->position.z, 0.0f);
    // Recycling A made it the newest, so B is now first in line.
    EXPECT_EQ(group->GetFreeCollectible(), b) << "now the oldest";
    // Hiding A by hand makes it free again. It is preferred to recycling, and its height goes from
    // -200 back to -1000.
    a->visible = false;
    EXPECT_EQ(group->GetFreeCollectible(), a) << "a hidden item is free";
    EXPECT_EQ(a->position.y, -1000.0f);
    group->Reset();
    EXPECT_EQ(group->allocCount, 1);
    EXPECT_EQ(group->allocList[0], 0);
    EXPECT_EQ(b->position.y, -1000.0f);
}

// Both entries name the same group of one item. The first draw takes it and the second recycles
// it, so both slots hold the same pointer. Were it hidden between the draws, the second would find
// it free instead.
TEST_F(zFloatingCollectibleSpawnerTest, ALauncherDrawsFromItsGroupAndAnEmptyGroupGivesNull) {
    zFloatingCollectibleSpawner* spawner = Load(FloatingSpawnerTestGroup({kFloatingSpawnerTestItemA}),
                                                {FloatingSpawnerTestRecord(1, 1.0f, 1.0f, 0.0f, 1.0f,
                                                                          {{kFloatingSpawnerTestGroupId, 0.0f, 0.0f, 0.0f},
                                                                           {kFloatingSpawnerTestGroupId, 0.0f, 0.0f, 0.0f}})});
    ASSERT_NE(spawner, nullptr);
    Request(spawner);
    EXPECT_EQ(spawner->spawnList[0], Item(kFloatingSpawnerTestItemA));
    EXPECT_EQ(spawner->spawnList[1], Item(kFloatingSpawnerTestItemA)) << "the only item, still shown and out, is the oldest";
    EXPECT_FALSE(Item(kFloatingSpawnerTestItemA)->visible) << "hidden once all are drawn";
    // A group built here, without a record, has no items to hand out or recycle.
    zFloatingCollectibleGroup empty;
    EXPECT_EQ(empty.GetFreeCollectible(), nullptr);
}

// Creating a table twice for one set must return the same pointer, and removing the only table
// must leave the static list empty. The condition checks are then called directly, with null for
// both animation arguments, so only the spawner can decide the result.
TEST_F(zFloatingCollectibleSpawnerTest, TheAnimationTableIsOnePerSetAndItsConditionsFollowTheSpawner) {
    xAnimTable* table = zFloatingCollectibleSpawner::CreateAnimTable(0x51);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(zFloatingCollectibleSpawner::CreateAnimTable(0x51), table) << "one table per animation set";
    int states = 0;
    for (const xAnimState* st = table->StateList; st; st = st->Next) ++states;
    EXPECT_EQ(states, 4);
    EXPECT_STREQ(table->StateList->Name, "SpawnerIdle01");
    zFloatingCollectibleSpawner::RemoveAnimTable(0x51);
    EXPECT_EQ(zFloatingCollectibleSpawner::animSpawnerTables, nullptr);

    zFloatingCollectibleSpawner* spawner = Load("", {FloatingSpawnerTestRecord(0, 1.0f, 1.0f, 0.0f, 0.0f, {})});
    ASSERT_NE(spawner, nullptr);
    Request(spawner);
    // The request left the hit flag set and this check uses it up, which is why the same call
    // gives 0 right after.
    EXPECT_EQ(zFloatingCollectibleSpawner::anSpawnCheck(nullptr, nullptr, spawner), 1u);
    EXPECT_EQ(zFloatingCollectibleSpawner::anSpawnCheck(nullptr, nullptr, spawner), 0u) << "once per hit";
    EXPECT_EQ(zFloatingCollectibleSpawner::anSpawnEndCheck(nullptr, nullptr, spawner), 1u) << "a badge spawner's spawn ends at once";
    EXPECT_EQ(zFloatingCollectibleSpawner::anEmptyCheck(nullptr, nullptr, spawner), 0u);
    // Set by hand in place of waiting out the five-second window.
    spawner->spawned = true;
    EXPECT_EQ(zFloatingCollectibleSpawner::anEmptyCheck(nullptr, nullptr, spawner), 1u);
    EXPECT_EQ(zFloatingCollectibleSpawner::anNotEmptyCheck(nullptr, nullptr, spawner), 0u);
    EXPECT_EQ(zFloatingCollectibleSpawner::anWarnCheck(nullptr, nullptr, spawner), 0u) << "never once empty";
}

} // namespace
