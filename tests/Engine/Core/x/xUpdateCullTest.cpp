/*
 * Drives the update culling manager with loaded counters and groups, and checks which entities it
 * keeps switched on. LoadEntities fills ents_ and groups_ from loaded records, Build hands both to
 * xUpdateCull_Init and puts a recording test on each managed entity, and every xUpdateCull_Update
 * then leaves its trace in file-level lists of ids tested, switched on and switched off. A test
 * decides who passes by filling gPassing before it updates. The later tests call the distance
 * tests directly or run the scene setup, with an entity access table, viewports and players placed
 * by hand. Those are globals, so the fixture puts them back after each test.
 */
#include "Engine/Core/x/xUpdateCull.h"

#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xGroup.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zUpdateCull.h"
#include "Engine/Game/zViewport.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>
#include <vector>

namespace {

// Entity ids count up from here, while the tests give groups ids such as 0x10 and 0x11, so the two
// kinds never collide within one load.
constexpr uint64_t kFirstEntity = 0x100;

// Which entities pass their test, and the order they were tested in.
std::set<const xBase*> gPassing;
std::vector<uint64_t> gTested;

// Logs the id before deciding, so failing entities are recorded too and gTested shows the exact
// order of the round robin. The user pointer is ignored; the verdict comes from gPassing alone.
uint32_t RecordingTest(xBase* ent, void*) {
    gTested.push_back(ent->id);
    return gPassing.count(ent) ? 1 : 0;
}

std::vector<uint64_t> gSwitchedOn, gSwitchedOff;
void OnCB(xBase* ent) { gSwitchedOn.push_back(ent->id); }
void OffCB(xBase* ent) { gSwitchedOff.push_back(ent->id); }

// Writes a group record as text, with the item count in the fields and the item ids in the tail.
// For items 0x100 and 0x101 that gives "u16 2 0" and "u64 256 257", since to_string prints the ids
// in decimal.
TestRecord CullGroup(uint64_t id, const std::vector<uint64_t>& items, std::vector<TestLink> links = {}) {
    std::string tail = "u64";
    for (uint64_t item : items) tail += " " + std::to_string(item);
    return {id, "Group", 1, "u16 " + std::to_string(items.size()) + " 0", "pad 4\n  u64 0", std::move(links), tail};
}

class xUpdateCullTest : public LogicTest {
protected:
    // The recording lists are shared by all tests here, so each test must start with them empty.
    // The viewports are copied because a test may overwrite them.
    void SetUp() override {
        LogicTest::SetUp();
        gPassing.clear();
        gTested.clear();
        gSwitchedOn.clear();
        gSwitchedOff.clear();
        std::copy(std::begin(zViewportNS::viewports), std::end(zViewportNS::viewports), std::begin(savedViewports_));
    }
    // Tests put addresses of their own local objects into the viewports and the player array, and
    // pass the address of a local access table. All of these are cleared or restored before
    // LogicTest::TearDown runs, so nothing refers to a finished test's stack.
    void TearDown() override {
        xUpdateCull_SetEntityAccess(nullptr);
        std::copy(std::begin(savedViewports_), std::end(savedViewports_), std::begin(zViewportNS::viewports));
        globals.players = zPlayerContainer{};
        globals.updateMgr = nullptr;
        LogicTest::TearDown();
    }

