// The auto-target: the best registered object ahead of a player, the targeting events as it changes,
// and the held projectiles launched at it or ahead.
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/AutotargetObject.h"
#include "Engine/Game/zCombat.h"
#include "Engine/Game/zProjectile.h"
#include "Engine/Game/zProjectileHavok.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "TestSupport.h"

#include <cmath>
#include <vector>

namespace {

/// An entity standing at a place, remembering the targeting events it gets.
struct AimTarget : xEnt {
    // The frame pointer aims at this object's own place, and the registry later keeps the object's
    // address, so a target has to stay where it was made for as long as it is registered.
    AimTarget() {
        xEnt::frame = &place;
        baseFlags |= kBaseEnabled;
        // The handler captures nothing and finds its object through the receiver. The downcast
        // holds because only AimTarget installs this handler on itself.
        eventFunc = [](xBase*, xBase* to, unsigned int event, Zozu::EventAny*) { static_cast<AimTarget*>(to)->events.push_back(event); };
    }
    xEntFrame place{};
    std::vector<unsigned int> events;
};
/// The registered entity and what it heard.
struct Target {
    AimTarget ent;
    // These references alias members of ent, so writing frame.mat.pos moves the registered entity
    // itself.
    xEntFrame& frame = ent.place;
    std::vector<unsigned int>& events = ent.events;
};

class AimingPlayer : public zVYRNPlayer {
public:
    float GetCapsuleHeight() override { return 1.8f; }
};

class zVYRNPlayerAutotargetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The object count is global, so it is zeroed to make the first target placed by a test
        // get index 0.
        numAutotargetObjects = 0;
        // The axes make the player face +z from the origin, the same origin and direction that
        // Best passes by hand, so both ways of searching see the same scene.
        frame_.mat.right = {1.0f, 0.0f, 0.0f};
        frame_.mat.up = {0.0f, 1.0f, 0.0f};
        frame_.mat.at = {0.0f, 0.0f, 1.0f};
        player_.frame = &frame_;
        // The launch services are static on the player class. One test replaces them, so they are
        // saved here and put back in TearDown.
        savedServices_ = zVYRNPlayer::hitProjectileServices;
    }
    void TearDown() override {
        // The registered targets were locals of the test body and are gone by now. Zeroing the
        // count keeps the next search from reading their old addresses.
        numAutotargetObjects = 0;
        zVYRNPlayer::hitProjectileServices = savedServices_;
        EngineTest::TearDown();
    }
    zHitProjectileServices savedServices_;
    /// Registers a target at `at`.
    Target& Place(Target& t, xVec3 at) {
        // The registry takes the entity's address, so t must outlive its entry or the count must
        // be zeroed first.
        t.frame.mat.pos = at;
        RegisterAutotargetObject(&t.ent, AutotargetObject::ENTITY);
        return t;
    }
    // Gives the index in registration order, or -1 when no entry qualifies.
    static int32_t Best() {
        return GetClosestAutotargetObjectIndex({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, zVYRNPlayer::kAutotargetRange,
                                               zVYRNPlayer::kAutotargetMinimumDot, zVYRNPlayer::kAutotargetDistanceWeight);
    }

    AimingPlayer player_;
    xEntFrame frame_{};
};

