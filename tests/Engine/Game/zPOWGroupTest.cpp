// Physics object groups: layouts, knock-backs, lifetimes, resets, the factory's limit and drivers.
#include "Engine/Game/SoundTestSupport.h"
#include "Engine/Game/zPOWGroup.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPOWManager.h"
#include "Engine/Game/zPhysicsObject.h"
#include "Engine/Game/zSoundSourcesPhysics.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/System/Time.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Shared/ByteOrder.h"
#include "tests/Engine/Core/x/EntTestSupport.h"
#include "tests/Engine/Core/x/RandFeed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <set>
#include <tuple>
#include <vector>

// Builds one physics object group from two records held in the fixture and checks where its props
// lie, how they move, when they expire and which events and sounds they cause. A test first fills
// the records through the Set functions, since the group is made from them in Make. It then drives
// the group with Update, Combat and HandleEvent and reads the results from the slots in objPtrs.
// The prop factory, the player container and the physics sound pool are shared by all tests, so
// the fixture sets them up before a test and puts them back after it.
struct POWVec {
    float x, y, z;
};

class zPOWGroupTest : public EntTest {
protected:
    void SetUp() override {
        EntTest::SetUp();
        kit_.Start();
        // Props and their entities get their memory from the factory, which works in this block,
        // so it must be initialized before a test calls Make.
        factoryBlock_ = xMemAlloc(Memory::GlobalHeapMain, kPOWFactoryBytes, 0, eMemMgrTag_Physics);
        ASSERT_NE(factoryBlock_, nullptr);
        zPOWManager::factory.Initialize(factoryBlock_, kPOWFactoryBytes, nullptr);
        // The records are plain byte arrays with no initial value; clearing them first leaves
        // unset fields, such as triggers, links and sounds, at zero.
        std::memset(groupRecord_, 0, sizeof groupRecord_);
        std::memset(objectRecord_, 0, sizeof objectRecord_);
        Group()->base.id = 0x5000;
        Group()->base.baseFlags = kBaseEnabled;
        Group()->POWObj = 0x6000;
        Group()->initialCollisionFilter = kPOWDefaultCollision;
        Object()->base.id = 0x6000;
        // With a mass of 10 an impulse reads as a tenth of its size in velocity: 500 becomes 50.
        Object()->PhysicsData.mass = 10.0f;
        Object()->PhysicsData.friction = 0.5f;
        Object()->PhysicsData.linearDamping = 0.0f;
        Object()->PhysicsData.angularDamping = 0.05f;
        Object()->PhysicsData.settleTimer = 0.0f;
        // The player container is global, so its contents are kept here and restored in TearDown.
        savedPlayers_ = globals.players;
        globals.players = zPlayerContainer{};
        zSoundSourcesPhysics::ResetPool();
    }
    void TearDown() override {
        // The props go first, while the factory that holds their memory is still the one they were
        // made from.
        Unmake();
        globals.players = savedPlayers_;
        new (&zPOWManager::factory) zFactory();
        zSoundSourcesPhysics::ResetPool();
        // Forgetting the reported fields lets the next test see a report about the same record
        // again.
        Util::ForgetReportedFields();
        EntTest::TearDown();
    }

    Zozu::zPOWGroupAsset* Group() { return reinterpret_cast<Zozu::zPOWGroupAsset*>(groupRecord_); }
    Zozu::zPOWObjectAsset* Object() { return reinterpret_cast<Zozu::zPOWObjectAsset*>(objectRecord_); }

    void SetBox(int n, POWVec x, POWVec y, POWVec z, POWVec centre, int nx, int ny, int nz) {
        Group()->NumObj = n;
        Group()->VolumeType = Zozu::zPOWGroupAsset::Box;
        // The matrix is written row by row, one world component per row, so the axes stand in
        // columns and the centre takes elements 3, 7 and 11. Axes 2, 4 and 6 long centred on (10,
        // 20, 30) give 2 0 0 10, 0 4 0 20, 0 0 6 30.
        const float rows[12] = {x.x, y.x, z.x, centre.x, x.y, y.y, z.y, centre.y, x.z, y.z, z.z, centre.z};
        for (int i = 0; i < 12; ++i) Group()->volume[i] = rows[i];
        Group()->NumX = nx;
        Group()->NumY = ny;
        Group()->NumZ = nz;
    }
    void SetPoint(int n, POWVec at) {
        Group()->NumObj = n;
        Group()->VolumeType = Zozu::zPOWGroupAsset::Point;
        Group()->volume[0] = at.x;
        Group()->volume[1] = at.y;
        Group()->volume[2] = at.z;
    }
    void SetSphere(int n, POWVec centre, float radius) {
        // SetPoint writes the count, the centre and the type Point, so the type Sphere has to be
        // stored after this call. The radius goes into the fourth float.
        SetPoint(n, centre);
        Group()->VolumeType = Zozu::zPOWGroupAsset::Sphere;
        Group()->volume[3] = radius;
    }