    // Loads `count` counters (entity ids from kFirstEntity) and the given groups.
    void LoadEntities(int count, const std::vector<TestRecord>& groups = {}) {
        std::vector<TestRecord> records = groups;
        for (int i = 0; i < count; ++i) records.push_back(Counter(kFirstEntity + static_cast<uint64_t>(i), 0));
        ASSERT_TRUE(LoadRecords(records));
        for (int i = 0; i < count; ++i) ents_.push_back(Find(kFirstEntity + static_cast<uint64_t>(i)));
        for (const TestRecord& g : groups) {
            // The group goes through xGroupSetup before its pointer is kept, so Build only hands
            // over groups that are already set up.
            xGroupSetup(Find<xGroup>(g.id));
            groups_.push_back(Find<xGroup>(g.id));
        }
    }
    xBase* E(int i) { return ents_[static_cast<size_t>(i)]; }
    // Builds the manager with the recording test on every entity.
    xUpdateCullMgr* Build() {
        xUpdateCullMgr* m = xUpdateCull_Init(ents_.data(), static_cast<int>(ents_.size()), groups_.data(), static_cast<int>(groups_.size()));
        if (!m) return nullptr;
        // The callbacks are set after xUpdateCull_Init, so the switch lists hold only changes made
        // by later updates or resets.
        m->activateCB = OnCB;
        m->deactivateCB = OffCB;
        for (xBase* e : ents_) xUpdateCull_SetCB(m, e, RecordingTest, nullptr);
        return m;
    }
    // Relies on the manager keeping the switched-on entities in the first entActive places of ent;
    // an entity found beyond them counts as off.
    static bool IsOn(const xUpdateCullMgr* m, const xBase* e) {
        for (uint32_t i = 0; i < m->entActive; ++i)
            if (m->ent[i] == e) return true;
        return false;
    }
    // Every record's index names its entity's position, and the entity's mgr slot is one of its records.
    static void ExpectConsistent(const xUpdateCullMgr* m) {
        for (uint32_t k = 0; k < m->mgrCount; ++k) {
            const xUpdateCullEnt& r = m->mgrList[k];
            // Fatal on purpose, because the index is used to read m->mgr on the next line.
            ASSERT_LT(r.index, m->entCount);
            const xUpdateCullEnt* slot = m->mgr[r.index];
            bool inRing = false;
            const xUpdateCullEnt* each = slot;
            // Walks the entity's records from its slot until it comes back round or meets null.
            // The body runs once before the check, so an entity with a single record is handled as
            // well.
            do {
                inRing |= each == &r;
                each = each->nextInGroup;
            } while (each && each != slot);
            EXPECT_TRUE(inRing) << "record " << k;
        }
    }

    std::vector<xBase*> ents_;
    std::vector<xGroup*> groups_;
    zViewport savedViewports_[kViewportCount];
};

TEST_F(xUpdateCullTest, EachStepTestsItsShareOfTheRecordsAndAtLeastOne) {
    struct Case {
        int entities;
        // The expected count is records times percent over 100, cut to a whole number and raised
        // to at least one: 40 at 5 % gives 2, 7 at 50 % gives 3 rather than 3.5, 19 at 5 % gives 0
        // and so 1.
        int percent;
        size_t tested;
    } cases[] = {{40, 5, 2}, {10, 5, 1}, {19, 5, 1}, {20, 5, 1}, {60, 5, 3}, {7, 0, 1}, {7, 100, 7}, {7, 50, 3}};
    LoadEntities(60);
    for (const Case& c : cases) {
        std::vector<xBase*> some(ents_.begin(), ents_.begin() + c.entities);
        // Each case gets a new manager over the first entities of the 60 loaded. With no groups
        // there is one record per entity, so the entity count is also the record count.
        xUpdateCullMgr* m = xUpdateCull_Init(some.data(), c.entities, nullptr, 0);
        ASSERT_NE(m, nullptr);
        for (xBase* e : some) xUpdateCull_SetCB(m, e, RecordingTest, nullptr);
        gTested.clear();
        xUpdateCull_Update(m, c.percent);
        EXPECT_EQ(gTested.size(), c.tested) << c.entities << " records at " << c.percent << " %";
    }
}

TEST_F(xUpdateCullTest, TheRoundRobinWrapsAndSwitchesEntitiesOffAndOnAgain) {
    LoadEntities(3);
    xUpdateCullMgr* m = Build();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->entCount, 3u);
    // Entities start switched on, so the passes of entities 0 and 2 below change nothing and call
    // no callback.
    EXPECT_EQ(m->entActive, 3u);
    gPassing = {E(0), E(2)};
    // At 0 % each update tests a single record, so four updates over three records test 0, 1, 2
    // and then 0 again.
    for (int i = 0; i < 4; ++i) xUpdateCull_Update(m, 0);
    EXPECT_EQ(gTested, (std::vector<uint64_t>{kFirstEntity, kFirstEntity + 1, kFirstEntity + 2, kFirstEntity}));
    EXPECT_EQ(gSwitchedOff, std::vector<uint64_t>{kFirstEntity + 1});
    EXPECT_EQ(m->entActive, 2u);
    EXPECT_FALSE(IsOn(m, E(1)));
    gPassing.insert(E(1));
    // The last update ended on entity 0, so entity 1 is next in turn and one update is enough to
    // bring it back.
    xUpdateCull_Update(m, 0);
    EXPECT_EQ(gSwitchedOn, std::vector<uint64_t>{kFirstEntity + 1});
    EXPECT_TRUE(IsOn(m, E(1)));
    ExpectConsistent(m);
}

