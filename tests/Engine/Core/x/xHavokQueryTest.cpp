/*
 * Runs the ray, sweep, penetration and static contact queries against a live physics world and
 * checks what each returns and leaves in its outputs. The fixture starts the kit for each test and
 * shares one box shape among all slabs. Many tests place the three-slab corridor and query along
 * +z from the origin, so the slab reported as owner shows which filter or ignore list was applied.
 * Expected distances run to a slab's near face, not its centre. Owner outputs are often preset to
 * a non-null address, so that a miss must be seen to write null.
 */
#include "Engine/Core/x/xHavokQuery.h"

#include "Engine/Core/x/xHavok.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "TestSupport.h"
#include "Platform/Physics/PhysicsTestSupport.h"

#include <cmath>

using namespace PhysicsKit;

namespace {

// An address no query may leave in an owner output.
PhysicsWorldObject* const kUntouchedOwner = reinterpret_cast<PhysicsWorldObject*>(uintptr_t{0x10});

// The game's world with, along +z from the origin: a trigger volume at z = 5 (layer 15), a body on
// the fixed no-camera layer at z = 10 and a wall on the fixed layer at z = 15, each a slab 1 thick.
class xHavokQueryTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Physics::HavokStartup();
        // These are half extents, so a slab centred at z has its near face at z - 0.5. The
        // corridor's faces are therefore met at 4.5, 9.5 and 14.5.
        slab_ = PhysicsShape::createBox(Vec3{5, 5, 0.5f}, 0.0f);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the shape was made after the startup, so the fixture's
        // reference is dropped before the shutdown.
        slab_->removeReference();
        Physics::HavokShutdown();
        EngineTest::TearDown();
    }
    // The pointer returned is borrowed. The reference from create is given up once the world has
    // its own, so it may be used only while the body stays in the world. The filter word holds the
    // bare layer, with no other bits set.
    PhysicsBody* AddSlab(float z, int layer) {
        BodyInfo info;
        info.shape = slab_;
        info.position = Vec3{0, 0, z};
        info.motionType = MotionType::Fixed;
        info.filterInfo = static_cast<uint32_t>(layer);
        PhysicsBody* body = PhysicsBody::create(info);
        xHavok_GetWorld()->addBody(body);
        body->removeReference(); // the world's reference keeps it
        return body;
    }
    void BuildCorridor() {
        trigger_ = AddSlab(5, 15);
        // This slab carries the trigger property as well as layer 15. A plain ray with layer 0
        // still reports it, while the stop-filter ray passes through it.
        trigger_->addProperty(kBodyPropertyTrigger, 1);
        noCam_ = AddSlab(10, eFixedNoCamLayer);
        wall_ = AddSlab(15, eFixedLayer);
    }

    PhysicsShape* slab_ = nullptr;
    PhysicsBody *trigger_ = nullptr, *noCam_ = nullptr, *wall_ = nullptr;
    static constexpr unsigned int kCameraLayer = 16;
};

TEST_F(xHavokQueryTest, ARayLeavingTheWorldBoxIsCutToNinetyNineHundredthsOfTheWayOut) {
    const PhysicsWorld& world = *xHavok_GetWorld();
    xVec4 end{};
    // The box reaches 1600 from the origin on each axis. The ray leaves it at z = 1600, and the
    // new end lies at 0.99 of the way from the start to that point: 0.99 * 1600 = 1584.
    ASSERT_TRUE(xHavok_ClipRayEnd(world, xVec4{0, 0, 0, 0}, xVec4{0, 0, 3000, 0}, end));
    EXPECT_EQ(end.x, 0.0f);
    EXPECT_EQ(end.y, 0.0f);
    EXPECT_NEAR(end.z, 1584.0f, 0.001f);
    // An end exactly on the face is cut too; one strictly inside is kept.
    ASSERT_TRUE(xHavok_ClipRayEnd(world, xVec4{0, 0, 0, 0}, xVec4{0, 1600, 0, 0}, end));
    EXPECT_NEAR(end.y, 1584.0f, 0.001f);
    ASSERT_TRUE(xHavok_ClipRayEnd(world, xVec4{0, 0, 0, 0}, xVec4{0, 1599, 0, 0}, end));
    EXPECT_EQ(end.y, 1599.0f);
    // A start outside the box stays; the end is cut where the ray leaves: t = 4600 / 6000.
    ASSERT_TRUE(xHavok_ClipRayEnd(world, xVec4{0, 0, -3000, 0}, xVec4{0, 0, 3000, 0}, end));
    EXPECT_NEAR(end.z, -3000.0f + 0.99f * 4600.0f, 0.01f);
    // Outside and pointing away: there is nothing to reach.
    EXPECT_FALSE(xHavok_ClipRayEnd(world, xVec4{0, 0, 2000, 0}, xVec4{0, 0, 3000, 0}, end));
}