TEST_F(zVYRNPlayerAutotargetTest, OnlyObjectsWithinAHundredUnitsAndSixtyDegreesOfTheFacingAreTargeted) {
    struct Case {
        const char* name;
        xVec3 at;
        bool targeted;
    };
    // Converts degrees to radians for the two cases beside the limit. At 10 units, 59 degrees
    // gives x = 8.57 and z = 5.15, a dot of 0.515; 61 degrees gives a dot of 0.485, so the cases
    // lie on either side of 0.5.
    const float deg = 3.14159265f / 180.0f;
    const Case cases[] = {
        {"straight ahead, 99 away", {0.0f, 0.0f, 99.0f}, true},
        {"straight ahead, 100 away", {0.0f, 0.0f, 100.0f}, false},
        {"59 degrees off", {10.0f * std::sin(59.0f * deg), 0.0f, 10.0f * std::cos(59.0f * deg)}, true},
        {"61 degrees off", {10.0f * std::sin(61.0f * deg), 0.0f, 10.0f * std::cos(61.0f * deg)}, false},
        {"behind", {0.0f, 0.0f, -5.0f}, false},
        {"on the player's own spot", {0.0f, 0.0f, 0.000001f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target of the previous case has been destroyed, so its entry is dropped before the
        // new one is placed, which then has index 0.
        numAutotargetObjects = 0;
        Target t;
        Place(t, c.at);
        EXPECT_EQ(Best(), c.targeted ? 0 : -1);
    }
}

TEST_F(zVYRNPlayerAutotargetTest, NearnessWeighsAQuarterAndTheFirstOfEqualScoresStays) {
    // Registration order decides the expected indices: farAhead 0, nearAside 1, twin 2, empty 3.
    Target farAhead, nearAside, twin, empty;
    // Ahead at 80: 0.2 x 0.25 + 1 x 0.75 = 0.8. At 10, 45 degrees off: 0.9 x 0.25 + 0.7071 x 0.75 = 0.755.
    Place(farAhead, {0.0f, 0.0f, 80.0f});
    Place(nearAside, {7.0710678f, 0.0f, 7.0710678f});
    EXPECT_EQ(Best(), 0);
    Place(twin, {0.0f, 0.0f, 80.0f});
    EXPECT_EQ(Best(), 0) << "a later entry must score strictly higher";
    // An entry whose object went away is skipped; one on the player's spot is no division by zero.
    Place(empty, {0.0f, 0.0f, 0.0f});
    // Forgetting empties the entry but does not close the gap, so twin keeps index 2. Its 0.8 then
    // beats nearAside's 0.755.
    ForgetAutotargetObject(&farAhead.ent);
    EXPECT_EQ(Best(), 2);
}

TEST_F(zVYRNPlayerAutotargetTest, TheOldTargetHearsTargettedOffAndTheNewOneTargettedOn) {
    Target a, b;
    Place(a, {0.0f, 0.0f, 10.0f});
    player_.UpdateAutotarget();
    EXPECT_EQ(player_.currAutotargetIndex, 0);
    EXPECT_EQ(a.events, (std::vector<unsigned int>{xStrHash("TargettedOn")}));
    player_.UpdateAutotarget();
    EXPECT_EQ(a.events.size(), 1u) << "no event while the target stays";
    // Both targets are straight ahead, so only distance decides: b scores 0.95 x 0.25 + 0.75 =
    // 0.9875 against a's 0.9 x 0.25 + 0.75 = 0.975.
    Place(b, {0.0f, 0.0f, 5.0f});
    player_.UpdateAutotarget();
    EXPECT_EQ(player_.currAutotargetIndex, 1);
    EXPECT_EQ(a.events.back(), xStrHash("TargettedOff"));
    EXPECT_EQ(b.events, (std::vector<unsigned int>{xStrHash("TargettedOn")}));
    // Turning round puts both targets behind the player. The index falls to -1, and the last
    // target must still hear that it was dropped.
    frame_.mat.at = {0.0f, 0.0f, -1.0f};
    player_.UpdateAutotarget();
    EXPECT_EQ(player_.currAutotargetIndex, -1);
    EXPECT_EQ(b.events.back(), xStrHash("TargettedOff"));
}

// Stand-ins for the projectiles the player's attack holds.
struct HeldProjectiles {
    // The services are plain functions without an object, so what they report and record is
    // static. It outlives a test, which is why the test clears the lists before use.
    static inline zHitProjectileServices::Readiness readiness = zHitProjectileServices::NotReady;
    static inline std::vector<xVec3> directions, targets;

    static zHitProjectileServices::Readiness Readiness(zProjectile*) { return readiness; }
    static void InDirection(zProjectile*, const xVec3& v, zPlayer*) { directions.push_back(v); }
    static void AtTarget(zProjectile*, const xVec3& t, zPlayer*) { targets.push_back(t); }
};

TEST_F(zVYRNPlayerAutotargetTest, HeldProjectilesFlyAtTheTargetOrAheadByTheirKind) {
    zCombat combat;
    zProjectile projectile;
    // A projectile's body is made of its kind by its setup, which binds it to its projectile even
    // when, as here without the projectile's record, no physics body can be built for it.
    zProjectileHavok body;
    EXPECT_FALSE(body.Setup(&projectile, 0x7A01, zProjectileHavokCreateInfo{}));
    ASSERT_EQ(body.GetOwnerProjectile(), &projectile);
    combat.hitObjects[0] = &body; // the running attack has hit the projectile's body
    combat.hitObjectCount = 1;
    player_.combat = &combat;
    HeldProjectiles::directions.clear();
    HeldProjectiles::targets.clear();
    // The order matters: first the query for readiness, then the launch along a direction, then
    // the launch at a point.
    zVYRNPlayer::hitProjectileServices = {HeldProjectiles::Readiness, HeldProjectiles::InDirection, HeldProjectiles::AtTarget};
    struct Case {
        const char* name;
        zHitProjectileServices::Readiness readiness;
        xVec3 expected;
    };
    // With no target registered both kinds go straight ahead. The launchable's 20 / 1.41 is about
    // 14.18 both up and forward, a 45 degree climb at a speed of about 20.
    const Case cases[] = {
        {"a launchable goes ahead and up", zHitProjectileServices::LaunchableReady, {0.0f, 20.0f / 1.41f, 20.0f / 1.41f}},
        {"a rollable rolls ahead", zHitProjectileServices::RollableReady, {0.0f, 0.0f, 10.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldProjectiles::readiness = c.readiness;
        HeldProjectiles::directions.clear();
        player_.LaunchHitProjectiles();
        ASSERT_EQ(HeldProjectiles::directions.size(), 1u);
        EXPECT_FLOAT_EQ(HeldProjectiles::directions[0].y, c.expected.y);
        EXPECT_FLOAT_EQ(HeldProjectiles::directions[0].z, c.expected.z);
    }
    // The readiness is still RollableReady from the last case. A target about 30 units away and
    // nearly dead ahead now sends the projectile through AtTarget with the target's position,
    // though UpdateAutotarget was not called.
    Target t;
    Place(t, {3.0f, 0.0f, 30.0f});
    player_.LaunchHitProjectiles();
    ASSERT_EQ(HeldProjectiles::targets.size(), 1u);
    EXPECT_FLOAT_EQ(HeldProjectiles::targets[0].x, 3.0f);
    EXPECT_FLOAT_EQ(HeldProjectiles::targets[0].z, 30.0f);
    HeldProjectiles::readiness = zHitProjectileServices::NotReady;
    player_.LaunchHitProjectiles();
    EXPECT_EQ(HeldProjectiles::targets.size(), 1u) << "a projectile launched already stays";
    // combat is a local and player_ belongs to the fixture, so the pointer is cleared before
    // combat goes out of scope.
    player_.combat = nullptr;
}

} // namespace