    /// The group made from the records and activated.
    zPOWGroup& Make() {
        // The group is constructed in the fixture's own storage, so its address stays the same
        // from one Make to the next and its destructor has to be called by hand.
        group_ = new (groupMemory_) zPOWGroup();
        group_->Init(Group());
        // The object record is not loaded as an asset here, so the group is handed its address
        // directly, after Init and before Activate.
        group_->powObjAsset = Object();
        // The span's end bounds what may be read from the record; a test shortens objectBlobBytes_
        // to cut the sound block off.
        group_->powObjBlob = World::BlobSpan(objectRecord_, static_cast<int32_t>(objectBlobBytes_));
        group_->Activate();
        return *group_;
    }
    void Unmake() {
        // A test may unmake its group itself; the null pointer then makes the call from TearDown
        // do nothing.
        if (!group_) return;
        group_->DestroyObjects();
        group_->~zPOWGroup();
        group_ = nullptr;
    }
    static POWVec PosOf(const zPhysicsObject* o) {
        // This is the position of the drawn entity, not of the physics body; the body's movement
        // shows here only once the group has carried it over.
        const xVec3& p = o->entity->matrix.pos;
        return {p.x, p.y, p.z};
    }
    static POWVec Velocity(const zPhysicsObject* o) {
        // The prop must have a body, which it lacks between a reset and the rebuild.
        const PhysicsKit::Vec3 v = o->Body()->linearVelocity();
        return {v.x, v.y, v.z};
    }
    void AddPlayer(POWVec at) {
        player_.position[0] = at.x;
        player_.position[1] = at.y;
        player_.position[2] = at.z;
        // Slot 0 is the first player, the one a knock-back pushes away from.
        globals.players.playerArray[0] = &player_;
        globals.players.numPlayers = 1;
    }
    int Live() const {
        int n = 0;
        // A removed prop leaves a null slot and numObjs unchanged, so the live ones have to be
        // counted.
        for (int s = 0; s < group_->numObjs; ++s) n += group_->objPtrs[s] != nullptr;
        return n;
    }

    /// The object record's hit sound: a name and an index list of `count` entries (each 7), both in
    /// engine memory as a loaded record's are; its sound limits are impact speeds 0.5 to 5.
    // The name and index list follow the object record in its blob, as the disc lays them out.
    void SetHitSound(const char* name, int32_t count) {
        // The block starts right behind the record: the name at byte 0, the index count at 16 and
        // the indices from 20 on.
        unsigned char* block = objectRecord_ + sizeof(Zozu::zPOWObjectAsset);
        std::memset(block, 0, kSoundBytes);
        // At most 15 characters go into the cleared block, so byte 15 stays zero and ends the
        // name.
        std::strncpy(reinterpret_cast<char*>(block), name, 15);
        Shared::StoreBE<int32_t>(block + 16, count);
        // The stored count is the one asked for, but at most 8 indices are written, ending at byte
        // 20 + 32 = 52 of 64.
        for (int32_t i = 0; i < count && i < 8; ++i) Shared::StoreBE<int32_t>(block + 20 + 4 * i, 7);
        Zozu::SoundSourcesPhysics& sounds = Object()->PhysicsData.SoundsPhysics;
        sounds.SoundHit.sourceString.Set(reinterpret_cast<char*>(block));
        sounds.SoundHit.indices.Set(block + 16);
        const float limits[5] = {0.5f, 5.0f, 0.5f, 4.0f, 0.0f};
        // The limits are stored big-endian, as the count and indices are. The fourth, 4, is read
        // back later as MaxRun.
        for (int i = 0; i < 5; ++i) Shared::StoreBE<float>(sounds.PhysicsData + 4 * i, limits[i]);
    }

    void* factoryBlock_ = nullptr;
    alignas(16) unsigned char groupRecord_[sizeof(Zozu::zPOWGroupAsset)];
    static constexpr size_t kSoundBytes = 64;
    // The extra bytes hold the hit sound's name and index list, so that they lie in the same blob
    // as the record.
    alignas(16) unsigned char objectRecord_[sizeof(Zozu::zPOWObjectAsset) + kSoundBytes];
    size_t objectBlobBytes_ = sizeof objectRecord_; ///< where the object record's blob ends
    alignas(zPOWGroup) unsigned char groupMemory_[sizeof(zPOWGroup)] = {};
    zPOWGroup* group_ = nullptr;
    zPlayer player_;
    zPlayerContainer savedPlayers_;
};

// Compares three components with a tolerance of 1e-4. The do-while form makes the macro one
// statement, so it can stand as the body of a loop without braces.
#define EXPECT_VEC(v, ex, ey, ez)                                                                                                          \
    do {                                                                                                                                   \
        EXPECT_NEAR((v).x, ex, 1e-4f);                                                                                                     \
        EXPECT_NEAR((v).y, ey, 1e-4f);                                                                                                     \
        EXPECT_NEAR((v).z, ez, 1e-4f);                                                                                                     \
    } while (0)