TEST_F(xUpdateCullTest, AGroupSwitchesOnWhenOneMemberPassesAndOffWhenItsLastRecordFails) {
    constexpr uint64_t kGroupId = 0x10;
    LoadEntities(4, {CullGroup(kGroupId, {kFirstEntity, kFirstEntity + 1, kFirstEntity + 2})});
    xUpdateCullMgr* m = Build();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->grpCount, 1u);
    // Three records for the group's members and one for the loose entity 3. endIndex is inclusive,
    // so the group covers records 0 to 2, and a record without a group has groupIndex -1.
    EXPECT_EQ(m->mgrCount, 4u);
    EXPECT_EQ(m->grpList[0].startIndex, 0);
    EXPECT_EQ(m->grpList[0].endIndex, 2);
    EXPECT_EQ(m->mgrList[3].groupIndex, -1);

    // Nobody passes: the members fail one by one, and only the last record switches the group off.
    xUpdateCull_Update(m, 50); // two records
    // Members 0 and 1 have failed, but member 2 could still pass, so the group stays active and
    // nobody is switched off yet.
    EXPECT_TRUE(gSwitchedOff.empty());
    EXPECT_EQ(m->grpList[0].active, 1u);
    xUpdateCull_Update(m, 25); // the group's last record, then the loose entity
    EXPECT_EQ(m->grpList[0].active, 0u);
    EXPECT_EQ(gSwitchedOff, (std::vector<uint64_t>{kFirstEntity, kFirstEntity + 1, kFirstEntity + 2}));
    // A quarter of four records is one, so this update tests record 3, the loose entity, and its
    // failure empties the active part.
    xUpdateCull_Update(m, 25);
    EXPECT_EQ(m->entActive, 0u);

    // The first member passes: the whole group comes on and its other members are not tested.
    gPassing = {E(0)};
    gTested.clear();
    // The earlier updates took 2, 1 and 1 records, so the round robin is back at record 0.
    xUpdateCull_Update(m, 25);
    EXPECT_EQ(gTested, std::vector<uint64_t>{kFirstEntity});
    EXPECT_EQ(m->grpList[0].active, 1u);
    // After a pass the round robin jumps over the group's remaining records 1 and 2 to record 3.
    EXPECT_EQ(m->mgrCurr, 3u);
    EXPECT_TRUE(IsOn(m, E(0)) && IsOn(m, E(1)) && IsOn(m, E(2)));
    EXPECT_FALSE(IsOn(m, E(3)));
    ExpectConsistent(m);
}

TEST_F(xUpdateCullTest, AnEntityInTwoGroupsStaysOnWhileEitherGroupIsActive) {
    LoadEntities(3, {CullGroup(0x10, {kFirstEntity, kFirstEntity + 1}), CullGroup(0x11, {kFirstEntity + 1, kFirstEntity + 2})});
    xUpdateCullMgr* m = Build();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->mgrCount, 4u);
    // The shared entity's two records form a ring.
    EXPECT_EQ(m->mgrList[1].nextInGroup, &m->mgrList[2]);
    EXPECT_EQ(m->mgrList[2].nextInGroup, &m->mgrList[1]);
    gPassing = {E(2)};
    // Half of four records covers records 0 and 1. Entity 1 also has record 2 in the second group,
    // which has not been tested and is still active, so only entity 0 goes off.
    xUpdateCull_Update(m, 50); // the first group fails through its last record
    EXPECT_EQ(m->grpList[0].active, 0u);
    EXPECT_EQ(gSwitchedOff, std::vector<uint64_t>{kFirstEntity});
    EXPECT_TRUE(IsOn(m, E(1)));
    ExpectConsistent(m);
}