TEST_F(xHavokQueryTest, TheClippedRayStopsShortOfAWallBeyondItsEnd) {
    PhysicsBody* far = AddSlab(1586, eFixedLayer); // front face at 1585.5
    xVec4 pos{};
    float fraction = -1.0f;
    PhysicsWorldObject* owner = nullptr;
    // The end at 1590 is inside the box and is kept, so the face at 1585.5 is reached. The longer
    // ray below is cut to 1584 and stops 1.5 short of the same wall.
    EXPECT_TRUE(xHavok_TestRayInSimWorld(xVec4{0, 0, 0, 0}, xVec4{0, 0, 1590, 0}, pos, fraction, &owner, 0));
    EXPECT_EQ(owner, far);
    owner = kUntouchedOwner;
    EXPECT_FALSE(xHavok_TestRayInSimWorld(xVec4{0, 0, 0, 0}, xVec4{0, 0, 3000, 0}, pos, fraction, &owner, 0));
    EXPECT_EQ(owner, nullptr);
    // From outside the box the end is clipped too (to z = 1554).
    EXPECT_FALSE(xHavok_TestRayInSimWorld(xVec4{0, 0, -3000, 0}, xVec4{0, 0, 3000, 0}, pos, fraction, &owner, 0));
    PhysicsBody* near = AddSlab(1000, eFixedLayer);
    ASSERT_TRUE(xHavok_TestRayInSimWorld(xVec4{0, 0, -3000, 0}, xVec4{0, 0, 3000, 0}, pos, fraction, &owner, 0));
    EXPECT_EQ(owner, near);
    EXPECT_NEAR(pos.z, 999.5f, 0.01f);
    // The fraction is of the clipped ray, not of the one passed in. The hit is 3999.5 from the
    // start and the clipped length is 1554 + 3000 = 4554, giving about 0.878; over the full 6000
    // it would be about 0.667.
    EXPECT_NEAR(fraction, 3999.5f / (4554.0f), 1e-4f);
    // Outside and pointing away: no hit, owner null.
    owner = kUntouchedOwner;
    EXPECT_FALSE(xHavok_TestRayInSimWorld(xVec4{0, 0, 2000, 0}, xVec4{0, 0, 3000, 0}, pos, fraction, &owner, 0));
    EXPECT_EQ(owner, nullptr);
}

TEST_F(xHavokQueryTest, TheClosestHitGivesAFractionNotALength) {
    BuildCorridor();
    xVec4 pos{};
    float fraction = -1.0f;
    PhysicsWorldObject* owner = nullptr;
    ASSERT_TRUE(xHavok_TestRayInSimWorld(xVec4{0, 0, 0, 0}, xVec4{0, 0, 20, 0}, pos, fraction, &owner, kCameraLayer));
    // The camera layer touches the fixed layer only of the three.
    EXPECT_EQ(owner, wall_);
    EXPECT_NEAR(fraction, 14.5f / 20.0f, 1e-5f);
    EXPECT_NEAR(pos.z, 14.5f, 1e-4f);
    // Layer 0 excludes none of the slabs here, so the nearest one wins, even though it is a
    // trigger.
    ASSERT_TRUE(xHavok_TestRayInSimWorld(xVec4{0, 0, 0, 0}, xVec4{0, 0, 20, 0}, pos, fraction, &owner, 0));
    EXPECT_EQ(owner, trigger_);

    AllRayHitCollector all;
    EXPECT_TRUE(xHavok_TestRayAndCollectInSimWorld(xVec4{0, 0, 0, 0}, xVec4{0, 0, 20, 0}, all));
    EXPECT_EQ(all.hitCount(), 3);
    AllRayHitCollector none;
    // This ray ends at z = -1, before the first face at 4.5. The return value follows whether the
    // collector received a hit.
    EXPECT_FALSE(xHavok_TestRayAndCollectInSimWorld(xVec4{0, 0, -20, 0}, xVec4{0, 0, -1, 0}, none));
}