// A box of axes 2, 4 and 6 long centred on (10, 20, 30): its corner is (9, 18, 27).
TEST_F(zPOWGroupTest, TwentySevenObjectsWithUnitCountsLieThreeByThreeByThreeOneAxisLengthApartFromTheCorner) {
    // The counts of 1 would place a single prop; for 27 props each axis gets three, as 3 x 3 x 3 =
    // 27.
    SetBox(27, {2, 0, 0}, {0, 4, 0}, {0, 0, 6}, {10, 20, 30}, 1, 1, 1);
    zPOWGroup& g = Make();
    ASSERT_EQ(Live(), 27);
    struct Case {
        int slot;
        POWVec at;
    };
    // Slots run over X outermost, then Z, then Y innermost.
    const Case cases[] = {{0, {9, 18, 27}}, {1, {9, 22, 27}}, {2, {9, 26, 27}}, {3, {9, 18, 33}},
                          {8, {9, 26, 39}}, {9, {11, 18, 27}}, {26, {13, 26, 39}}};
    // With indices ix, iy and iz the slot is 9 ix + 3 iz + iy. Slot 8 has ix = 0, iz = 2 and iy =
    // 2, which gives y = 18 + 2 x 4 = 26 and z = 27 + 2 x 6 = 39.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_VEC(PosOf(g.objPtrs[c.slot]), c.at.x, c.at.y, c.at.z);
        EXPECT_VEC(g.objPtrs[c.slot]->entity->origPos, c.at.x, c.at.y, c.at.z);
    }
    // Each position is turned back into grid indices. A set drops duplicates, so 27 entries prove
    // that no two props share a place.
    std::set<std::tuple<int, int, int>> cells;
    for (int s = 0; s < 27; ++s) {
        const POWVec p = PosOf(g.objPtrs[s]);
        cells.insert({static_cast<int>(std::lround((p.x - 9) / 2)), static_cast<int>(std::lround((p.y - 18) / 4)), static_cast<int>(std::lround((p.z - 27) / 6))});
    }
    EXPECT_EQ(cells.size(), 27u);
}

TEST_F(zPOWGroupTest, TenObjectsWithCountsTwoPlaceEightAndTheOthersKeepANewEntitysPosition) {
    SetBox(10, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {5, 5, 5}, 2, 2, 2);
    zPOWGroup& g = Make();
    ASSERT_EQ(Live(), 10);
    // The step 2 / (2 - 1) is two axis lengths: the grid spans from -0.5 to +1.5 of each axis.
    EXPECT_VEC(PosOf(g.objPtrs[0]), 4, 4, 4);
    // One step is 2 axis lengths of 2, so a coordinate is either 4 or 4 + 4 = 8. Slot 1 moves
    // along Y, the innermost axis, and slot 2 along Z.
    EXPECT_VEC(PosOf(g.objPtrs[1]), 4, 8, 4);
    EXPECT_VEC(PosOf(g.objPtrs[2]), 4, 4, 8);
    EXPECT_VEC(PosOf(g.objPtrs[7]), 8, 8, 8);
    // The grid has 2 x 2 x 2 = 8 places, so slots 8 and 9 get a prop but no position from the
    // layout.
    for (int s : {8, 9}) {
        SCOPED_TRACE(s);
        EXPECT_VEC(g.objPtrs[s]->entity->origPos, 0, 0, 0);
    }
}

TEST_F(zPOWGroupTest, OneObjectSitsAtTheBoxCornerOrTheSphereCentreAndPointGroupsShareThePoint) {
    SetBox(1, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {5, 5, 5}, 1, 1, 1);
    EXPECT_VEC(PosOf(Make().objPtrs[0]), 4, 4, 4);
    group_->DestroyObjects();
    group_->~zPOWGroup();
    SetSphere(1, {1, 2, 3}, 4);
    EXPECT_VEC(PosOf(Make().objPtrs[0]), 1, 2, 3);
    group_->DestroyObjects();
    group_->~zPOWGroup();
    // A point group has no layout: all three props start at the same place.
    SetPoint(3, {-1, 7, 2});
    zPOWGroup& g = Make();
    for (int s = 0; s < 3; ++s) EXPECT_VEC(PosOf(g.objPtrs[s]), -1, 7, 2);
}

TEST_F(zPOWGroupTest, ResetTakesTheBodiesOutAtOnceAndRebuildsThemOnTheThirdUpdate) {
    SetPoint(3, {0, 5, 0});
    zPOWGroup& g = Make();
    for (int s = 0; s < 3; ++s) ASSERT_TRUE(xHavok_InSimWorld(g.objPtrs[s]->Body()));
    g.HandleEvent(nullptr, kEventPOWReset, nullptr);
    // The slots still hold their props here; just the bodies are gone, so Body() must be checked
    // for null until the rebuild.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(g.objPtrs[s]->Body(), nullptr);
    for (int update = 1; update <= 3; ++update) {
        SCOPED_TRACE(update);
        g.Update(1.0f / 60.0f);
        // The comparison covers both sides: no body may exist after updates 1 and 2, and each prop
        // must have one after update 3.
        for (int s = 0; s < 3; ++s) EXPECT_EQ(g.objPtrs[s]->Body() != nullptr, update == 3);
    }
    for (int s = 0; s < 3; ++s) {
        EXPECT_TRUE(xHavok_InSimWorld(g.objPtrs[s]->Body()));
        EXPECT_VEC(PosOf(g.objPtrs[s]), 0, 5, 0);
    }
}