TEST_F(xUpdateCullTest, ResetSwitchesEverythingOnAgain) {
    LoadEntities(3, {CullGroup(0x10, {kFirstEntity, kFirstEntity + 1})});
    xUpdateCullMgr* m = Build();
    ASSERT_NE(m, nullptr);
    // A full pass tests all three records, and gPassing is empty, so both the group and the loose
    // entity go off.
    xUpdateCull_Update(m, 100);
    ASSERT_EQ(m->entActive, 0u);
    // Reset switches entities on through activateCB, which is why three ids are expected in
    // gSwitchedOn.
    xUpdateCull_Reset(m);
    EXPECT_EQ(m->entActive, 3u);
    EXPECT_EQ(gSwitchedOn.size(), 3u);
    EXPECT_EQ(m->grpList[0].active, 1u);
    // The group can be switched off again once its members fail.
    gSwitchedOff.clear();
    xUpdateCull_Update(m, 100);
    EXPECT_EQ(gSwitchedOff.size(), 3u);
    ExpectConsistent(m);
}

TEST_F(xUpdateCullTest, NeverCulledEntitiesAreNotManagedAndPassEveryDistanceTest) {
    LoadEntities(2);
    // The flag has to be set before Build, because the entity is left out when the manager is
    // made.
    E(1)->baseFlags |= kBaseNeverCulled;
    xUpdateCullMgr* m = Build();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->entCount, 1u);
    EXPECT_EQ(m->ent[0], E(0));
    // A limit of 0 fails an ordinary entity, as the next test shows, so this pass can only come
    // from the flag.
    EXPECT_EQ(xUpdateCull_DistanceSquaredCB(E(1), xUpdateCull_DistanceData(0.0f)), 1u);
    EXPECT_EQ(xUpdateCull_DistanceSquaredNoModelCB(E(1), xUpdateCull_DistanceData(0.0f)), 1u);
}

const xVec3 kEntityAt{10.0f, 0.0f, 0.0f};
// Places only the first entity. For any other it returns false and leaves the output untouched,
// which means the entity has no position.
bool ModelAt(const xBase* ent, xVec3* out) {
    if (ent->id != kFirstEntity) return false;
    *out = kEntityAt;
    return true;
}

TEST_F(xUpdateCullTest, DistanceTestsMeasureFromTheViewportCamerasAndThePlayers) {
    LoadEntities(2);
    // Without a model an entity passes whenever the distance is positive.
    EXPECT_EQ(xUpdateCull_DistanceSquaredCB(E(0), xUpdateCull_DistanceData(4900.0f)), 1u);
    EXPECT_EQ(xUpdateCull_DistanceSquaredCB(E(0), xUpdateCull_DistanceData(0.0f)), 0u);
    // Nor is an entity that cannot be placed switched off for being far from the players.
    EXPECT_EQ(xUpdateCull_DistanceSquaredNoModelCB(E(0), xUpdateCull_DistanceData(1.0f)), 1u);

    const xUpdateCullEntityAccess access{ModelAt, ModelAt, nullptr, nullptr, nullptr};
    xUpdateCull_SetEntityAccess(&access);
    zCam camera;
    camera.camGroup.mat.pos = {0.0f, 0.0f, 0.0f};
    // With every viewport inactive there is no camera to be near, so even the large limit fails.
    // Viewport 2 is then the only one that counts.
    for (zViewport& v : zViewportNS::viewports) v.isActive = false;
    EXPECT_EQ(xUpdateCull_DistanceSquaredCB(E(0), xUpdateCull_DistanceData(4900.0f)), 0u); // no active viewport
    zViewportNS::viewports[2] = {&camera, true};
    // The limit is a squared distance. The camera is at the origin and the entity at x = 10,
    // giving 100, so 101 passes and 100 does not.
    EXPECT_EQ(xUpdateCull_DistanceSquaredCB(E(0), xUpdateCull_DistanceData(101.0f)), 1u);
    EXPECT_EQ(xUpdateCull_DistanceSquaredCB(E(0), xUpdateCull_DistanceData(100.0f)), 0u); // strictly nearer

    zPlayer player;
    player.position[0] = 13.0f;
    player.position[1] = 4.0f;
    globals.players.playerArray[0] = &player;
    globals.players.numPlayers = 1;
    // From the player at (13, 4) to the entity at (10, 0) the squared distance is 9 + 16 = 25, so
    // 26 passes and 25 fails.
    EXPECT_EQ(xUpdateCull_DistanceSquaredNoModelCB(E(0), xUpdateCull_DistanceData(26.0f)), 1u);
    EXPECT_EQ(xUpdateCull_DistanceSquaredNoModelCB(E(0), xUpdateCull_DistanceData(25.0f)), 0u);
    // The only player no longer counts, so the limit that passed above now fails.
    player.hidden = true;
    EXPECT_EQ(xUpdateCull_DistanceSquaredNoModelCB(E(0), xUpdateCull_DistanceData(26.0f)), 0u);
}

