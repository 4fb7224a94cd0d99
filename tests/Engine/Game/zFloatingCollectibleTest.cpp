// Floating collectibles made through the loading road: the radius, who draws them in, the flight,
// the delayed reward and its kinds, the collected event, resets, visibility and riding a driver.
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFloatingCollectible.h"
#include "Engine/Game/zMain.h"
#include "Engine/Game/zNeoDrivenLink.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zStandInPlayer.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "SceneObjectTestSupport.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The cases name only the fields they change.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// A is the default subject; B serves as link target, driver or second item.
constexpr uint64_t kFloatingCollectibleA = 0x9501, kFloatingCollectibleB = 0x9502;
// Large enough for the flight's steps to be worked out by hand: at speed 50 an item moves 5 units
// per update.
constexpr float kFloatingCollectibleTestDt = 0.1f;

// The defaults give a visible item of type 35 at the origin, without driver or links, so a test
// lists only what matters to it.
struct FloatingCollectibleSpec {
    uint64_t id = kFloatingCollectibleA;
    uint32_t type = 35; // MinorFood
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // Written to the record's base flags. A value of 3 adds the bit that keeps an item collected
    // over a reset.
    int flags = 1;
    float collectDistance = 0.0f;
    bool initiallyHidden = false;
    // Zero means no driver. The record also holds a separate yes-or-no byte, which is derived from
    // this id.
    uint64_t driver = 0;
    std::vector<TestLink> links;
};

// Writes the fields in the order the record stores them, so it must change together with the
// schema. The links are not part of this text; they are handed over beside it.
TestRecord FloatingCollectibleRecord(const FloatingCollectibleSpec& s) {
    std::ostringstream d;
    d << "pad 8\n  pad 64\n  f32 " << s.x << " " << s.y << " " << s.z << " " << s.collectDistance << " 999\n  pad 4\n  u64 0 0\n  u8 0 0 "
      << (s.initiallyHidden ? 1 : 0) << "\n  pad 1\n  u32 0 " << s.type << " 0\n  u8 " << (s.driver ? 1 : 0) << "\n  pad 7\n  u64 " << s.driver
      << "\n  pad 8";
    return {s.id, "FloatingCollectible", s.flags, "", d.str(), s.links, ""};
}

// Health rewards show up as badge flights, so the number playing is the reward given since they
// were last cleared.
int FloatingCollectibleHealthFlights() {
    int n = 0;
    for (const zBadgeAnimation& f : zPlayer::inventory.healthBadge) n += f.isPlaying ? 1 : 0;
    return n;
}

class zFloatingCollectibleTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        globals.players = zPlayerContainer{};
        for (int i = 0; i < 2; ++i) {
            players_[i] = std::make_unique<zStandInPlayer>();
            frames_[i].mat = {};
            frames_[i].mat.right = {1.0f, 0.0f, 0.0f};
            frames_[i].mat.up = {0.0f, 1.0f, 0.0f};
            frames_[i].mat.at = {0.0f, 0.0f, 1.0f};
            // Both players start 100 units out, beyond the reach of items near the origin, so
            // nothing is drawn in until a test places one.
            frames_[i].mat.pos = {100.0f, 0.0f, 0.0f};
            players_[i]->frame = &frames_[i];
            players_[i]->id = 0x7200 + i;
            players_[i]->eName = i == 0 ? PLAYER_OSRIC : PLAYER_JORY;
            globals.players.playerArray[i] = players_[i].get();
        }
        globals.players.numPlayers = 2;
        for (zBadgeAnimation& f : zPlayer::inventory.healthBadge) f.isPlaying = false;
    }
    void TearDown() override {
        // The frames belong to the fixture and, being declared after the players, are destroyed
        // before them. Clearing the pointers keeps a player from holding a frame that is gone.
        for (auto& p : players_) p->frame = nullptr;
        // The globals hold plain pointers to the fixture's players, so they must be emptied before
        // the players go.
        globals.players = zPlayerContainer{};
        for (zBadgeAnimation& f : zPlayer::inventory.healthBadge) f.isPlaying = false;
        LogicTest::TearDown();
    }
    // Sets the items up in the order given and returns the first, so the list must not be empty. A
    // driver should be listed before its rider.
    zFloatingCollectible* Load(const std::vector<FloatingCollectibleSpec>& specs) {
        std::vector<TestRecord> records;
        for (const auto& s : specs) records.push_back(FloatingCollectibleRecord(s));
        if (!LoadRecords(records)) return nullptr;
        for (const auto& s : specs)
            if (auto* c = Find<zFloatingCollectible>(s.id)) c->Setup();
        return Find<zFloatingCollectible>(specs.front().id);
    }
    /// A collectible at the origin with its bob held at 0, so that distances are exact.
    zFloatingCollectible* LoadOne(FloatingCollectibleSpec s = {}) {
        // The bob moves the item up and down and would change its distance to a player by a
        // little.
        zFloatingCollectible* c = Load({s});
        if (c) c->floatOffset = 0.0f;
        return c;
    }
    void Place(int i, const xVec3& at) { frames_[i].mat.pos = at; }

    std::unique_ptr<zStandInPlayer> players_[2];
    xEntFrame frames_[2];
};

