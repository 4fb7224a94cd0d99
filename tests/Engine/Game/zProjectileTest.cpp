/*
 * Checks the base projectile from its record to its end: loading, launch data and aiming, then
 * flight, contacts, decals, effects and the explosion at expiry. Tests change the shared asset
 * record and launch data first and call Launch afterwards, since the projectile takes its
 * behaviour from them. Most contacts are handed straight to ProcessCollision and time is passed
 * through Update; the last test lets the physics world produce a real contact. Results are read
 * from the projectile, its body and the bomb, decal and effect managers.
 */
#include "Engine/Game/zProjectile.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/xBSP.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zProjectileCollisionListener.h"
#include "tests/Engine/Game/MadeOfHandleSupport.h"
#include "tests/Engine/Game/zProjectileTestSupport.h"

#include <bit>
#include <cmath>

namespace {

class zProjectileTest : public ProjectileRecordTest {
protected:
    // Describes the blast but not what sets it off. A test also turns on explosion by contact or
    // by timeout, or calls Explode itself.
    void Explosive(float radius, float damage) {
        asset_.explosionType = Zozu::ProjectileAsset::e_Explosion_Explodes;
        asset_.explosionBehavior.explosionRadius = radius;
        asset_.explosionBehavior.damage = damage;
    }
    // With a lead of 0 the timeout effect gets no head start before the end of the lifetime.
    void Finite(float lifetime, float lead = 0.0f) {
        asset_.lifetimeType = Zozu::ProjectileAsset::e_Lifetime_Finite;
        asset_.lifetime.lifetime = lifetime;
        asset_.lifetime.TimeFXLeadTime = lead;
    }
    static ProjectileCollisionDetails Contact(xBase* hit, xVec3 at, xVec3 normal) {
        ProjectileCollisionDetails d;
        d.hitObject = hit;
        d.contactPosition = at;
        d.contactNormal = normal;
        return d;
    }
    void SetUp() override {
        ProjectileRecordTest::SetUp();
        // The level is a room, made of a room's handle as a level's is.
        level_ = MadeOfHandle<xBSP>(0x1E7E1, "BSP");
        ASSERT_NE(level_, nullptr);
        ownerEnt_.baseFlags = kBaseEnabled | kBaseIsEntity;
    }
    void TearDown() override {
        p_.Cleanup(); // before the physics kit stops
        // Both effect templates are unregistered whether or not the test registered them. The
        // level goes back before the base fixture shuts down what it was made from.
        bounce_.Unregister();
        timeout_.Unregister();
        GiveBackMadeOfHandle(level_);
        ProjectileRecordTest::TearDown();
    }

