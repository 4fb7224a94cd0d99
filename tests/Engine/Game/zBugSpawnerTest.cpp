// A bug spawner made from its record through the loading road: the hit's question to the hitter, the
// entries each answer releases, the rolls against the probabilities, the five seconds of rest and the
// entries that name no swarm.
#include "Engine/Game/zBugSpawner.h"

#include "Engine/Game/zEntEvent.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/HazardRecords.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"
#include "tests/Engine/Core/x/RandFeed.h"
#include "tests/Engine/Game/zNPCGenericSwarmTestSupport.h"

#include <sstream>
#include <string>

namespace {

constexpr uint64_t kSpawnerID = 0xB100, kSpawnerCounter = 0xB1C0;
constexpr unsigned int kSpawnerSpawn = 0xBBBB8ECF;
constexpr unsigned int kSpawnerByOsric = 0x388176EA, kSpawnerByJory = 0x4198768C;

struct SpawnerEntry {
    uint64_t swarm;
    int releasedBy;
    float probability;
};

// The record: no model, then the entries after it.
TestRecord SpawnerRecord(const std::vector<SpawnerEntry>& entries) {
    std::ostringstream tail;
    tail << "label bugs\n";
    for (const SpawnerEntry& e : entries)
        tail << "  pad 8\n  u64 " << e.swarm << "\n  pad 16\n  u8 " << e.releasedBy << " 0 0 0\n  f32 " << e.probability << "\n  pad 8\n";
    return {kSpawnerID, "BugSpawner", 1, "pad 112\n  u32 " + std::to_string(entries.size()) + "\n  ptr bugs", "", {}, tail.str()};
}

/// A hitter that answers the spawner's question as the player it stands for does.
struct SpawnerHitter : xBase {
    static void Answer(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
        auto* self = static_cast<SpawnerHitter*>(to);
        if (event != zBugSpawner::kEventSpawnerHit || !params) return;
        ++self->asked;
        self->askedBy = static_cast<const Zozu::EventActionEnt*>(params)->id.Get();
        zEntEventInternal(self, 0, from, self->answer, nullptr, FE_NO);
    }
    unsigned int answer = kSpawnerByJory;
    int asked = 0;
    uint64_t askedBy = 0;
};

class zBugSpawnerTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        Physics::HavokStartup();
        hitter_.baseFlags = kBaseEnabled;
        hitter_.eventFunc = &SpawnerHitter::Answer;
    }
    void TearDown() override {
        if (zBugSpawner* s = Find<zBugSpawner>(kSpawnerID)) s->spawnerModel.Destroy();
        for (SwarmRig& r : swarms_) r.Free();
        Physics::HavokShutdown();
        LogicTest::TearDown();
    }
    /// Loads a spawner of these entries (swarm ids 1 to 3 stand for the test's three swarms) and
    /// sets it up; the entries' swarms are the test's.
    zBugSpawner* Load(const std::vector<SpawnerEntry>& entries) {
        if (!LoadRecords({SpawnerRecord(entries), Counter(kSpawnerCounter, 0)})) return nullptr;
        zBugSpawner* s = Find<zBugSpawner>(kSpawnerID);
        if (!s) return nullptr;
        s->Setup();
        for (uint32_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(s->npcBugs[i], nullptr) << "the test's swarms are no level objects";
            const uint64_t named = entries[i].swarm;
            if (named >= 1 && named <= 3) s->npcBugs[i] = &swarms_[named - 1].swarm;
        }
        return s;
    }
    void Hit(zBugSpawner* s, unsigned int answer) {
        hitter_.answer = answer;
        zEntEvent(&hitter_, 0, s, zBugSpawner::kEventHit, nullptr, FE_NO);
    }
    int Spawns(int swarm) {
        int n = 0;
        for (const SwarmTest::Heard& h : swarmHeard_[swarm]) n += h.event == kSpawnerSpawn;
        return n;
    }
    void MakeSwarms() {
        for (int i = 0; i < 3; ++i) {
            swarms_[i].Make(2, 100.0f);
            swarms_[i].swarm.id = 0xC000 + i;
            swarms_[i].swarm.eventFunc = &zBugSpawnerTest::HearSwarm;
        }
        SwarmTest::Log().clear();
    }
    static void HearSwarm(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
        swarmHeard_[static_cast<int>(to->id - 0xC000)].push_back({from, event, params != nullptr, 0});
    }

    SwarmRig swarms_[3];
    SpawnerHitter hitter_;
    static inline std::vector<SwarmTest::Heard> swarmHeard_[3];
};