TEST_F(zFloatingCollectibleTest, TheRadiusIsFixedByTypeAndSceneWhateverTheRecordSays) {
    struct Case {
        uint32_t type;
        bool biplane;
        float radius2;
    };
    // The values are squared distances: 2.25 is a radius of 1.5, 4 a radius of 2, and 400 a radius
    // of 20. Types 49 and 50 stand on either side of the step, and in a biplane scene the type
    // makes no difference.
    const Case cases[] = {{35, false, 2.25f}, {49, false, 2.25f}, {0, false, 2.25f}, {50, false, 4.0f}, {55, false, 4.0f},
                          {35, true, 400.0f}, {50, true, 400.0f}};
    for (const Case& c : cases) EXPECT_EQ(zFloatingCollectible::CollectDistance2(c.type, c.biplane), c.radius2) << c.type;

    // The record's own distance of 100 draws in nobody beyond 1.5.
    zFloatingCollectible* c = LoadOne({.collectDistance = 100.0f});
    ASSERT_NE(c, nullptr);
    // 1.6 squared is 2.56, above 2.25, so the player is out of reach; 1.4 squared is 1.96 and
    // within it.
    Place(0, {0.0f, 0.0f, 1.6f});
    c->Update(kFloatingCollectibleTestDt);
    EXPECT_FALSE(c->toBeCollected);
    // The update has moved the bob on, so offset and position are put back before the second
    // distance is tried.
    c->floatOffset = 0.0f;
    c->matrix.pos = {0.0f, 0.0f, 0.0f};
    Place(0, {0.0f, 0.0f, 1.4f});
    c->Update(kFloatingCollectibleTestDt);
    EXPECT_TRUE(c->toBeCollected);
    EXPECT_EQ(c->collector, players_[0].get());
}

// In the three skip cases player 0 is nearer, at 0.5 against 1.0, and would win if not passed
// over. In the tie both stand 1 unit away on opposite sides, and the lower index wins.
TEST_F(zFloatingCollectibleTest, TheNearestPlayerWinsTheEarlierOnATieAndTheBirdCheatersAndHiddenNever) {
    struct Case {
        const char* what;
        float a, b; // the two players' distances along x
        int skipped;
        int winner; // -1 none
    };
    const Case cases[] = {{"nearer second", 1.2f, 0.5f, -1, 1},
                          {"a tie", 1.0f, -1.0f, -1, 0},
                          {"the bird", 0.5f, 1.0f, 0, 1},
                          {"cheat mode", 0.5f, 1.0f, 1, 1},
                          {"hidden", 0.5f, 1.0f, 2, 1}};
    zFloatingCollectible* c = LoadOne();
    ASSERT_NE(c, nullptr);
    for (const Case& k : cases) {
        // Clears the collector of the case before, so that each case chooses afresh.
        c->Reset(false);
        c->floatOffset = 0.0f;
        Place(0, {k.a, 0.0f, 0.0f});
        Place(1, {k.b, 0.0f, 0.0f});
        if (k.skipped == 0) players_[0]->eName = PLAYER_QUIB;
        if (k.skipped == 1) players_[0]->cheatMode = true;
        if (k.skipped == 2) players_[0]->hidden = true;
        c->Update(kFloatingCollectibleTestDt);
        EXPECT_EQ(c->collector, k.winner < 0 ? nullptr : players_[k.winner].get()) << k.what;
        // Undoes whichever exclusion this case used, so that the next one starts with two eligible
        // players.
        players_[0]->eName = PLAYER_OSRIC;
        players_[0]->cheatMode = players_[0]->hidden = false;
    }
}

