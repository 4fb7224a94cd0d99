// Projectile spawners: their rate, the most they keep alive, the muzzle check, their events and the
// records that cannot fire.
#include "Engine/Game/zProjectileSpawner.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zEntEvent.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "tests/Engine/Game/ProjectileTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The two ids must differ, since both records are loaded in one go and the spawner refers to the
// projectile by its id.
constexpr uint64_t kSpawner = 0x0000000200000F20ull;
constexpr uint64_t kProjectile = 0x0000000200000F21ull;

/// What a spawner record says.
struct SpawnerRecord {
    // Shots per second, so the period is one divided by this: a rate of 2 gives a shot for every
    // 0.5 seconds.
    float rate = 1.0f;
    uint32_t maxActive = 3;
    uint64_t projectile = kProjectile;
    bool defaultOn = true;
};

// LoadSpawner has to succeed before the other helpers are used, because they work on the spawner
// it finds. Blocking objects are remembered here so that they can leave the physics world before
// the base fixture shuts down.
class zProjectileSpawnerTest : public ProjectileTest {
protected:
    void TearDown() override {
        for (PhysicsKit::PhysicsWorldObject* o : blockers_) {
            // The removal function is overloaded on the concrete type, so the object's kind
            // decides the cast. The world holds the remaining reference to each blocker, and the
            // shared sphere is let go only after them.
            if (o->kind() == PhysicsKit::ObjectKind::RigidBody) xHavok_RemoveFromSimWorld(static_cast<PhysicsKit::PhysicsBody*>(o));
            else xHavok_RemoveFromSimWorld(static_cast<PhysicsKit::PhysicsPhantom*>(o));
        }
        if (sphere_) sphere_->removeReference();
        ProjectileTest::TearDown();
    }

    /// A spawner 10 above the origin firing along +x at speed 8, and an infinite-lifetime projectile.
    bool LoadSpawner(const SpawnerRecord& r) {
        // The fields must stand in the order in which the record is laid out, padding included;
        // the seven bytes after the on flag round that one byte up to eight. The quarter turn of
        // 1.5707964 is what points the muzzle along +x.
        const std::string spawner = "blob " + std::to_string(kSpawner) + " ProjectileSpawner\n  u64 " + std::to_string(kSpawner) +
                                    "\n  type ProjectileSpawner\n  u16 0 1\n  f32 0 10 0\n  f32 1.5707964 0 0\n  f32 8\n  f32 " + F(r.rate) +
                                    "\n  u32 " + std::to_string(r.maxActive) + "\n  pad 4\n  u64 " + std::to_string(r.projectile) + "\n  u8 " +
                                    (r.defaultOn ? "1" : "0") + "\n  pad 7\n  u64 0\n";
        if (!Load(spawner + ProjectileRecord(kProjectile, 0))) return false;
        s_ = Find<zProjectileSpawner>(kSpawner);
        return s_ != nullptr;
    }

    /// The ids of projectiles the spawner made during `dt`.
    std::vector<uint32_t> Step(float dt) {
        std::vector<uint32_t> made;
        // Ids are handed out in sequence, so the difference in the manager's counter gives the new
        // projectiles: a counter going from 7 to 8 yields the single id 7. Comparing with !=
        // rather than < also holds if the counter wraps.
        const uint32_t before = gProjectileManager.nextProjectileID;
        s_->Update(dt);
        for (uint32_t c = before; c != gProjectileManager.nextProjectileID; ++c) made.push_back(c);
        return made;
    }
    /// Frees every projectile of the spawner, as their deaths would, telling it of each.
    void KillAll() {
        for (zProjectile* p = gProjectileManager.projectiles[0]; p; p = p->nextProjectile) p->projectileDied = true;
        // A step of zero time lets the manager clear away the projectiles just marked dead without
        // aging anything.
        gProjectileManager.Timestep(0.0f);
    }

    PhysicsKit::PhysicsShape* Sphere() {
        // Created on first use and shared by all blockers. The fixture keeps the creating
        // reference until TearDown.
        if (!sphere_) sphere_ = PhysicsKit::PhysicsShape::createSphere(0.25f);
        return sphere_;
    }
    void AddBlockingBody() {
        PhysicsKit::BodyInfo info;
        info.shape = Sphere();
        info.position = {0.0f, 10.0f, 0.0f};
        info.mass = 1.0f;
        info.motionType = PhysicsKit::MotionType::Keyframed;
        info.filterInfo = PhysicsKit::PhysicsFilter::calcFilterInfo(4);
        PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
        xHavok_GetWorld()->addBody(body);
        // The world took its own reference when the body was added, so dropping the creating one
        // leaves the world as the owner.
        body->removeReference();
        blockers_.push_back(body);
    }
    void AddPhantom(bool marked) {
        // The centre lies 0.2 above the muzzle. With a radius of 0.25 against the spawn radius of
        // 0.3 the two overlap, so whether it blocks depends on the mark alone.
        PhysicsKit::PhysicsPhantom* p = PhysicsKit::PhysicsPhantom::createShape(Sphere(), {{}, {0.0f, 10.2f, 0.0f}}, PhysicsKit::PhysicsFilter::calcFilterInfo(6));
        xHavok_GetWorld()->addPhantom(p);
        p->removeReference();
        if (marked) p->addProperty(7777, 1);
        blockers_.push_back(p);
    }