// The knock-back is 500 along the ground away from the first player and 250 upward; a prop of
// mass 10 takes a tenth of it as velocity.
TEST_F(zPOWGroupTest, CombatPushesAwayFromTheFirstPlayerAndNeverDividesByZero) {
    struct Case {
        const char* name;
        bool player;
        POWVec playerAt;
        POWVec velocity;
    };
    // The push follows the ground direction from player to prop. From (-3, 0, -4) that is (3, 4) /
    // 5, so 500 gives 300 and 400, or 30 and 40 as velocity. A player straight below or none at
    // all leaves no ground direction, and only 250 / 10 = 25 upward remains.
    const Case cases[] = {
        {"to the side", true, {-3, 0, 0}, {50, 25, 0}},
        {"diagonal", true, {-3, 0, -4}, {30, 25, 40}},
        {"straight below", true, {0, -2, 0}, {0, 25, 0}},
        {"no player", false, {}, {0, 25, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The container is emptied for each case, or the last case would still find the player of
        // the one before.
        globals.players = zPlayerContainer{};
        if (c.player) AddPlayer(c.playerAt);
        SetPoint(1, {0, 1, 0});
        zPOWGroup& g = Make();
        g.Combat({0, 1, 0}, 5.0f);
        const POWVec v = Velocity(g.objPtrs[0]);
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        EXPECT_VEC(v, c.velocity.x, c.velocity.y, c.velocity.z);
        // The mark is set even when there is no player in the container.
        EXPECT_EQ(g.collidedWithPlayer, 1);
        group_->DestroyObjects();
        group_->~zPOWGroup();
        group_ = nullptr;
    }
}

TEST_F(zPOWGroupTest, CombatLeavesPropsOutsideTheRadiusAndHiddenPropsAlone) {
    AddPlayer({-3, 0, 0});
    SetPoint(1, {0, 1, 0});
    zPOWGroup& g = Make();
    // The limit of 5 is held against the squared distance: the blast is 3 away, and 9 is more than
    // 5.
    g.Combat({0, 1, 3}, 5.0f); // squared distance 9
    EXPECT_VEC(Velocity(g.objPtrs[0]), 0, 0, 0);
    g.collisionDisabled = true;
    // This blast is centred on the prop, so the distance cannot be what spares it; only
    // collisionDisabled can.
    g.Combat({0, 1, 0}, 5.0f);
    EXPECT_VEC(Velocity(g.objPtrs[0]), 0, 0, 0);
    EXPECT_EQ(g.collidedWithPlayer, 0);
}

// After a knock-back each prop draws 20 + 4 (u - 0.5) seconds once: 18 s for u = 0, 22 s for u -> 1.
TEST_F(zPOWGroupTest, AfterCombatObjectsExpireEighteenToTwentyTwoSecondsLater) {
    struct Case {
        uint32_t draw;
        float lifetime;
    };
    // A draw is read as a fraction of 2^32: 0x80000000 is u = 0.5 and gives 20 + 4 x 0 = 20
    // seconds.
    const Case cases[] = {{0u, 18.0f}, {0x80000000u, 20.0f}, {0xFFFFFF00u, 22.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lifetime);
        SetPoint(1, {0, 1, 0});
        zPOWGroup& g = Make();
        g.Combat({0, 1, 0}, 5.0f);
        // The lifetime is drawn in the update after the knock-back, so the number is fed between
        // the two. That update has a step of 0, which leaves the drawn value whole for the
        // comparison.
        Feed({c.draw});
        g.Update(0.0f);
        ASSERT_NE(g.objPtrs[0], nullptr);
        EXPECT_NEAR(g.objPtrs[0]->lifetime, c.lifetime, 1e-3f);
        EXPECT_EQ(g.lifetimeSet, 1);
        // Half-second frames: alive while time is left, gone at the first update after it ran out.
        const float dt = 0.5f;
        float elapsed = 0.0f;
        // The limit of 30 seconds ends the loop if the prop never expires; the upper bound below
        // then fails.
        while (g.objPtrs[0] && elapsed < 30.0f) {
            g.Update(dt);
            elapsed += dt;
        }
        EXPECT_GT(elapsed, c.lifetime);
        // A prop is removed one update after its time drops below zero. For 18 seconds, update 36
        // leaves 0, update 37 leaves -0.5 and update 38 removes it, at 19 = 18 + 2 x 0.5.
        EXPECT_LE(elapsed, c.lifetime + 2 * dt);
        group_->DestroyObjects();
        group_->~zPOWGroup();
        group_ = nullptr;
    }
}

TEST_F(zPOWGroupTest, AnExpiringPropFadesOverItsLastSecond) {
    SetPoint(1, {0, 1, 0});
    zPOWGroup& g = Make();
    g.objPtrs[0]->SetLifetime(1.25f);
    // Seconds left after each update: 1, 0.75, 0.5, 0.25, 0, -0.25; the fade runs below one second.
    const float expected[] = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
    for (float alpha : expected) {
        g.Update(0.25f);
        ASSERT_NE(g.objPtrs[0], nullptr);
        EXPECT_NEAR(g.objPtrs[0]->entity->alpha, alpha, 1e-5f);
    }
    g.Update(0.25f);
    EXPECT_EQ(g.objPtrs[0], nullptr);
}

TEST_F(zPOWGroupTest, InfiniteLifeKeepsKnockedPropsForever) {
    Object()->InfiniteLife = 1;
    SetPoint(1, {0, 1, 0});
    zPOWGroup& g = Make();
    g.Combat({0, 1, 0}, 5.0f);
    // Sixty seconds is well past the 22 that a knocked prop can live at most.
    for (int i = 0; i < 60; ++i) g.Update(1.0f);
    ASSERT_NE(g.objPtrs[0], nullptr);
    EXPECT_FALSE(g.objPtrs[0]->flags & kPhysObjLifetimeSet);
}

TEST_F(zPOWGroupTest, APropExpiresAQuarterSecondAfterTouchingWater) {
    SetPoint(2, {0, 1, 0});
    zPOWGroup& g = Make();
    // The flag is set by hand, standing for a contact the physics would report.
    g.objPtrs[0]->flags |= kPhysObjCollidedWithWater;
    const float dt = 0.1f;
    g.Update(dt); // the contact is handled: 0.25 s left from here
    EXPECT_TRUE(g.objPtrs[0]->flags & kPhysObjCollidedWithWaterHandled);
    g.Update(dt);
    g.Update(dt);
    // The two updates since the contact was handled have used 0.2 of the 0.25 seconds, so the prop
    // must still be there.
    ASSERT_NE(g.objPtrs[0], nullptr);
    g.Update(dt); // 0.05 s past the quarter
    g.Update(dt);
    // The fourth update took the time below zero and the fifth removed the prop. The other prop
    // never touched water and stays.
    EXPECT_EQ(g.objPtrs[0], nullptr);
    EXPECT_NE(g.objPtrs[1], nullptr);
}

TEST_F(zPOWGroupTest, AFullFactoryLeavesSlotsEmptyWithAMessage) {
    // Fill every page of the factory with blocks of the entity's class.
    std::vector<void*> fill;
    while (void* b = zPOWManager::factory.AllocMem(sizeof(zPhysicsObject), static_cast<eFactoryMemType>(0))) fill.push_back(b);
    ASSERT_FALSE(fill.empty());
    // With one block free, the prop's record can be allocated but its entity cannot, so making a
    // prop fails halfway and its slot still has to end up null.
    zPOWManager::factory.DeallocMem(fill.back()); // room for one prop record, none for its entity
    fill.pop_back();
    SetPoint(3, {0, 1, 0});
    zPOWGroup& g = Make();
    EXPECT_EQ(Live(), 0);
    EXPECT_NE(Captured().find("the object factory is full; 3 of 3 objects are not made"), std::string::npos) << Captured();
    // The blocks are given back to the factory they came from before TearDown replaces it.
    for (void* b : fill) zPOWManager::factory.DeallocMem(b);
    g.Update(1.0f / 60.0f); // the group works on with empty slots
    EXPECT_EQ(Live(), 0);
}

TEST_F(zPOWGroupTest, SettleSleepsAwakeBodiesAfterTheSettleTimeAndWakeWakesThem) {
    Object()->PhysicsData.settleTimer = 0.5f;
    SetPoint(2, {0, 1, 0});
    zPOWGroup& g = Make();
    // The bodies are woken by hand, so that their falling asleep later is the settle timer's
    // doing.
    for (int s = 0; s < 2; ++s) g.objPtrs[s]->Body()->activate();
    g.Update(0.25f);
    EXPECT_TRUE(g.objPtrs[0]->Body()->isActive());
    // The second quarter second brings the timer to 0.5. Both bodies are put to sleep and the
    // timer starts again from 0.
    g.Update(0.25f);
    EXPECT_FALSE(g.objPtrs[0]->Body()->isActive());
    EXPECT_FALSE(g.objPtrs[1]->Body()->isActive());
    EXPECT_EQ(g.autoSettleTimer, 0.0f);
    g.HandleEvent(nullptr, kEventPOWWake, nullptr);
    EXPECT_TRUE(g.objPtrs[0]->Body()->isActive());
}

TEST_F(zPOWGroupTest, DisablingDestroysThePropsAndEnableMakesAFullNewSet) {
    SetPoint(2, {0, 1, 0});
    zPOWGroup& g = Make();
    // The flag is cleared directly, without an event; the group notices the change in its next
    // Update and destroys the props there.
    g.baseFlags &= static_cast<uint16_t>(~kBaseEnabled);
    g.Update(0.1f);
    EXPECT_EQ(Live(), 0);
    EXPECT_FALSE(g.wasEnabled);
    g.HandleEvent(nullptr, kEventPOWEnable, nullptr);
    EXPECT_EQ(Live(), 2);
    EXPECT_TRUE(g.IsEnabled());
}

TEST_F(zPOWGroupTest, ADriveAttachNamingNoLiveObjectIsRefused) {
    // The link lies in engine memory, as a loaded record's links do.
    auto* link = static_cast<Zozu::LinkAssetBaseNew*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(Zozu::LinkAssetBaseNew), 0, eMemMgrTag_POW));
    ASSERT_NE(link, nullptr);
    link->dstEvent.type = static_cast<int32_t>(kEventPOWDriveAttach);
    // The id belongs to the object record, which is data and cannot drive anything.
    link->dstAssetID = 0x6000; // the object record: a record, not a live object
    Group()->EventLinksNew.EventLinksArray.count = 1;
    Group()->EventLinksNew.EventLinksArray.data.Set(reinterpret_cast<unsigned char*>(link));
    SetPoint(1, {0, 1, 0});
    zPOWGroup& g = Make();
    EXPECT_EQ(g.driver, nullptr);
    EXPECT_FALSE(g.driveMode);
    // The drive matrix stays at its starting value, with no offset and the right axis along X.
    EXPECT_VEC(g.driveInfoMat.pos, 0, 0, 0);
    EXPECT_VEC(g.driveInfoMat.right, 1, 0, 0);
}