// The player stands 1 unit away, inside the tank's radius of 2, so distance never decides here.
// Each step leaves one obstacle: first the full inventory, then the bypass, then none.
TEST_F(zFloatingCollectibleTest, AFullItemIsNotDrawnInAndALaunchedOneNotWhileItFlies) {
    zFloatingCollectible* tank = LoadOne({.type = 50});
    ASSERT_NE(tank, nullptr);
    Place(0, {1.0f, 0.0f, 0.0f});
    zPlayer::inventory.numTank = 5;
    tank->Update(kFloatingCollectibleTestDt);
    EXPECT_FALSE(tank->toBeCollected) << "five tanks are the most";
    zPlayer::inventory.numTank = 4;
    tank->SetBypass(true);
    tank->Update(kFloatingCollectibleTestDt);
    EXPECT_FALSE(tank->toBeCollected);
    tank->SetBypass(false);
    tank->Update(kFloatingCollectibleTestDt);
    EXPECT_TRUE(tank->toBeCollected);
    // The inventory is static, so the count must not reach later tests.
    zPlayer::inventory.numTank = 0;
}

TEST_F(zFloatingCollectibleTest, TheFlightStartsAtFiftyGainsTenPerSecondAndTurnsAQuarterTurnPerSecond) {
    zFloatingCollectible* c = LoadOne();
    ASSERT_NE(c, nullptr);
    Place(0, {0.0f, 0.0f, 0.0f}); // facing +z
    // Setting these by hand starts the flight from 20 units away, far outside the radius that
    // would normally begin it.
    c->toBeCollected = true;
    c->collector = players_[0].get();
    // Straight ahead: no turn, 5 then 5.1 units closer.
    c->position = {0.0f, 0.0f, 20.0f};
    // This direction points from the collector to the item. It already agrees with the collector's
    // front, so the item comes straight in.
    c->prevTargetDirection = {0.0f, 0.0f, 1.0f};
    c->Update(kFloatingCollectibleTestDt);
    // The first step is 50 x 0.1 = 5, from 20 to 15. The speed then grows by 10 x 0.1 to 51, so
    // the next step is 5.1 and ends at 9.9, and the speed after it is 52.
    EXPECT_NEAR(c->position.z, 15.0f, 1e-4f);
    c->Update(kFloatingCollectibleTestDt);
    EXPECT_NEAR(c->position.z, 9.9f, 1e-4f);
    EXPECT_NEAR(c->collectVel, 52.0f, 1e-4f);
    // To the side: the direction turns toward the collector's front by π/2 × dt.
    c->collectVel = 50.0f;
    c->position = {20.0f, 0.0f, 0.0f};
    c->prevTargetDirection = {1.0f, 0.0f, 0.0f};
    c->Update(kFloatingCollectibleTestDt);
    // A quarter turn per second for 0.1 s is about 0.157 radians, or 9 degrees. The distance
    // shrinks from 20 to 15 as the item swings from +x toward +z, which puts it near (14.8, 2.3).
    const float t = 1.5707963f * kFloatingCollectibleTestDt;
    EXPECT_NEAR(c->position.x, 15.0f * std::cos(t), 1e-3f);
    EXPECT_NEAR(c->position.z, 15.0f * std::sin(t), 1e-3f);
    EXPECT_FALSE(c->reachedCollector);
}

// Collecting takes three updates: the first draws the item in, the second brings it to the player,
// the third gives the reward and sends the event. The link turns that event into "Invisible" for
// the second item, which is how the test sees it sent.
TEST_F(zFloatingCollectibleTest, TheRewardComesOneUpdateAfterArrivalAndFiresTheCollectedLinks) {
    FloatingCollectibleSpec s;
    s.links = {Link("0xDB02C485", "Invisible", kFloatingCollectibleB)};
    // The second item stands at x = 50, out of reach of both players, so only the link can hide
    // it.
    zFloatingCollectible* c = Load({s, {.id = kFloatingCollectibleB, .x = 50.0f}});
    ASSERT_NE(c, nullptr);
    auto* other = Find<zFloatingCollectible>(kFloatingCollectibleB);
    ASSERT_TRUE(other->visible);
    c->floatOffset = 0.0f;
    // 1.2 is inside the radius of 1.5 and shorter than the first flight step of 5, so the item
    // arrives in the very next update.
    Place(0, {0.0f, 0.0f, 1.2f});
    c->Update(kFloatingCollectibleTestDt); // drawn in
    ASSERT_TRUE(c->toBeCollected);
    c->Update(kFloatingCollectibleTestDt); // arrives
    EXPECT_TRUE(c->reachedCollector);
    EXPECT_FALSE(c->collected);
    EXPECT_EQ(FloatingCollectibleHealthFlights(), 0) << "not in the frame it arrives";
    c->Update(kFloatingCollectibleTestDt);
    EXPECT_TRUE(c->collected);
    EXPECT_FALSE(c->visible);
    EXPECT_EQ(FloatingCollectibleHealthFlights(), 1);
    EXPECT_FALSE(other->visible) << "the collected event fired the link";
    c->Update(kFloatingCollectibleTestDt);
    EXPECT_EQ(FloatingCollectibleHealthFlights(), 1) << "once";
}