// A player whose death the test decides.
class CullTestPlayer : public zPlayer {
public:
    bool IsDead() override { return dead; }
    bool dead = false;
};

TEST_F(xUpdateCullTest, OnlyPlayersNeitherHiddenNorDeadKeepAnEntityOn) {
    LoadEntities(1);
    const xUpdateCullEntityAccess access{ModelAt, ModelAt, nullptr, nullptr, nullptr};
    xUpdateCull_SetEntityAccess(&access);
    struct Case {
        bool hidden, dead;
        uint32_t keep;
    } cases[] = {{false, false, 1}, {true, false, 0}, {false, true, 0}, {true, true, 0}};
    for (const Case& c : cases) {
        CullTestPlayer player;
        // The squared distance of 4 is below the limit of 5, so the distance passes in every case
        // and only the two flags decide.
        player.position[0] = 12.0f; // 2 from the entity
        player.hidden = c.hidden;
        player.dead = c.dead;
        globals.players.playerArray[0] = &player;
        globals.players.numPlayers = 1;
        EXPECT_EQ(xUpdateCull_DistanceSquaredNoModelCB(E(0), xUpdateCull_DistanceData(5.0f)), c.keep) << c.hidden << " " << c.dead;
        // The player lives for one turn of the loop, so the container must let go of its address
        // before the turn ends.
        globals.players = zPlayerContainer{};
    }
}

TEST_F(xUpdateCullTest, SceneSetupCollectsModelledEntitiesAndGroupsLinkedToUpdateTogether) {
    constexpr uint64_t kTogether = 0x10, kPlain = 0x11;
    // Both groups carry a GroupUpdateTogether link to themselves, but the second link differs in
    // its trailing arguments, and only the first group is expected to be managed.
    LoadEntities(2, {CullGroup(kTogether, {kFirstEntity, kFirstEntity + 1}, {Link("0xD576CA21", "GroupUpdateTogether", kTogether)}),
                     CullGroup(kPlain, {kFirstEntity}, {Link("0xD576CA21", "GroupUpdateTogether", kPlain, "", "", 0, false, true)})});
    // Every entity here has a model made from a prototype.
    auto fromPrototype = [](const xBase* ent) { return ent->baseType == kCounterTypeIndex; };
    // Only the prototype query is supplied. It accepts counters alone, so the loaded groups are
    // not taken for entities and entCount is 2.
    const xUpdateCullEntityAccess access{nullptr, nullptr, nullptr, nullptr, fromPrototype};
    xUpdateCull_SetEntityAccess(&access);
    xUpdateCullMgr* m = zUpdateCullSceneSetup(globals.sceneCur);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(globals.updateMgr, m);
    EXPECT_EQ(m->entCount, 2u);
    ASSERT_EQ(m->grpCount, 1u);
    EXPECT_EQ(m->grpList[0].groupObject, Find<xGroup>(kTogether));
    for (uint32_t k = 0; k < m->mgrCount; ++k) {
        EXPECT_EQ(m->mgrList[k].update_cull_cb, &xUpdateCull_DistanceSquaredCB);
        // The scene setup gives each record the squared limit 4900, which is a distance of 70.
        EXPECT_EQ(xUpdateCull_DistanceOf(m->mgrList[k].cbdata), 4900.0f);
    }
    // Switching an object off and on marks it culled and clears the mark.
    zUpdateCullDeactivateCB(E(0));
    EXPECT_TRUE(E(0)->baseFlags & kBaseCulled);
    zUpdateCullActivateCB(E(0));
    EXPECT_FALSE(E(0)->baseFlags & kBaseCulled);
}

} // namespace