TEST_F(zPOWGroupTest, BoundSphereOfEachVolume) {
    SetBox(1, {2, 0, 0}, {0, 6, 0}, {0, 0, 4}, {1, 2, 3}, 1, 1, 1);
    xVec3 c{};
    float r = 0.0f;
    Make().GetBoundSphere(c, r);
    EXPECT_VEC(c, 1, 2, 3);
    // The radius equals half the longest axis, 6 / 2 = 3.
    EXPECT_FLOAT_EQ(r, 3.0f);
    // The record is changed under the existing group. GetBoundSphere reads the volume from it at
    // each call, so the new shape counts without another Make.
    SetSphere(1, {4, 5, 6}, 7);
    group_->GetBoundSphere(c, r);
    EXPECT_VEC(c, 4, 5, 6);
    EXPECT_FLOAT_EQ(r, 7.0f);
    SetPoint(1, {8, 9, 10});
    group_->GetBoundSphere(c, r);
    EXPECT_VEC(c, 8, 9, 10);
    // A point has no size of its own and gets a radius of 0.5.
    EXPECT_FLOAT_EQ(r, 0.5f);
}


namespace {

// The events are collected in a global because the event function is a plain function pointer and
// carries no state of the test.
std::vector<unsigned int> gPOWTriggerEvents;

void POWTriggerSeen(xBase*, xBase*, unsigned int event, Zozu::EventAny*) { gPOWTriggerEvents.push_back(event); }

// The test's trigger volume holds every point below half a metre.
bool POWBelowHalfMetre(xBase*, const xVec3& p) { return p.y < 0.5f; }

} // namespace