TEST_F(xHavokQueryTest, ACollectorRayUsesTheGivenFilterOrTheWorldsAndPerFaceRaysTheirLayer) {
    BuildCorridor();
    AllRayHitCollector viaWorld;
    // With a null filter the world's own decides, and there the camera layer meets only the wall.
    xHavok_TestRayInSimWorld(xVec4{0, 0, 0, 0}, xVec4{0, 0, 20, 0}, viaWorld, kCameraLayer, nullptr);
    ASSERT_EQ(viaWorld.hitCount(), 1);
    EXPECT_EQ(viaWorld.hit(0).collidable->owner(), wall_);

    Held filter(PhysicsFilter::create());
    // Only this pair is switched off in the new filter. Two hits show that it replaces the world's
    // filter: if both applied, the world's would remove the first two slabs and this one the wall,
    // leaving none.
    filter->disableCollisionsBetween(kCameraLayer, eFixedLayer);
    AllRayHitCollector viaOwnFilter;
    xHavok_TestRayInSimWorld(xVec4{0, 0, 0, 0}, xVec4{0, 0, 20, 0}, viaOwnFilter, kCameraLayer, filter);
    EXPECT_EQ(viaOwnFilter.hitCount(), 2); // the trigger and the no-camera body

    // The player layer (13) touches triggers (15) and both fixed layers; the keyframed-object layer
    // (3) touches none of the three.
    ClosestRayHitCollector player;
    // All three slabs are candidates for this layer, and the closest-hit collector keeps the
    // trigger at 4.5.
    xHavok_TestRayInSimWorldPerFace(xVec4{0, 0, 0, 0}, xVec4{0, 0, 20, 0}, player, E_HAVOK_COLLIDE_FILTER_LAYER(13));
    ASSERT_TRUE(player.hasHit());
    EXPECT_EQ(player.hit().collidable->owner(), trigger_);
    ClosestRayHitCollector keyframed;
    xHavok_TestRayInSimWorldPerFace(xVec4{0, 0, 0, 0}, xVec4{0, 0, 20, 0}, keyframed, eKeyFrameObjLayer);
    EXPECT_FALSE(keyframed.hasHit());
}

// The float output is a length here, 14.5 on this 20-unit ray, whereas xHavok_TestRayInSimWorld
// gives 0.725 for the same hit. Code that moves from one to the other must convert.
TEST_F(xHavokQueryTest, TheStopFilterPassesTriggersAndOtherLayersAndReturnsTheWallBehindAsALength) {
    BuildCorridor();
    xVec4 pos{};
    float distance = -1.0f;
    PhysicsWorldObject* owner = nullptr;
    ASSERT_TRUE(HavokRayCastStopFilterCollide(xVec4{0, 0, 0, 0}, xVec4{0, 0, 20, 0}, pos, distance, &owner, nullptr, 0, kCameraLayer));
    EXPECT_EQ(owner, wall_);
    EXPECT_NEAR(distance, 14.5f, 1e-4f);
    EXPECT_NEAR(pos.z, 14.5f, 1e-4f);

    // Every layer: the trigger is still passed, the no-camera body stops the ray.
    ASSERT_TRUE(HavokRayCastStopFilterCollide(xVec4{0, 0, 0, 0}, xVec4{0, 0, 20, 0}, pos, distance, &owner, nullptr, 0, 0));
    EXPECT_EQ(owner, noCam_);
    EXPECT_NEAR(distance, 9.5f, 1e-4f);

    // With the wall ignored nothing is acceptable: false, and the owner is null.
    const PhysicsWorldObject* ignore[] = {noCam_, wall_};
    owner = kUntouchedOwner;
    EXPECT_FALSE(HavokRayCastStopFilterCollide(xVec4{0, 0, 0, 0}, xVec4{0, 0, 20, 0}, pos, distance, &owner, ignore, 2, kCameraLayer));
    EXPECT_EQ(owner, nullptr);
    // Only the first entries count.
    ASSERT_TRUE(HavokRayCastStopFilterCollide(xVec4{0, 0, 0, 0}, xVec4{0, 0, 20, 0}, pos, distance, &owner, ignore, 1, 0));
    EXPECT_EQ(owner, wall_);
}