// The event collects at once, without a player near and without a flight. Type 38 gives no health
// badge but still counts as collected, so the two results are checked apart.
TEST_F(zFloatingCollectibleTest, TheFoodsGiveOneTwoAndFourHealthBadgesOnCollectNow) {
    const struct {
        uint32_t type;
        int badges;
    } cases[] = {{35, 1}, {36, 2}, {37, 4}, {38, 0}};
    std::vector<FloatingCollectibleSpec> specs;
    // The id is derived from the type, which lets the loop below find each item again.
    for (const auto& k : cases) specs.push_back({.id = 0x9600 + k.type, .type = k.type});
    specs.push_back({.id = 0x9700, .initiallyHidden = true});
    ASSERT_NE(Load(specs), nullptr);
    for (const auto& k : cases) {
        auto* c = Find<zFloatingCollectible>(0x9600 + k.type);
        zEntEvent(c, zFloatingCollectible::kEventCollectNow, nullptr);
        EXPECT_TRUE(c->collected);
        EXPECT_EQ(FloatingCollectibleHealthFlights(), k.badges) << k.type;
        // Cleared after each food, since the counts are compared one by one and not as a running
        // sum.
        for (zBadgeAnimation& f : zPlayer::inventory.healthBadge) f.isPlaying = false;
    }
    // A hidden one is not collected by the event.
    auto* hidden = Find<zFloatingCollectible>(0x9700);
    EXPECT_FALSE(hidden->visible);
    zEntEvent(hidden, zFloatingCollectible::kEventCollectNow, nullptr);
    EXPECT_FALSE(hidden->collected);
}

// Both items are collected and reset in the same way and differ only in their base flags, 1
// against 3.
TEST_F(zFloatingCollectibleTest, OnlyAGloballyPersistentOneStaysCollectedOverAReset) {
    ASSERT_NE(Load({{.id = kFloatingCollectibleA, .flags = 1}, {.id = kFloatingCollectibleB, .flags = 3}}), nullptr);
    for (const uint64_t id : {kFloatingCollectibleA, kFloatingCollectibleB}) {
        auto* c = Find<zFloatingCollectible>(id);
        zEntEvent(c, zFloatingCollectible::kEventCollectNow, nullptr);
        c->Reset(false);
        EXPECT_EQ(c->collected, id == kFloatingCollectibleB) << "base flags " << (id == kFloatingCollectibleB ? 3 : 1);
    }
}

// The second argument of SetVisible says whether the level geometry is asking. A geometry show
// works only if the geometry itself hid the item, which hiddenByBSP remembers; otherwise it would
// bring back items that something else had hidden.
TEST_F(zFloatingCollectibleTest, ALevelGeometryShowUndoesOnlyALevelGeometryHide) {
    zFloatingCollectible* c = LoadOne();
    ASSERT_NE(c, nullptr);
    c->SetVisible(false, false); // the sniff area's hide
    c->SetVisible(true, true);
    EXPECT_FALSE(c->visible);
    c->SetVisible(true, false);
    c->SetVisible(false, true);
    EXPECT_TRUE(c->hiddenByBSP);
    c->SetVisible(true, true);
    EXPECT_TRUE(c->visible);
    // "Visible" does not bring back a collected one.
    zEntEvent(c, zFloatingCollectible::kEventCollectNow, nullptr);
    zEntEvent(c, zFloatingCollectible::kEventSceneEnter, nullptr);
    EXPECT_FALSE(c->visible);
}