TEST_F(zPOWGroupTest, PropsEnteringAndLeavingATriggerSendEnterAnyAndExitAny) {
    // The two constants must equal the hashes of the event names.
    EXPECT_EQ(kEventPOWEnterAny, xStrHash("EnterAny"));
    EXPECT_EQ(kEventPOWExitAny, xStrHash("ExitAny"));
    auto* ids = static_cast<World::uid*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(World::uid), 0, eMemMgrTag_POW));
    ASSERT_NE(ids, nullptr);
    ids[0] = 0x7000; // names nothing loaded: the slot starts empty and is skipped
    Group()->triggers.count = 1;
    Group()->triggers.data.Set(reinterpret_cast<unsigned char*>(ids));
    SetPoint(1, {0, 1, 0});
    zPOWGroup& g = Make();
    ASSERT_NE(g.triggers, nullptr);
    EXPECT_EQ(g.triggers[0], nullptr);
    // The point test is one setting for all groups, so it is set back to null at the end of the
    // test.
    zPOWGroup_SetTriggerPointTest(&POWBelowHalfMetre);
    // This update runs while the only trigger slot is null, which shows that an empty slot is
    // skipped.
    g.Update(0.1f);
    xBase trigger;
    trigger.id = 0x7000;
    trigger.baseFlags = kBaseEnabled;
    trigger.eventFunc = &POWTriggerSeen;
    // The slot is filled by hand, since the id names nothing that could be found.
    g.triggers[0] = &trigger;
    gPOWTriggerEvents.clear();
    struct Step {
        float y;
        std::vector<unsigned int> events;
    };
    // An event is sent only when a prop crosses the border: 1 is outside, 0 enters, 0.2 is still
    // inside and sends nothing, 2 leaves.
    const Step steps[] = {{1.0f, {}}, {0.0f, {kEventPOWEnterAny}}, {0.2f, {}}, {2.0f, {kEventPOWExitAny}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.y);
        // The body is moved, not the entity; the following Update has to pick up the new position
        // before it tests the trigger.
        g.objPtrs[0]->Body()->setPosition({0.0f, s.y, 0.0f});
        g.Update(0.1f);
        EXPECT_EQ(gPOWTriggerEvents, s.events);
        gPOWTriggerEvents.clear();
    }
    zPOWGroup_SetTriggerPointTest(nullptr);
}

