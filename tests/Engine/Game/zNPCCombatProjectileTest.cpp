// An NPC's combat listener hands a projectile that its body touches what it hit.
#include "Engine/Game/zNPCCombat.h"
#include "Engine/Game/zProjectile.h"
#include "tests/Engine/Game/zProjectileTestSupport.h"

#include <gtest/gtest.h>

namespace {

/// A projectile that keeps what it is told it hit.
class RecordingProjectile : public zProjectile {
public:
    // Stores the details and leaves out the base class's handling, so a test sees what the
    // listener passed on and nothing else. Each call overwrites `last`, while `hits` shows how
    // many calls were made.
    void ProcessCollision(const ProjectileCollisionDetails& details) override {
        ++hits;
        last = details;
    }
    int hits = 0;
    ProjectileCollisionDetails last;
};

using zNPCCombatProjectileTest = ProjectileRecordTest;

TEST_F(zNPCCombatProjectileTest, AProjectileTouchingTheBodyHearsTheContactWithTheNormalTurnedTowardItself) {
    RecordingProjectile shot;
    ASSERT_TRUE(Launch(shot));
    shot.Body()->setLinearVelocity({3.0f, 0.0f, -4.0f});
    zNPCCombatCollisionListener listener;
    // The touch carries a normal of +Y, but the test expects -1 in y, so the listener has to
    // negate it before handing it on.
    PhysicsKit::ProxyObjectInteraction touch{shot.Body(), {1.0f, 2.0f, 3.0f}, {0.0f, 1.0f, 0.0f}, {}};
    listener.objectInteractionCallback(nullptr, touch);
    ASSERT_EQ(shot.hits, 1);
    EXPECT_EQ(shot.last.hitObject, nullptr) << "no NPC registered the listener";
    EXPECT_EQ(shot.last.contactPosition.y, 2.0f);
    EXPECT_EQ(shot.last.contactNormal.y, -1.0f);
    EXPECT_EQ(shot.last.projectileVelocity.x, 3.0f);
    EXPECT_EQ(shot.last.projectileVelocity.z, -4.0f);
    EXPECT_EQ(shot.last.hitSurface, nullptr);

    // With a null body there is no projectile to tell. The count must stay at the 1 left by the
    // first touch.
    PhysicsKit::ProxyObjectInteraction nothing{nullptr, {}, {}, {}};
    listener.objectInteractionCallback(nullptr, nothing);
    EXPECT_EQ(shot.hits, 1) << "only a projectile's body answers";
}

} // namespace