    zProjectileSpawner* s_ = nullptr;
    PhysicsKit::PhysicsShape* sphere_ = nullptr;
    std::vector<PhysicsKit::PhysicsWorldObject*> blockers_;
};

TEST_F(zProjectileSpawnerTest, TheRecordGivesMuzzleDirectionAndSpeed) {
    ASSERT_TRUE(LoadSpawner({}));
    EXPECT_TRUE(s_->isOn);
    EXPECT_NEAR(s_->launchVector.x, 8.0f, 1e-5f);
    EXPECT_NEAR(s_->launchVector.y, 0.0f, 1e-5f);
    EXPECT_NEAR(s_->launchVector.z, 0.0f, 1e-5f);
    ASSERT_NE(s_->spawnPhantom, nullptr);
    // The spawner's own phantom sits in the muzzle and carries the mark that the blocking check
    // passes over; without it the spawner would block itself.
    EXPECT_EQ(s_->spawnPhantom->getProperty(7777), 1u);
    EXPECT_EQ(zProjectileSpawner::projectileSpawnRadius, 0.3f);
}

TEST_F(zProjectileSpawnerTest, ExactlyOnePeriodQueuesNothingAndAShotNeedsMore) {
    ASSERT_TRUE(LoadSpawner({}));
    EXPECT_TRUE(Step(0.5f).empty());
    // The two halves add up to exactly one period with no rounding, so this tests the boundary
    // itself: the elapsed time must exceed the period. The next 0.0625 does so, and that much is
    // left over.
    EXPECT_TRUE(Step(0.5f).empty());
    const std::vector<uint32_t> made = Step(0.0625f);
    ASSERT_EQ(made.size(), 1u);
    zProjectile* shot = zProjectileManager::sFindProjectileFromID(made[0]);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->owner, s_);
    EXPECT_EQ(s_->numSpawnedActive, 1u);
    EXPECT_NEAR(s_->elapsedTime, 0.0625f, 1e-6f);
}

TEST_F(zProjectileSpawnerTest, TwoQueuedShotsFireInTwoFramesAndTheRestStaysAccumulated) {
    ASSERT_TRUE(LoadSpawner({2.0f, 5}));
    // At two shots a second, 1.2 seconds hold two periods of 0.5 and leave 0.2. Both shots are
    // queued but a frame fires one, so one still waits.
    EXPECT_EQ(Step(1.2f).size(), 1u);
    EXPECT_EQ(s_->numQueued, 1u);
    EXPECT_NEAR(s_->elapsedTime, 0.2f, 1e-5f);
    // The first shot still sits in the muzzle until the world steps; move it out of the way.
    KillAll();
    EXPECT_EQ(Step(0.0f).size(), 1u);
    EXPECT_EQ(s_->numQueued, 0u);
}

TEST_F(zProjectileSpawnerTest, AtItsMaximumItWaitsForAFreeAndItsNotice) {
    ASSERT_TRUE(LoadSpawner({1.0f, 1}));
    ASSERT_EQ(Step(1.5f).size(), 1u);
    // With its only permitted shot alive, the spawner gains no time: the 0.5 left from the first
    // step stays as it is. Once that shot is freed, a further 0.75 makes 1.25, which passes the
    // period.
    EXPECT_TRUE(Step(3.0f).empty());
    EXPECT_NEAR(s_->elapsedTime, 0.5f, 1e-5f);
    KillAll();
    EXPECT_EQ(s_->numSpawnedActive, 0u);
    EXPECT_EQ(Step(0.75f).size(), 1u);
}

TEST_F(zProjectileSpawnerTest, TheMuzzleIsBlockedByBodiesAndUnmarkedPhantomsButNotByTriggers) {
    ASSERT_TRUE(LoadSpawner({}));
    AddPhantom(true);
    EXPECT_FALSE(s_->MuzzleBlocked());
    AddPhantom(false);
    EXPECT_TRUE(s_->MuzzleBlocked());
    // Blocked, the time does not accumulate.
    EXPECT_TRUE(Step(2.0f).empty());
    // Time spent blocked is not saved up, so clearing the muzzle does not release a burst of
    // overdue shots.
    EXPECT_EQ(s_->elapsedTime, 0.0f);
}

TEST_F(zProjectileSpawnerTest, ARigidBodyInTheMuzzleHoldsFire) {
    ASSERT_TRUE(LoadSpawner({}));
    AddBlockingBody();
    EXPECT_TRUE(s_->MuzzleBlocked());
    EXPECT_TRUE(Step(2.0f).empty());
}

