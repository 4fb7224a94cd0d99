/*
 * Drives the playground launchable, the playground rollable and the player throwable directly,
 * without stepping the physics world. A test fills in the shared asset record, calls Launch to
 * create the object in its waiting or carried state, then sends it off and reads back velocity,
 * damping, motion type, age and owner. Contacts are fed by hand through ProcessCollision, and what
 * they report to the target entity lands in one global list that SetUp empties. An age of -1 marks
 * an object that has not been released yet, so many checks turn on it.
 */
#include "Engine/Game/zProjectileVYRNPlaygroundLaunchable.h"
#include "Engine/Game/zProjectileVYRNPlaygroundRollable.h"
#include "Engine/Game/zProjectileVYRNPlayerThrowable.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Engine/Schema/xEntAsset.h"
#include "tests/Engine/Game/zProjectileTestSupport.h"

#include <cmath>

namespace {

// One event as the target received it. A damage of -1 and a source of 0 mean that the event came
// without parameters.
struct HeardHit {
    xBase* from;
    unsigned int event;
    float damage;
    uint32_t source;
};
std::vector<HeardHit> gHeardHits;

// Installed as the target's event function, so the list grows for whatever event reaches the
// target. The parameters are cast to the action-hit type without a check, so only events carrying
// that type, or null, may be sent to it.
void RecordHit(xBase* from, xBase*, unsigned int event, Zozu::EventAny* params) {
    const auto* hit = static_cast<const Zozu::EventActionHit*>(params);
    gHeardHits.push_back({from, event, hit ? hit->damage.Get() : -1.0f, hit ? hit->hitSource.Get() : 0u});
}

class zProjectilePlaygroundTest : public ProjectileRecordTest {
protected:
    // The base set-up comes first. The asset is zeroed before its one flag is set, so nothing but
    // Targettable is on, and the target is marked as an enabled entity so that a projectile can
    // treat it as something to hit.
    void SetUp() override {
        ProjectileRecordTest::SetUp();
        gHeardHits.clear();
        std::memset(&targetAsset_, 0, sizeof targetAsset_);
        targetAsset_.Targettable = 1;
        target_.baseFlags = kBaseEnabled | kBaseIsEntity;
        target_.asset = &targetAsset_;
        target_.eventFunc = &RecordHit;
    }
    // Sets the record's kind together with the matching union member. The tests call it before
    // Launch, so the projectile is created from these values.
    void Rollable(float maxRoll, float stopTime, float targetSpeed, float minHit) {
        asset_.projectileUnion.type = zProjectile::Vyrn_Playground_Rollable;
        Zozu::ProjectileUnion::Rollable& r = asset_.projectileUnion.u.rollable;
        r.maxRollSpeed = maxRoll;
        r.timeToStopMoving = stopTime;
        r.targetSpeed = targetSpeed;
        r.minHitSpeed = minHit;
    }
    // A contact with an upward normal, as from a floor. Only the object hit differs between calls.
    static ProjectileCollisionDetails Touch(xBase* hit) {
        ProjectileCollisionDetails d;
        d.hitObject = hit;
        d.contactNormal = {0, 1, 0};
        return d;
    }
    static float Speed(const xVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

    Zozu::xEntAsset targetAsset_;
    xEnt target_;
    zPlayer player_;
};

TEST_F(zProjectilePlaygroundTest, ALaunchableWaitsUnagedUntilLaunchedThenFliesWithTheVelocityGiven) {
    zProjectileVYRNPlaygroundLaunchable p;
    ASSERT_TRUE(Launch(p));
    EXPECT_EQ(p.projectileType, zProjectile::VYRN_PLAYGROUND_LAUNCHABLE);
    EXPECT_FLOAT_EQ(p.currentAge, -1.0f);
    // A full second passes while the object waits, and its age must stay at -1. Aging starts with
    // the launch, which sets it to 0, so the later half-second update gives exactly 0.5.
    p.Update(1.0f);
    EXPECT_FLOAT_EQ(p.currentAge, -1.0f);
    p.LaunchInDirection({1.0f, 2.0f, 3.0f}, &player_);
    EXPECT_FLOAT_EQ(p.currentAge, 0.0f);
    EXPECT_TRUE(p.recentlyLaunched);
    EXPECT_EQ(p.playerOwner, &player_);
    const xVec3 v = Velocity(p);
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_FLOAT_EQ(v.y, 2.0f);
    EXPECT_FLOAT_EQ(v.z, 3.0f);
    p.Update(0.5f);
    EXPECT_FLOAT_EQ(p.currentAge, 0.5f);
}

TEST_F(zProjectilePlaygroundTest, ALaunchableSentFarOnItsArcFliesAtExactlyThirtyAndUndamped) {
    asset_.projectileUnion.type = zProjectile::Vyrn_Playground_Launchable;
    asset_.projectileUnion.u.launchable.apexHeight = 2.0f;
    asset_.ProjectilePhysicsData.physicsData.linearDamping = 0.7f;
    zProjectileVYRNPlaygroundLaunchable p;
    ASSERT_TRUE(Launch(p));
    // A target 1000 units away asks for more speed than the launcher grants, so the length of the
    // velocity shows the limit of 30 and the positive x shows that the aim is kept. Damping is 0
    // in flight, although the record says 0.7, because drag would bend the computed arc.
    p.LaunchAtTarget({1000.0f, 100.0f, 0.0f}, &player_);
    EXPECT_NEAR(Speed(Velocity(p)), 30.0f, 1e-3f);
    EXPECT_GT(Velocity(p).x, 0.0f);
    EXPECT_FLOAT_EQ(p.Body()->linearDamping(), 0.0f);
    p.ProcessCollision(Touch(nullptr)); // the first contact restores the record's damping
    EXPECT_FLOAT_EQ(p.Body()->linearDamping(), 0.7f);
    EXPECT_EQ(p.playerOwner, nullptr);
}

TEST_F(zProjectilePlaygroundTest, ALaunchableThatFreezesOnTheGroundFliesAgainWhenRelaunched) {
    asset_.projectileUnion.type = zProjectile::Vyrn_Playground_Launchable;
    asset_.projectileUnion.u.launchable.freezeOnGround = 1;
    zProjectileVYRNPlaygroundLaunchable p;
    ASSERT_TRUE(Launch(p));
    p.LaunchInDirection({0.0f, -1.0f, 0.0f}, &player_);
    p.ProcessCollision(Touch(nullptr));
    EXPECT_TRUE(p.hasCollided);
    EXPECT_EQ(p.Body()->motionType(), PhysicsKit::MotionType::Fixed);
    // The contact left the body Fixed, and a fixed body ignores velocity, so a relaunch has to
    // make it Dynamic again before the new velocity can move it.
    p.LaunchInDirection({0.0f, 5.0f, 0.0f}, &player_);
    EXPECT_EQ(p.Body()->motionType(), PhysicsKit::MotionType::Dynamic);
}

TEST_F(zProjectilePlaygroundTest, ALaunchableThatTouchesTheGroundFirstReportsNoLaterHit) {
    zProjectileVYRNPlaygroundLaunchable p;
    ASSERT_TRUE(Launch(p));
    p.LaunchInDirection({1.0f, 0.0f, 0.0f}, &player_);
    // A bare base object stands for the ground. Touching it uses up this flight's one chance to
    // hit, so the target touched next hears nothing.
    xBase ground;
    p.ProcessCollision(Touch(&ground));
    p.ProcessCollision(Touch(&target_));
    EXPECT_TRUE(gHeardHits.empty());

    // A new launch arms the object again. The hit is sent in the name of the player who launched
    // it, not of the projectile.
    p.LaunchInDirection({1.0f, 0.0f, 0.0f}, &player_);
    p.ProcessCollision(Touch(&target_));
    ASSERT_EQ(gHeardHits.size(), 1u);
    EXPECT_EQ(gHeardHits[0].event, 0x00130037u);
    EXPECT_EQ(gHeardHits[0].from, &player_);
    EXPECT_FLOAT_EQ(gHeardHits[0].damage, 1.0f);
    EXPECT_EQ(gHeardHits[0].source, 1u);
}

TEST_F(zProjectilePlaygroundTest, ARollableAimedAtAPointRollsAtTheRecordsSpeedFromATargetSpeedOfNoLessThanThreeHundredths) {
    Rollable(100.0f, 4.6f, 0.0f, 0.0f); // damping 1
    zProjectileVYRNPlaygroundRollable p;
    ASSERT_TRUE(Launch(p));
    const xVec3 from = *p.GetPos();
    p.LaunchAtTarget({from.x + 10.0f, from.y, from.z}, &player_);
    const xVec3 v = Velocity(p);
    // The record's target speed of 0 is raised to 0.03. Times 2.7183 that gives about 0.0815, and
    // the 10 units of distance at damping 1 add 10, so x is about 10.0815, well below the maximum
    // of 100.
    EXPECT_NEAR(v.x, 2.7183f * 0.03f + 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(p.Body()->linearDamping(), 1.0f);
    EXPECT_FLOAT_EQ(p.Body()->angularDamping(), 0.0f);
    EXPECT_TRUE(p.WasRecentlyLaunched());
}

TEST_F(zProjectilePlaygroundTest, ARollableRollsOnlyTheHorizontalPartOfItsDirectionAtFullSpeed) {
    Rollable(100.0f, 1.0f, 1.0f, 0.0f);
    zProjectileVYRNPlaygroundRollable p;
    ASSERT_TRUE(Launch(p));
    // The direction has length 5, but the vertical 4 is dropped and the 3 is not scaled up to make
    // good the loss. The last argument becomes the linear damping, in place of one worked out from
    // the record's stop time.
    p.LaunchInDirection({3.0f, 4.0f, 0.0f}, &player_, 2.0f);
    const xVec3 v = Velocity(p);
    EXPECT_FLOAT_EQ(v.x, 3.0f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(p.Body()->linearDamping(), 2.0f);
}

TEST_F(zProjectilePlaygroundTest, ARollableWithNoDistanceSpeedOrStopTimeDoesNotLaunch) {
    struct Case {
        const char* name;
        float stopTime;
        xVec3 offset;
    };
    // Each case spoils one input and leaves the other usable: a stop time of 1 with no distance,
    // then a distance of 5 with no stop time. A refused launch must leave the age at -1, the body
    // at rest and the owner unset, so the object is still waiting.
    for (const Case& c : {Case{"no distance", 1.0f, {0, 0, 0}}, Case{"no stop time", 0.0f, {5, 0, 0}}}) {
        Rollable(100.0f, c.stopTime, 1.0f, 0.0f);
        zProjectileVYRNPlaygroundRollable p;
        ASSERT_TRUE(Launch(p));
        const xVec3 from = *p.GetPos();
        p.LaunchAtTarget({from.x + c.offset.x, from.y + c.offset.y, from.z + c.offset.z}, &player_);
        EXPECT_FLOAT_EQ(p.currentAge, -1.0f) << c.name;
        EXPECT_FLOAT_EQ(Speed(Velocity(p)), 0.0f) << c.name;
        EXPECT_EQ(p.playerOwner, nullptr) << c.name;
    }
    // With a good record and an explicit damping, a zero direction alone is enough to refuse the
    // launch.
    Rollable(100.0f, 1.0f, 1.0f, 0.0f);
    zProjectileVYRNPlaygroundRollable still;
    ASSERT_TRUE(Launch(still));
    still.LaunchInDirection({0.0f, 0.0f, 0.0f}, &player_, 1.0f);
    EXPECT_FLOAT_EQ(still.currentAge, -1.0f);
}

TEST_F(zProjectilePlaygroundTest, ARollableRelaunchedWithinASecondKeepsItsAgeAndAfterItStartsAgain) {
    Rollable(100.0f, 1.0f, 1.0f, 0.0f);
    zProjectileVYRNPlaygroundRollable p;
    ASSERT_TRUE(Launch(p));
    p.LaunchInDirection({5.0f, 0.0f, 0.0f}, &player_);
    p.Update(0.5f);
    p.LaunchInDirection({5.0f, 0.0f, 0.0f}, &player_);
    EXPECT_FLOAT_EQ(p.currentAge, 0.5f);
    // The two half seconds add up to exactly 1, which no longer counts as recent, so the third
    // launch sets the age back to 0. The second launch came at 0.5 and left the age alone.
    p.Update(0.5f);
    p.LaunchInDirection({5.0f, 0.0f, 0.0f}, &player_);
    EXPECT_FLOAT_EQ(p.currentAge, 0.0f);
}

TEST_F(zProjectilePlaygroundTest, ARollableHitsATargettableEntityOnlyFastEnoughAndOnlyOnce) {
    Rollable(100.0f, 10.0f, 1.0f, 4.0f);
    zProjectileVYRNPlaygroundRollable p;
    ASSERT_TRUE(Launch(p));
    p.LaunchInDirection({3.0f, 0.0f, 0.0f}, &player_);
    // The squared speed is set by hand because no physics step runs here. The record's minimum of
    // 4 squares to 16: 9 falls short and keeps the owner, so a later contact may still hit, while
    // exactly 16 is enough.
    p.currentSpeedSquared = 9.0f; // slower than 4
    p.ProcessCollision(Touch(&target_));
    EXPECT_TRUE(gHeardHits.empty());
    EXPECT_EQ(p.playerOwner, &player_);
    p.currentSpeedSquared = 16.0f;
    p.ProcessCollision(Touch(&target_));
    // The hit before this one cleared the owner, so this repeated contact must add nothing to the
    // list.
    p.ProcessCollision(Touch(&target_));
    ASSERT_EQ(gHeardHits.size(), 1u);
    EXPECT_EQ(gHeardHits[0].event, 0xA88E75A7u);
    EXPECT_EQ(gHeardHits[0].source, 42u);
    EXPECT_FLOAT_EQ(gHeardHits[0].damage, 1.0f);
    EXPECT_EQ(p.playerOwner, nullptr);
}

TEST_F(zProjectilePlaygroundTest, APlayersAttackLaunchesAWaitingPlaygroundObjectButNotOneStillFlying) {
    // The player's attack code reaches projectiles through this table of functions. Readiness
    // tells which playground kind is waiting, and it must turn to NotReady as soon as the object
    // is launched, or one attack after another could launch it in mid-flight.
    const zHitProjectileServices& services = zVYRNPlayer::hitProjectileServices;
    ASSERT_NE(services.readiness, nullptr);
    zProjectileVYRNPlaygroundLaunchable launchable;
    ASSERT_TRUE(Launch(launchable));
    EXPECT_EQ(services.readiness(&launchable), zHitProjectileServices::LaunchableReady);
    services.launchInDirection(&launchable, {0.0f, 1.0f, 1.0f}, &player_);
    EXPECT_EQ(launchable.playerOwner, &player_);
    EXPECT_EQ(services.readiness(&launchable), zHitProjectileServices::NotReady);

    Rollable(100.0f, 1.0f, 1.0f, 0.0f);
    zProjectileVYRNPlaygroundRollable rollable;
    ASSERT_TRUE(Launch(rollable));
    EXPECT_EQ(services.readiness(&rollable), zHitProjectileServices::RollableReady);
    services.launchInDirection(&rollable, {0.0f, 0.0f, 10.0f}, &player_);
    EXPECT_EQ(services.readiness(&rollable), zHitProjectileServices::NotReady);
    // A projectile of the base kind is refused even though it was never launched.
    zProjectile plain;
    EXPECT_EQ(services.readiness(&plain), zHitProjectileServices::NotReady);
}

TEST_F(zProjectilePlaygroundTest, AThrowableIsCarriedAsAKeyframedBodyThatNeitherAgesNorDies) {
    asset_.projectileUnion.type = zProjectile::Vyrn_Player_Throwable;
    asset_.lifetimeType = Zozu::ProjectileAsset::e_Lifetime_Finite;
    // The lifetime is far shorter than the one-second updates below, so an object that aged while
    // carried would expire in the first of them.
    asset_.lifetime.lifetime = 0.1f;
    zProjectileVYRNPlayerThrowable p;
    ASSERT_TRUE(Launch(p, &player_));
    EXPECT_EQ(p.player, &player_);
    EXPECT_EQ(p.Body()->motionType(), PhysicsKit::MotionType::Keyframed);
    EXPECT_EQ(p.physicsEntity.havokMode, zProjectileHavok::KEYFRAME_HAVOK);
    p.Update(1.0f);
    EXPECT_FLOAT_EQ(p.currentAge, -1.0f);
    EXPECT_FALSE(p.ReadyForCleanup());
    // Setting the age to 0 stands in for the throw. From then on the finite lifetime counts, and
    // one second exceeds 0.1.
    p.currentAge = 0.0f; // released
    p.Update(1.0f);
    EXPECT_TRUE(p.ReadyForCleanup());
}

} // namespace