// A sphere's lattice lies in the unit cube around its centre (the group frame's axes are unit).
TEST_F(zPOWGroupTest, SphereObjectsTakeTheLatticePointsInsideAndTheRestScatterWithinTheRadius) {
    // Three lattice points per axis lie at -0.5, 0 and 0.5 from the centre. The centre and its six
    // direct neighbours are within 0.5, which makes exactly 7. The radius of 4 does not stretch
    // the lattice.
    SetSphere(7, {10, 0, 0}, 4);
    zPOWGroup& g = Make();
    EXPECT_VEC(PosOf(g.objPtrs[0]), 9.5f, 0, 0);
    EXPECT_VEC(PosOf(g.objPtrs[1]), 10, 0, -0.5f);
    EXPECT_VEC(PosOf(g.objPtrs[3]), 10, 0, 0);
    EXPECT_VEC(PosOf(g.objPtrs[6]), 10.5f, 0, 0);
    group_->DestroyObjects();
    group_->~zPOWGroup();
    group_ = nullptr;
    // 258 objects cut a lattice of 9 per axis, which holds 257 points inside: one object is left.
    SetSphere(258, {10, 0, 0}, 4);
    // The numbers are fed before Make, because the leftover prop draws its place while the group
    // is being made.
    Feed({0u, 0x80000000u, 0xC0000000u}); // u = 0, 0.5 and 0.75 for x, y and z
    zPOWGroup& big = Make();
    ASSERT_EQ(Live(), 258) << Captured();
    EXPECT_VEC(PosOf(big.objPtrs[256]), 10.5f, 0, 0);
    // Each axis is offset by (2u - 1) x 4: u = 0 gives -4, 0.5 gives 0 and 0.75 gives 2, so x is
    // 10 - 4 = 6.
    EXPECT_VEC(PosOf(big.objPtrs[257]), 6, 0, 2);
}