TEST_F(xHavokQueryTest, TheSweptProbeStopsAtTriggersSkipsOnlyTheIgnoredAndReadsNoFirstArgument) {
    BuildCorridor();
    xVec4 pos{};
    float distance = -1.0f;
    PhysicsWorldObject* owner = nullptr;
    // The first argument is null in every call here and the cast still works. Position and
    // distance both match the slab's face at 4.5, with no radius taken off, unlike the sphere cast
    // in the next test.
    ASSERT_TRUE(HavokObjectLinearCastCollide(nullptr, xVec4{0, 0, 0, 0}, xVec4{0, 0, 20, 0}, pos, distance, &owner, nullptr, 0));
    EXPECT_EQ(owner, trigger_);
    EXPECT_NEAR(pos.z, 4.5f, 1e-3f);
    EXPECT_NEAR(distance, 4.5f, 1e-3f);
    const PhysicsWorldObject* ignore[] = {trigger_, noCam_, wall_};
    // Only the first entry counts, so the trigger is skipped and the probe stops at the next slab,
    // 9.5 away. With a count of 3 nothing is left to hit.
    ASSERT_TRUE(HavokObjectLinearCastCollide(nullptr, xVec4{0, 0, 0, 0}, xVec4{0, 0, 20, 0}, pos, distance, &owner, ignore, 1));
    EXPECT_EQ(owner, noCam_);
    EXPECT_NEAR(distance, 9.5f, 1e-3f);
    owner = kUntouchedOwner;
    EXPECT_FALSE(HavokObjectLinearCastCollide(nullptr, xVec4{0, 0, 0, 0}, xVec4{0, 0, 20, 0}, pos, distance, &owner, ignore, 3));
    EXPECT_EQ(owner, nullptr);
}

TEST_F(xHavokQueryTest, ASweptSphereTouchesTheFirstSlabItsLayerMeets) {
    BuildCorridor();
    ClosestCdPointCollector collector;
    xHavok_SphereCastInSimWorldPerFace(xVec4{0, 0, 0, 0}, xVec4{0, 0, 20, 0}, 1.0f, collector, E_HAVOK_COLLIDE_FILTER_LAYER(kCameraLayer));
    ASSERT_TRUE(collector.hasHit());
    EXPECT_EQ(collector.hit().collidableB->owner(), wall_);
    // The sphere's centre stops one radius before the face, at 13.5. Despite its name the field
    // holds a fraction of the path: 13.5 / 20 = 0.675.
    EXPECT_NEAR(collector.hit().distance, (14.5f - 1.0f) / 20.0f, 1e-3f);
}