    // These ids are the ones that tests write into the record's bounce and timeout effect fields;
    // the template must be registered before Launch for the projectile to find it.
    FXSpawnTestTemplate bounce_{0xB0};
    FXSpawnTestTemplate timeout_{0x70};
    xBSP* level_ = nullptr;
    xEnt ownerEnt_;
    zProjectile p_;
};

// Compares each component to within 1e-4. A NaN makes the comparison false, so a broken vector
// never passes as near.
bool Near(const xVec3& a, const xVec3& b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f; }

TEST_F(zProjectileTest, ARecordOfAKindPastSevenIsRefusedAtLoad) {
    asset_.projectileUnion.type = 7;
    EXPECT_NE(Record(), nullptr);
    asset_.projectileUnion.type = 8;
    std::vector<unsigned char> bytes(sizeof asset_);
    std::memcpy(bytes.data(), &asset_, sizeof asset_);
    // The first record, of the last valid kind 7, already occupies the usual id, so the refused
    // one is tried under the next. The captured log must name the field at fault.
    World::EntityHandleBase* h = Mgr().InsertHandle(kRecordId + 1);
    Domains::BlobAddArg arg = Blob(xStrHash("ProjectileAsset"), bytes);
    EXPECT_FALSE(h->InitForBlobloid(&arg));
    EXPECT_NE(Captured().find("projectileUnion.type"), std::string::npos) << Captured();
}

TEST_F(zProjectileTest, LaunchDataStartsAimedOnTheProjectileLayerAndNormalisesADirection) {
    // Gravity has to be set before the launch data is constructed, because the constructor reads
    // it: 9.8 added to -20 gives an override of -10.2.
    xHavok_SetGravity({0.0f, -20.0f, 0.0f});
    const zProjectileLaunchData d;
    EXPECT_EQ(d.launchType, zProjectileLaunchData::TO_TARGET);
    EXPECT_EQ(d.havokCollLayer, 11u);
    EXPECT_EQ(d.modelOverride, nullptr);
    EXPECT_FLOAT_EQ(d.gravityOverride, 9.8f - 20.0f);

    zProjectileLaunchData l;
    // The direction has length 5, so it becomes (0, 0.6, 0.8). The speed is kept apart from it and
    // is not affected by the length passed in.
    l.SetupLaunchToDirection(launch_.mat, {0.0f, 3.0f, 4.0f}, 12.0f);
    EXPECT_EQ(l.launchType, zProjectileLaunchData::TO_DIRECTION);
    EXPECT_TRUE(Near(l.launchDirection, {0.0f, 0.6f, 0.8f}));
    EXPECT_FLOAT_EQ(l.launchSpeed, 12.0f);
    l.SetupLaunchToDirection(launch_.mat, {1e-6f, 0.0f, 0.0f}, 1.0f); // too short to normalise: kept
    EXPECT_FLOAT_EQ(l.launchDirection.x, 1e-6f);
}

TEST_F(zProjectileTest, ADirectedLaunchFliesOnLayerElevenWithTheAddedGravityAsAForce) {
    asset_.ProjectilePhysicsData.addedGravity = 3.0f;
    // The direction's length of 2 plays no part, and the launch speed of 10 alone sets the
    // velocity. The added gravity is stored as a force, so it is multiplied by the mass.
    launch_.SetupLaunchToDirection(launch_.mat, {0.0f, 0.0f, 2.0f}, 10.0f);
    ASSERT_TRUE(Launch(p_, &ownerEnt_)) << Captured();
    EXPECT_TRUE(Near(Velocity(p_), {0.0f, 0.0f, 10.0f}));
    EXPECT_EQ(p_.Body()->filterInfo(), 11u);
    EXPECT_FLOAT_EQ(p_.physicsEntity.permenantAcceleration.y, 6.0f); // 3 x mass 2
    EXPECT_EQ(p_.owner, &ownerEnt_);
    EXPECT_FLOAT_EQ(p_.currentAge, 0.0f);
    EXPECT_TRUE(p_.projectileSpawnComplete);
    EXPECT_FALSE(p_.ReadyForCleanup());
}

TEST_F(zProjectileTest, AHandleThatHoldsNoProjectileRecordLaunchesNothing) {
    // A valid handle whose type is not a projectile record. Failure must leave no body behind and
    // the projectile ready for cleanup, and a null handle is refused in the same way.
    World::EntityHandleBase* other = Handle(0x99, xStrHash("Timer"));
    EXPECT_FALSE(p_.Initialize(other, launch_, nullptr));
    EXPECT_TRUE(p_.ReadyForCleanup());
    EXPECT_EQ(p_.Body(), nullptr);
    EXPECT_FALSE(p_.Initialize(nullptr, launch_, nullptr));
}

TEST_F(zProjectileTest, ATargetOutOfReachIsStillAimedAtTheGivenSpeed) {
    ASSERT_TRUE(Launch(p_));
    xMat4x3 from = launch_.mat;
    from.pos = {0, 0, 0};
    xVec3 v{};
    // At speed 5 under a pull of 9.8 the flat range is about 25 / 9.8, or 2.6 units, far short of
    // 100. The call still succeeds and gives a rising shot toward the target at the full speed.
    EXPECT_TRUE(p_.ComputeTargetLaunchVector(from, {100.0f, 0.0f, 0.0f}, {}, 5.0f, v));
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 5.0f, 1e-3f);
    EXPECT_GT(v.x, 0.0f);
    EXPECT_GT(v.y, 0.0f);
}