TEST_F(zPOWGroupTest, APropTakesAPhysicsSoundWhenItsRecordNamesOneKeepsItOverAResetAndGivesItBackWhenItGoes) {
    struct Case {
        const char* what;
        const char* name;
        int32_t count;
        size_t blobSoundBytes; ///< bytes of the sound block inside the blob
        bool sounds;
    };
    // In the blob cut at 24 bytes, the count takes bytes 16 to 19 and the first index 20 to 23;
    // three indices would need 32. In the one cut at 2 bytes, the name has no terminator inside
    // the blob.
    const Case cases[] = {
        {"a named hit sound with its index list", "PHYs.fdp", 1, kSoundBytes, true},
        {"a name whose index list is empty", "PHYs.fdp", 0, kSoundBytes, false},
        {"no name", "", 1, kSoundBytes, false},
        {"an index list of 3 whose blob ends after the first index", "PHYs.fdp", 3, 24, false},
        {"a name whose blob ends before its end", "PHYs.fdp", 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetHitSound(c.name, c.count);
        objectBlobBytes_ = sizeof(Zozu::zPOWObjectAsset) + c.blobSoundBytes;
        // Each case's record is reported afresh, as a new scene's would be.
        Util::ForgetReportedFields();
        ClearCaptured();
        SetPoint(1, {0, 1, 0});
        zPOWGroup& g = Make();
        zPhysicsObject* prop = g.objPtrs[0];
        ASSERT_NE(prop, nullptr);
        // The sounds come from a fixed pool, so this pointer can still be read after the prop has
        // gone.
        zSoundSourcesPhysics* sounds = prop->soundSourcesPhysics;
        ASSERT_EQ(sounds != nullptr, c.sounds);
        // Just the two shortened blobs are reported; an empty name or an empty index list means no
        // sound and is no error.
        EXPECT_EQ(Captured().find("runs past the blob") != std::string::npos, c.blobSoundBytes < kSoundBytes) << Captured();
        if (!c.sounds) {
            Unmake();
            continue;
        }
        EXPECT_TRUE(sounds->m_soundHit.IsInitialized());
        // The record names a hit sound only, so the scrape sound stays unset.
        EXPECT_FALSE(sounds->m_soundScrape.IsInitialized());
        EXPECT_FLOAT_EQ(sounds->m_soundPhysicsData.MinVelocity, 0.5f);
        EXPECT_FLOAT_EQ(sounds->m_soundPhysicsData.MaxRun, 4.0f);
        g.HandleEvent(nullptr, kEventPOWReset, nullptr);
        for (int update = 0; update < 3; ++update) g.Update(1.0f / 60.0f);
        ASSERT_NE(prop->Body(), nullptr);
        EXPECT_EQ(prop->soundSourcesPhysics, sounds) << "the rebuilt prop keeps its sounds";
        // A lifetime already below zero makes the next update remove the prop.
        prop->SetLifetime(-1.0f);
        g.Update(1.0f / 60.0f);
        EXPECT_EQ(g.objPtrs[0], nullptr);
        EXPECT_TRUE(sounds->m_bScheduledForDelete) << "an expired prop gives its sounds back";
        // Disabled and enabled again, the group makes a new set; destroyed, a prop gives its sounds
        // back as well.
        g.baseFlags &= static_cast<uint16_t>(~kBaseEnabled);
        g.Update(1.0f / 60.0f);
        g.HandleEvent(nullptr, kEventPOWEnable, nullptr);
        ASSERT_NE(g.objPtrs[0], nullptr);
        zSoundSourcesPhysics* again = g.objPtrs[0]->soundSourcesPhysics;
        ASSERT_NE(again, nullptr);
        // Destroying by event is a different way out than expiry, and it must give the sounds back
        // too.
        g.HandleEvent(nullptr, kEventPOWDestroy, nullptr);
        EXPECT_TRUE(again->m_bScheduledForDelete);
        Unmake();
    }
}

TEST_F(zPOWGroupTest, WithEveryPhysicsSoundInUseAPropIsSilent) {
    // The record does name a sound, so the silence below can come only from the empty pool.
    SetHitSound("PHYs.fdp", 1);
    for (int i = 0; i < zSoundSourcesPhysics::kPoolSize; ++i) ASSERT_NE(zSoundSourcesPhysics::GetInstance(), nullptr);
    SetPoint(1, {0, 1, 0});
    zPOWGroup& g = Make();
    ASSERT_NE(g.objPtrs[0], nullptr);
    EXPECT_EQ(g.objPtrs[0]->soundSourcesPhysics, nullptr);
}

TEST_F(zPOWGroupTest, APropLandingOnTheFloorSoundsItsHitAsTheGroupsObject) {
    System::TimeModule().Startup(0);
    SoundDisc disc;
    disc.WriteProject("project PHYs\ngroup Contact\nevent Contact/thud ms=100\nproperty SURFACE string default\n");
    // The sound project has to be written first, as the start loads it by name.
    SoundTestStart({"PHYs.fdp"});
    SetHitSound("PHYs.fdp", 1);
    Object()->PhysicsData.settleTimer = 10.0f; // a group that settles adds its props awake
    SetPoint(1, {0, 1, 0});
    zPOWGroup& g = Make();
    PhysicsKit::PhysicsBody* body = g.objPtrs[0]->Body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->quality(), PhysicsKit::MotionQuality::Debris);
    // A fixed floor under the prop.
    PhysicsKit::PhysicsShape* box = PhysicsKit::PhysicsShape::createBox({5, 0.5f, 5});
    PhysicsKit::PhysicsBody* floor = xHavok_CreateRigidBody(box, PhysicsKit::MotionType::Fixed, 0.0f, 1.0f, 0.0f, eFixedLayer, -1.0f, -1.0f);
    // The creator's reference is dropped once the body has been made from the shape.
    box->removeReference();
    ASSERT_NE(floor, nullptr);
    floor->setPosition({0, -0.5f, 0});
    xHavok_AddToSimWorld(floor, PhysicsKit::Activation::Activate);
    xHavok_BSPVisibilityChecked();
    // The trace is read from standard output, so capturing starts before the physics trace is
    // switched on.
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Physics));
    // Sixty steps make one simulated second for the fall. The harness clock and the physics world
    // move on by the same step.
    for (int step = 0; step < 60; ++step) {
        Host::GetHarness().AdvanceClock(Host::Harness::SecondsToTicks(1.0 / 60.0));
        xHavok_UpdateSimWorld(1.0f / 60.0f);
    }
    Host::GetHarness().SetTraces(0);
    const std::string out = testing::internal::GetCapturedStdout();
    // The trace carries 0x6000, the id of the object record, and not the group's own 0x5000.
    EXPECT_NE(out.find("physics sound 0x0000000000006000 hit volume "), std::string::npos) << out;
    xHavok_RemoveFromSimWorld(floor);
    // The group is unmade here and not left to TearDown, so that its prop lets go of its sounds
    // before the sound system stops.
    Unmake();
    SoundTestStop();
}