TEST_F(zProjectileSpawnerTest, DisableClearsTheTimeEnableDoesNotAndResetRestoresTheRecord) {
    ASSERT_TRUE(LoadSpawner({}));
    Step(0.75f);
    // Enabling a spawner that is already on must not cost it the 0.75 seconds it has gathered.
    zEntEvent(nullptr, 0, s_, kEventProjectileSpawnerEnable, nullptr, FE_NO);
    EXPECT_NEAR(s_->elapsedTime, 0.75f, 1e-6f);
    zEntEvent(nullptr, 0, s_, kEventProjectileSpawnerDisable, nullptr, FE_NO);
    EXPECT_FALSE(s_->isOn);
    EXPECT_EQ(s_->elapsedTime, 0.0f);
    EXPECT_TRUE(Step(5.0f).empty());
    zEntEvent(nullptr, 0, s_, kEventProjectileSpawnerEnable, nullptr, FE_NO);
    EXPECT_TRUE(s_->isOn);
    ASSERT_EQ(Step(1.5f).size(), 1u);
    // The shot just fired is still counted and half a second is left over, so the reset has both
    // values to clear.
    zEntEvent(nullptr, 0, s_, kEventReset, nullptr, FE_YES);
    EXPECT_EQ(s_->numSpawnedActive, 0u);
    EXPECT_EQ(s_->elapsedTime, 0.0f);
}

TEST_F(zProjectileSpawnerTest, TheLiveCountNeverGoesBelowZero) {
    ASSERT_TRUE(LoadSpawner({}));
    // A death notice arrives with nothing alive. The count must stay at 0, and the next shot must
    // bring it to exactly 1, which shows that no debt was carried over.
    zEntEvent(nullptr, 0, s_, kEventProjectileKilled, nullptr, FE_NO);
    EXPECT_EQ(s_->numSpawnedActive, 0u);
    EXPECT_EQ(Step(1.5f).size(), 1u);
    EXPECT_EQ(s_->numSpawnedActive, 1u);
}

TEST_F(zProjectileSpawnerTest, ARateBeyondTheTimesPrecisionQueuesABoundedNumberOfShotsAndGoesOn) {
    // The period of 1e-30 is too small to change 0.5 when subtracted in float, so taking off
    // periods until too little is left would never end. The queue stops at 1024, one of those
    // fires at once, and the unusable remainder is dropped.
    ASSERT_TRUE(LoadSpawner({1e30f, 5}));
    EXPECT_EQ(Step(0.5f).size(), 1u) << "one shot a frame";
    EXPECT_EQ(s_->numQueued, 1023u);
    EXPECT_EQ(s_->elapsedTime, 0.0f);
}

TEST_F(zProjectileSpawnerTest, RecordsThatCannotFireNeverFire) {
    struct Case {
        const char* what;
        SpawnerRecord record;
    };
    const Case cases[] = {
        {"rate 0", {0.0f, 3}},
        {"negative rate", {-1.0f, 3}},
        {"no projectile record", {1.0f, 3, 0x0000000200000FFFull}},
        {"off by default", {1.0f, 3, kProjectile, false}},
        {"at most 0 alive", {1.0f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(LoadSpawner(c.record));
        // Five seconds are ample: a default record passes its one-second period in the second
        // step.
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(Step(1.0f).empty());
        EXPECT_EQ(s_->numSpawnedActive, 0u);
        // Every case loads its spawner under the same id, so projectiles and scene have to be
        // given up before the next load.
        gProjectileManager.SceneExit();
        zSceneExit(0);
    }
}

TEST_F(zProjectileSpawnerTest, AFullArenaMakesNothingSendsNothingButUsesTheShot) {
    ASSERT_TRUE(LoadSpawner({2.0f, 5}));
    // Leaving the scene takes away the manager's room for projectiles, so the shot that is due
    // cannot be made. Of the two queued in 1.2 seconds one is still used up, which keeps a full
    // arena from building up a backlog.
    gProjectileManager.SceneExit();
    const std::vector<std::string> events = EventsOf([&] { Step(1.2f); });
    EXPECT_EQ(s_->numSpawnedActive, 0u);
    EXPECT_EQ(s_->numQueued, 1u);
    for (const std::string& line : events) EXPECT_EQ(line.find(Ev(kEventProjectileSpawned)), std::string::npos) << line;
}

TEST_F(zProjectileSpawnerTest, EachShotIsAnnouncedToItself) {
    ASSERT_TRUE(LoadSpawner({}));
    const std::vector<std::string> events = EventsOf([&] { Step(1.5f); });
    int spawned = 0;
    // Each line that names the spawn event adds one, so a shot announced twice would fail as
    // surely as one not announced.
    for (const std::string& line : events) spawned += line.find(Ev(kEventProjectileSpawned)) != std::string::npos;
    EXPECT_EQ(spawned, 1);
}

} // namespace