TEST_F(zProjectileTest, AnAddedGravityThatCancelsThePullTakesTheFortyFiveDegreeFallback) {
    // 9.8 cancels the pull exactly and 12 turns it upward. Neither leaves a falling arc to solve,
    // so the result is false, yet the output is still filled: 5 divided by the square root of 2,
    // about 3.54, both forward and up.
    for (float added : {9.8f, 12.0f}) {
        asset_.ProjectilePhysicsData.addedGravity = added;
        zProjectile p;
        ASSERT_TRUE(Launch(p));
        xMat4x3 from = launch_.mat;
        from.pos = {0, 0, 0};
        xVec3 v{};
        EXPECT_FALSE(p.ComputeTargetLaunchVector(from, {10.0f, 0.0f, 0.0f}, {}, 5.0f, v)) << added;
        EXPECT_TRUE(Near(v, {5.0f / std::sqrt(2.0f), 5.0f / std::sqrt(2.0f), 0.0f})) << added;
    }
}

TEST_F(zProjectileTest, ATargetAtTheLaunchPointLaunchesNoNaN) {
    // With no distance between start and target there is no direction to normalise, and a division
    // by that zero length would send NaN into the physics body.
    launch_.targetPosition = launch_.mat.pos;
    launch_.launchSpeed = 10.0f;
    ASSERT_TRUE(Launch(p_));
    const xVec3 v = Velocity(p_);
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

TEST_F(zProjectileTest, ExpiryExplodesOnTimeoutIntoOneBombThatSparesTheOwnerAndHidesTheProjectile) {
    Finite(1.0f);
    Explosive(4.0f, 2.9f);
    asset_.explosionBehavior.explodesOnTimeout = 1;
    ASSERT_TRUE(Launch(p_, &ownerEnt_));
    p_.Update(0.5f);
    EXPECT_FALSE(p_.ReadyForCleanup());
    EXPECT_EQ(gBombManager.PendingCount(), 0);
    // The age reaches exactly the lifetime of 1 here, which already counts as expired. Nothing may
    // have gone off at 0.5.
    p_.Update(0.5f);
    EXPECT_TRUE(p_.ReadyForCleanup());
    ASSERT_EQ(gBombManager.PendingCount(), 1);
    const zBombInfo b = gBombManager.Pending(0);
    EXPECT_FLOAT_EQ(b.sphere.r, 4.0f);
    EXPECT_FLOAT_EQ(b.player_damage, 2.9f);
    EXPECT_FLOAT_EQ(b.obj_damage, 2.9f);
    EXPECT_FLOAT_EQ(b.npc_damage, 2.9f);
    EXPECT_FLOAT_EQ(b.awayKnockback, 5.0f);
    EXPECT_FLOAT_EQ(b.upKnockback, 3.0f);
    EXPECT_EQ(b.hitSource, eHitSourceEXPLOSION);
    EXPECT_EQ(b.hitTarget, zHT_GENERAL);
    EXPECT_EQ(b.hitFlags, 1u);
    // The entity named here is the one the blast leaves out, so the owner is spared. The next two
    // checks show that the spent projectile has been moved to another collision layer and is no
    // longer drawn, though its body still exists.
    EXPECT_EQ(b.fromEnt, &ownerEnt_);
    EXPECT_EQ(p_.Body()->filterInfo(), 31u);
    EXPECT_FALSE(p_.renderEntity.visible);
}

TEST_F(zProjectileTest, AnExplosionThatDamagesItsOwnerExcludesNobody) {
    Explosive(2.0f, 1.0f);
    asset_.explosionBehavior.damagesOwner = 1;
    ASSERT_TRUE(Launch(p_, &ownerEnt_));
    p_.Explode();
    ASSERT_EQ(gBombManager.PendingCount(), 1);
    // With no entity named there is nobody to leave out, so the owner is hit like anyone else.
    EXPECT_EQ(gBombManager.Pending(0).fromEnt, nullptr);
}

TEST_F(zProjectileTest, TwoContactsInOneStepExplodeOnce) {
    Explosive(2.0f, 1.0f);
    asset_.explosionBehavior.explodesOnContact = 1;
    ASSERT_TRUE(Launch(p_));
    p_.ProcessCollision(Contact(level_, {0, 0, 0}, {0, 1, 0}));
    // A second contact before the update must not queue a second explosion, and neither may the
    // second update, for which the collision flag has already been cleared.
    p_.ProcessCollision(Contact(level_, {1, 0, 0}, {0, 1, 0}));
    p_.Update(1.0f / 60.0f);
    p_.Update(1.0f / 60.0f);
    EXPECT_EQ(gBombManager.PendingCount(), 1);
    EXPECT_TRUE(p_.ReadyForCleanup());
    EXPECT_FALSE(p_.projectileCollided);
}

TEST_F(zProjectileTest, ADecalLiesHalfAUnitOutFromAWallOrAFloorAndOnlyOnce) {
    struct Case {
        xVec3 normal, pos, right, up, at;
    };
    // The position is the contact moved half a unit along the normal: (1, 2, 3) with a normal of
    // +x gives (1.5, 2, 3). The decal faces against the normal, into the surface.
    const Case cases[] = {
        {{1, 0, 0}, {1.5f, 2, 3}, {0, -1, 0}, {0, 0, -1}, {-1, 0, 0}}, // a wall: at points into it
        {{0, 1, 0}, {1, 2.5f, 3}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // a floor: the fixed axes
    };
    zDecal decal;
    decal.id = 0xDECA1;
    ASSERT_TRUE(zDecal::Register(&decal));
    asset_.DecalGenID = 0xDECA1;
    for (const Case& c : cases) {
        zProjectile p;
        ASSERT_TRUE(Launch(p));
        decal.emitCount = 0;
        p.ProcessCollision(Contact(level_, {1, 2, 3}, c.normal));
        // This contact lies far away on purpose: if it were cast too, both the count and the last
        // matrix would show it.
        p.ProcessCollision(Contact(level_, {7, 7, 7}, c.normal));
        EXPECT_EQ(decal.emitCount, 1);
        EXPECT_TRUE(p.decalCast);
        EXPECT_EQ(decal.emitInfo.owner, zDecal::OwnerId(&p));
        EXPECT_TRUE(Near(decal.lastMatrix.pos, c.pos));
        EXPECT_TRUE(Near(decal.lastMatrix.right, c.right));
        EXPECT_TRUE(Near(decal.lastMatrix.up, c.up));
        EXPECT_TRUE(Near(decal.lastMatrix.at, c.at));
    }
}

TEST_F(zProjectileTest, AContactWithAnNPCLeavesTheDecalForALaterSurface) {
    zDecal decal;
    decal.id = 0xDECA1;
    ASSERT_TRUE(zDecal::Register(&decal));
    asset_.DecalGenID = 0xDECA1;
    ASSERT_TRUE(Launch(p_));
    zNPCBase npc;
    // The one decal a projectile may cast is not spent on an NPC, so the contact with the level
    // that follows still gets it.
    p_.ProcessCollision(Contact(&npc, {0, 0, 0}, {0, 1, 0}));
    EXPECT_EQ(decal.emitCount, 0);
    EXPECT_FALSE(p_.decalCast);
    p_.ProcessCollision(Contact(level_, {0, 0, 0}, {0, 1, 0}));
    EXPECT_EQ(decal.emitCount, 1);
}

TEST_F(zProjectileTest, ABounceEffectAlongXIsOrientedAndNotRestartedWhilePlaying) {
    asset_.BounceFXSpawnID = 0xB0;
    bounce_.Register();
    ASSERT_TRUE(Launch(p_));
    ASSERT_NE(p_.bounceFXAsset, nullptr);
    // A normal along x can line up with the axis used to build the orientation and collapse it.
    // The loop below therefore demands finite rows that are clearly longer than zero.
    p_.ProcessCollision(Contact(level_, {4, 5, 6}, {1, 0, 0}));
    FX::zFXSpawn* first = p_.bounceFXScriptSpawnPoint;
    ASSERT_NE(first, nullptr);
    const xMat4x3 m = FXSpawnTestWorld(*first);
    for (const xVec3& row : {m.right, m.up, m.at}) {
        EXPECT_TRUE(std::isfinite(row.x) && std::isfinite(row.y) && std::isfinite(row.z));
        EXPECT_GT(row.x * row.x + row.y * row.y + row.z * row.z, 0.5f);
    }
    EXPECT_TRUE(Near(m.pos, {4, 5, 6}));
    // While the first effect plays, another contact must reuse the same spawn point, so the number
    // lent stays at 1. Once it has finished, the next contact borrows a second one.
    p_.ProcessCollision(Contact(level_, {0, 0, 0}, {0, 1, 0}));
    EXPECT_EQ(p_.bounceFXScriptSpawnPoint, first);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 1);
    first->Stop();
    zFXScriptSpawnPtMgr::UpdateAll(0.1f); // its effect plays out
    p_.ProcessCollision(Contact(level_, {0, 0, 0}, {0, 1, 0}));
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 2);
}