TEST_F(zBugSpawnerTest, AHitAsksTheHitterAndItsAnswerReleasesTheEntriesMeantForIt) {
    for (auto& h : swarmHeard_) h.clear();
    MakeSwarms();
    zBugSpawner* s = Load({{1, 0, 1.0f}, {2, 1, 1.0f}, {3, 2, 1.0f}});
    ASSERT_NE(s, nullptr);
    Hit(s, kSpawnerByOsric);
    EXPECT_EQ(hitter_.asked, 1);
    EXPECT_EQ(hitter_.askedBy, kSpawnerID) << "the question names the spawner";
    EXPECT_EQ(Spawns(0), 1) << "the old man's entry";
    EXPECT_EQ(Spawns(1), 0) << "the boy's entry";
    EXPECT_EQ(Spawns(2), 1) << "either";
    EXPECT_FLOAT_EQ(s->spawnDelayLeft, 5.0f) << "two released, five seconds, not ten";
    // Within the rest nothing comes, even for the other character.
    s->Update(4.9f);
    Hit(s, kSpawnerByJory);
    EXPECT_EQ(Spawns(1), 0);
    s->Update(0.2f);
    EXPECT_EQ(s->spawnDelayLeft, 0.0f);
    Hit(s, kSpawnerByJory);
    EXPECT_EQ(Spawns(1), 1);
    EXPECT_EQ(Spawns(2), 2);
    EXPECT_EQ(Spawns(0), 1);
    // "Reset" makes it ready at once.
    zEntEvent(nullptr, 0, s, zBugSpawner::kEventReset, nullptr, FE_NO);
    EXPECT_EQ(s->spawnDelayLeft, 0.0f);
}

TEST_F(zBugSpawnerTest, AnEntryIsReleasedWhenTheRollIsAtMostItsProbability) {
    for (auto& h : swarmHeard_) h.clear();
    MakeSwarms();
    zBugSpawner* s = Load({{1, 2, 0.0f}, {2, 2, 0.5f}});
    ASSERT_NE(s, nullptr);
    struct Case {
        uint32_t first, second;
        int spawns0, spawns1;
        bool rests;
    };
    // A draw of exactly 0 releases even probability 0; 0.5 releases at exactly half.
    const Case cases[] = {{1u, 0x80001000u, 0, 0, false}, {0u, 0x80000000u, 1, 1, true}, {5u, 0x40000000u, 1, 2, true}};
    for (const Case& c : cases) {
        Feed({c.first, c.second});
        s->spawnDelayLeft = 0.0f;
        Hit(s, kSpawnerByOsric);
        EXPECT_EQ(Spawns(0), c.spawns0) << c.first;
        EXPECT_EQ(Spawns(1), c.spawns1) << c.second;
        EXPECT_EQ(s->spawnDelayLeft > 0.0f, c.rests) << "a release that sends nothing does not rest";
    }
}

TEST_F(zBugSpawnerTest, EntriesWithoutASwarmAreSkippedAndStartNoRest) {
    for (auto& h : swarmHeard_) h.clear();
    MakeSwarms();
    // One entry names a counter, one nothing at all.
    zBugSpawner* s = Load({{kSpawnerCounter, 2, 1.0f}, {0x7777, 2, 1.0f}});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->npcBugs[0], nullptr);
    Hit(s, kSpawnerByJory);
    EXPECT_EQ(s->spawnDelayLeft, 0.0f);
}

TEST_F(zBugSpawnerTest, EntriesPastTheBlobsEndAreRefusedAtLoad) {
    // Three entries claimed, one written.
    TestRecord r = SpawnerRecord({{1, 2, 1.0f}});
    r.before = "pad 112\n  u32 3\n  ptr bugs";
    EXPECT_FALSE(LoadRecords({r}) && Find<zBugSpawner>(kSpawnerID)) << "a spawner over missing entries is not made";
}

} // namespace