TEST_F(xHavokQueryTest, PenetrationInformationIsWrittenOnlyWhenThereIsAPoint) {
    Held ball(PhysicsShape::createSphere(1.0f));
    Transform at;
    const PhysicsCollidable a(ball, at, 0);
    at.translation = Vec3{1.5f, 0, 0};
    const PhysicsCollidable b(ball, at, 0);
    xVec4 point{9, 9, 9, 9}, normal{9, 9, 9, 9};
    // Two balls of radius 1 with centres 1.5 apart overlap by 0.5. The side of b facing a is at x
    // = 1.5 - 1 = 0.5, and normal.w is the signed gap, 1.5 - 2 = -0.5, negative while they
    // overlap.
    xHavok_GetPenetrationInformation(&a, &b, point, normal);
    EXPECT_NEAR(point.x, 0.5f, 1e-3f); // on b's surface
    EXPECT_NEAR(normal.x, -1.0f, 1e-3f); // from b towards a
    EXPECT_NEAR(normal.w, -0.5f, 1e-3f);

    at.translation = Vec3{10, 0, 0};
    const PhysicsCollidable apart(ball, at, 0);
    // With the centres 10 apart there is no point, and the call has no return value to say so. The
    // nines survive, so a caller has to preset the outputs to recognise this case.
    point = normal = xVec4{9, 9, 9, 9};
    xHavok_GetPenetrationInformation(&a, &apart, point, normal);
    EXPECT_EQ(point.x, 9.0f);
    EXPECT_EQ(normal.w, 9.0f);
}

TEST_F(xHavokQueryTest, AStaticProbeReplacesTheTriangleListWithWhatItTouches) {
    PhysicsBody* wall = AddSlab(0, eFixedLayer); // faces at z = -0.5 and 0.5
    Held ball(PhysicsShape::createSphere(1.0f));
    Transform at;
    at.translation = Vec3{0, 0, 1.25f};
    const PhysicsCollidable touching(ball, at, 0);
    PhysicsArray<CollectedTriangle> triangles;
    // Two stale entries go in first. A final size of 1 proves that the query clears the list
    // instead of appending to it.
    triangles.push(CollectedTriangle{});
    triangles.push(CollectedTriangle{});
    ASSERT_TRUE(xHavok_TestStaticCollision(&touching, wall, triangles));
    ASSERT_EQ(triangles.size(), 1);
    EXPECT_EQ(triangles[0].index, 0);
    // The ball's lowest point is at 1.25 - 1 = 0.25 and the wall's upper face at 0.5, so the
    // distance is -0.25. The triangle's corners all lie on that face.
    EXPECT_NEAR(triangles[0].dist, -0.25f, 1e-3f);
    for (const xVec4& corner : triangles[0].verts) {
        EXPECT_NEAR(corner.z, 0.5f, 1e-3f);
    }
    at.translation = Vec3{0, 0, 3};
    const PhysicsCollidable apart(ball, at, 0);
    // At z = 3 the ball's lowest point is at 2, clear of the wall. The list is emptied on this
    // false result too, so no earlier triangles remain.
    EXPECT_FALSE(xHavok_TestStaticCollision(&apart, wall, triangles));
    EXPECT_TRUE(triangles.empty());
}

TEST_F(xHavokQueryTest, RaysOfLengthZeroOrNotANumberAreReportedNeverFollowed) {
    BuildCorridor();
    xVec4 pos{};
    float distance = 0.0f;
    PhysicsWorldObject* owner = kUntouchedOwner;
    const float nan = std::nanf("");
    EXPECT_FALSE(xHavok_TestRayInSimWorld(xVec4{0, 0, 1, 0}, xVec4{0, 0, 1, 0}, pos, distance, &owner, 0));
    EXPECT_EQ(owner, nullptr);
    EXPECT_NE(Captured().find("length 0"), std::string::npos);
    // Clearing between the cases keeps each search from matching a message left by the call
    // before.
    ClearCaptured();
    EXPECT_FALSE(HavokRayCastStopFilterCollide(xVec4{0, 0, 0, 0}, xVec4{nan, 0, 20, 0}, pos, distance, &owner, nullptr, 0, 0));
    EXPECT_NE(Captured().find("not a number"), std::string::npos);
    ClearCaptured();
    // The bad number is in the start this time and was in the end above, so both points have to be
    // checked.
    EXPECT_FALSE(HavokObjectLinearCastCollide(nullptr, xVec4{0, nan, 0, 0}, xVec4{0, 0, 20, 0}, pos, distance, &owner, nullptr, 0));
    EXPECT_NE(Captured().find("not a number"), std::string::npos);
}

} // namespace