TEST_F(zProjectileTest, ATimeoutLeadLongerThanTheLifetimeStartsTheEffectAtOnceAndAgainAfterItEnds) {
    Finite(1.0f, 2.0f);
    asset_.lifetime.TimeoutFXSpawnID = 0x70;
    timeout_.Register();
    ASSERT_TRUE(Launch(p_));
    // 0.9 seconds remain, which is already inside the lead of 2, so the effect starts with the
    // first update. The three updates add up to 0.3, so expiry never interferes.
    p_.Update(0.1f);
    FX::zFXSpawn* first = p_.timeoutFXScriptSpawnPoint;
    ASSERT_NE(first, nullptr);
    p_.Update(0.1f);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 1);
    first->Stop();
    zFXScriptSpawnPtMgr::UpdateAll(0.1f); // its effect plays out
    p_.Update(0.1f);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 2);
}

TEST_F(zProjectileTest, ABodyContactMarksTheNormalAndAnExplosiveAndReachesTheProjectile) {
    zDecal decal;
    decal.id = 0xDECA1;
    ASSERT_TRUE(zDecal::Register(&decal));
    asset_.DecalGenID = 0xDECA1;
    launch_.mat.pos = {0, 3, 0};
    // The projectile starts at height 3 and drops at speed 10, about 0.17 units a step, toward a
    // sphere of radius 2. The limit of 30 steps only keeps the loop below from running on if no
    // contact comes.
    launch_.SetupLaunchToDirection(launch_.mat, {0, -1, 0}, 10.0f);
    launch_.havokCollLayer = 0;
    ASSERT_TRUE(Launch(p_));

    PhysicsKit::BodyInfo info;
    info.shape = PhysicsKit::PhysicsShape::createSphere(2.0f);
    info.motionType = PhysicsKit::MotionType::Fixed;
    PhysicsKit::PhysicsBody* ground = xHavok_CreateRigidBody(info, 0);
    // The body keeps its own reference to the shape, so the creating one can be dropped as soon as
    // the body is made.
    info.shape->removeReference();
    ASSERT_NE(ground, nullptr);
    // The pointer is converted to the base type before it becomes an integer, since whoever reads
    // it back can only assume that type. The expected mark further down is formed in the same way.
    ground->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(level_)));
    // The property is put on the ground beforehand with value 0, and the contact is expected to
    // replace it with the address of the projectile's physics entity.
    ground->addProperty(kExplosiveHitMarkProperty, 0);
    xHavok_AddToSimWorld(ground, PhysicsKit::Activation::Activate);
    xHavok_BSPVisibilityChecked();
    for (int i = 0; i < 30 && !p_.projectileCollided; ++i) xHavok_UpdateSimWorld(1.0f / 60.0f);

    EXPECT_TRUE(p_.projectileCollided);
    EXPECT_EQ(decal.emitCount, 1);
    EXPECT_EQ(ground->getProperty(kExplosiveHitMarkProperty), reinterpret_cast<uintptr_t>(static_cast<xBase*>(&p_.physicsEntity)));
    // The normal's y is stored as the bit pattern of a float inside an integer property, so the
    // low 32 bits are reinterpreted rather than converted.
    const float ny = std::bit_cast<float>(static_cast<uint32_t>(p_.Body()->getProperty(kProjectileNormalYProperty)));
    EXPECT_NEAR(ny, 1.0f, 1e-3f); // from the ground toward the projectile
    xHavok_RemoveFromSimWorld(ground);
}

} // namespace