// Checks that the rider follows the change in its driver's placement and not its absolute
// placement. The driver therefore starts away from the origin and with a yaw the test does not
// know.
TEST_F(zFloatingCollectibleTest, ARiderIsCarriedByItsDriversWholeMoveFromWhereverTheDriverStood) {
    // The driver (itself a collectible) stands away from the origin, turned by its random yaw.
    zFloatingCollectible* rider = Load({{.id = kFloatingCollectibleB, .x = 10.0f, .y = 2.0f, .z = -3.0f},
                                        {.id = kFloatingCollectibleA, .x = 12.0f, .y = 3.0f, .z = -1.0f, .driver = kFloatingCollectibleB}});
    ASSERT_NE(rider, nullptr);
    rider = Find<zFloatingCollectible>(kFloatingCollectibleA);
    auto* driver = Find<zFloatingCollectible>(kFloatingCollectibleB);
    // Read from the matrix rather than from the record, so that whatever the set-up did to the
    // driver's position is included.
    const xVec3 d = driver->matrix.pos;
    const xVec3 p{12.0f, 3.0f, -1.0f};
    // The driver turns a quarter turn about the vertical through its position and moves 5 along z.
    xMat3x3 turn{};
    xMat3x3RotY(&turn, 1.5707963f);
    xMat3x3 turned{};
    // The old orientation comes first and the turn second, so the turn is applied about the
    // world's vertical whatever the starting yaw.
    xMat3x3Mul(&turned, &driver->matrix, &turn);
    driver->matrix.right = turned.right;
    driver->matrix.up = turned.up;
    driver->matrix.at = turned.at;
    driver->matrix.pos = {d.x, d.y, d.z + 5.0f};
    // DriveMoved reports the driver's new placement and ProcessMoves then carries the rider along,
    // so the matrix must be complete before the first call.
    driver->DriveMoved();
    zNeoDrivenLink::ProcessMoves(kFloatingCollectibleTestDt);
    const xVec3 v{p.x - d.x, p.y - d.y, p.z - d.z};
    // The offset from driver to rider is turned by the turn's own axes, then the new driver
    // position is added. Using those axes keeps the expected value right whichever way a positive
    // angle turns.
    const xVec3 expected{d.x + v.x * turn.right.x + v.y * turn.up.x + v.z * turn.at.x, d.y + v.x * turn.right.y + v.y * turn.up.y + v.z * turn.at.y,
                         d.z + 5.0f + v.x * turn.right.z + v.y * turn.up.z + v.z * turn.at.z};
    EXPECT_NEAR(rider->matrix.pos.x, expected.x, 1e-3f);
    // The rider's bob is added to its height after the ride, so it belongs to y alone.
    EXPECT_NEAR(rider->matrix.pos.y, expected.y + rider->floatOffset, 1e-3f);
    EXPECT_NEAR(rider->matrix.pos.z, expected.z, 1e-3f);
}

} // namespace

namespace {

// The two items are put in opposite states, a enabled and collected, b disabled and not collected,
// so that swapped bits or a swapped order would show.
TEST_F(zFloatingCollectibleTest, TheSaveHoldsTheEnabledBitThenTheCollectedBitAndALoadHidesACollectedOne) {
    ASSERT_NE(Load({{.id = kFloatingCollectibleA, .flags = 3}, {.id = kFloatingCollectibleB, .flags = 3}}), nullptr);
    auto* a = Find<zFloatingCollectible>(kFloatingCollectibleA);
    auto* b = Find<zFloatingCollectible>(kFloatingCollectibleB);
    zEntEvent(a, zFloatingCollectible::kEventCollectNow, nullptr);
    b->baseFlags &= static_cast<uint16_t>(~kBaseEnabled);
    // The serial buffer must exist before a writer is made and given its client.
    ASSERT_GE(xSerialStartup(80, g_xser_sizeinfo), 1);
    ASSERT_NE(g_xserdata.bitbuf, nullptr);
    xSerial w;
    w.setClient(xSerialMakeId("JU01"));
    a->Save(&w);
    EXPECT_EQ(w.bittally, 2) << "two bits each";
    b->Save(&w);
    // Bits from bit 0 of the client's first word: a enabled, a collected, b disabled, b not collected.
    ASSERT_NE(w.ctxtdata, nullptr);
    // Counting from the lowest bit the four are 1, 1, 0, 0, which is binary 0011, or 3.
    EXPECT_EQ(w.ctxtdata->membuf[0].Get() & 0xFu, 0x3u);

    // All the saved state is turned round first, so that correct values afterwards can only come
    // from the load.
    a->collected = false;
    a->visible = true;
    b->baseFlags |= kBaseEnabled;
    xSerial r;
    // The reader must name the same client as the writer, and the items must load in the order
    // they were saved, since the bits carry no item ids.
    r.setClient(xSerialMakeId("JU01"));
    a->Load(&r);
    b->Load(&r);
    EXPECT_TRUE(a->collected);
    EXPECT_FALSE(a->visible);
    EXPECT_FALSE(b->IsEnabled());
    // The test only disabled b and never hid it; the load hides a disabled item as well as a
    // collected one.
    EXPECT_FALSE(b->visible);
    // The serial buffer is global, so it is shut down here rather than left for the next test.
    xSerialShutdown();
}

} // namespace
