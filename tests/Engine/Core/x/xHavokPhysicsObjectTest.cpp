/*
 * Checks the life and the settings of a physics object: how it is built from packed mesh data,
 * from one shape or from a list of shapes, and what its setters then do to the bodies. Packed
 * tests start from ThreeBodies(), turn it into a mesh with Mesh() and build the object with
 * CreatePacked(), while Sphere() covers the single shape. The way an object was built decides how
 * a setting spreads, so the same call is checked on different kinds. The tests read the results
 * from the bodies themselves. The last test scales constraint data and needs no object.
 */
#include "Engine/Core/x/xHavokPhysicsObject.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xMath3.h"
#include "Platform/Physics/PhysicsConstraint.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsMemory.h"
#include "Platform/Physics/PhysicsReferenced.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsSystem.h"
#include "Source/Engine/Physics/ConstraintData.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"
#include "tests/Source/Engine/World/CollisionMeshTestSupport.h"

#include <cmath>
#include <vector>

namespace {

using PhysicsKit::MotionQuality;
using PhysicsKit::MotionType;
using PhysicsKit::Quat;
using PhysicsKit::Transform;
using PhysicsKit::Vec3;

constexpr uint32_t kJointAnchor = 0x4A010000u; // a skeleton joint, anchor flag set

PhysicsTool::Body PackedBody(float mass, uint32_t userData, Physics::PhysicsMotion motion = Physics::PhysicsMotion::Dynamic) {
    PhysicsTool::Body b;
    b.mass = mass;
    b.userData = userData;
    b.motion = motion;
    // Not 1, so that a friction set later can be told apart as a factor on this value or a
    // replacement for it.
    b.friction = 0.8f;
    return b;
}

// One sphere shape and one system of three bodies (masses 1, 2, 3) at x = 0, 1, 2; body 0 is the
// anchor, and a stiff spring joins bodies 0 and 1.
PhysicsTool::PhysicsDescription ThreeBodies() {
    PhysicsTool::PhysicsDescription d;
    d.layer = 4;
    d.shapes.emplace_back();
    d.shapes[0].radius = 0.25f;
    d.systems.emplace_back();
    for (int i = 0; i < 3; ++i) {
        // The masses 1, 2 and 3 differ so that a share of a total can be traced to its body.
        // Bodies 1 and 2 get a joint word without the anchor flag, which makes them free bodies.
        d.systems[0].bodies.push_back(PackedBody(static_cast<float>(i + 1), i == 0 ? kJointAnchor : 0x4A000000u | static_cast<uint32_t>(i)));
        d.systems[0].bodies.back().position = {static_cast<float>(i), 0, 0};
    }
    PhysicsTool::Constraint spring;
    spring.bodyA = 0;
    // The spring leaves body 2 unconnected, so the system has exactly one constraint to look at.
    spring.bodyB = 1;
    spring.springLength = 1.0f;
    d.systems[0].constraints.push_back(spring);
    return d;
}

class xHavokPhysicsObjectTest : public CollisionMeshTestOn<> {
protected:
    void SetUp() override {
        CollisionMeshTestOn::SetUp();
        kit_.Track(object_);
    }
    void TearDown() override {
        // The meshes go back before the kit is released, and the base fixture is torn down last. A
        // test may already have made the first two calls itself, so both have to put up with a
        // second call.
        GiveBackMeshes();
        kit_.Release();
        CollisionMeshTestOn::TearDown();
    }
    // A mesh made of a blob of the physics data of `d`.
    const World::CollisionMeshBlobEntity* Mesh(const PhysicsTool::PhysicsDescription& d) {
        // Ids count up from kMesh, which keeps several meshes of one test apart.
        const World::CollisionMeshBlobEntity* mesh = MadeMesh(kMesh + meshCount_++, CollisionMeshBytes(d));
        EXPECT_TRUE(mesh && mesh->physicsDataContainer) << Captured();
        return mesh;
    }
    bool CreatePacked(xHavokPhysicsObject& o, const World::CollisionMeshBlobEntity* mesh, MotionType motion, float mass = 0.0f,
                      MotionQuality quality = MotionQuality::Moving, uint32_t layer = eDynamicSimpleObjLayer, Vec3 scale = {1, 1, 1},
                      Transform at = {}) {
        // The model is null, so these objects are built from the packed bodies alone and no joint
        // is tied to them.
        return o.CreateFromPackedData(nullptr, mesh, at, mass, 1.0f, 1.0f, 1.0f, 1.0f, quality, motion, layer, scale, nullptr);
    }
    // A null `shape` selects the default sphere. `sid` is an optional id and may be null; whether
    // it is given matters for moving triangle meshes, as the creation test shows.
    bool Sphere(xHavokPhysicsObject& o, MotionType motion, float mass, const uint64_t* sid = nullptr, const PhysicsKit::PhysicsShape* shape = nullptr) {
        return o.CreateFromCollisionShape(shape ? shape : xHavok_DefaultSphereShape(), {1, 1, 1}, {}, eDynamicSimpleObjLayer, motion, mass, 0.5f, 0.4f,
                                          0.0f, 0.05f, MotionQuality::Invalid, sid);
    }

    KitBodies kit_;
    xHavokPhysicsObject object_;
    static constexpr uint64_t kMesh = 0x3E00;
    uint64_t meshCount_ = 0;
};

// Shut-down does not deactivate the game's entities: objects still built when the kit stops give
// their systems (bodies, shapes, constraints) back with it, so the kit ends with nothing live.
TEST_F(xHavokPhysicsObjectTest, StoppingTheKitCleansEveryObjectStillBuilt) {
    // The four objects differ on purpose: one in the simulation world, one built but not added to
    // it, one already cleaned and one made from packed data. The kit has to cope with each of them
    // when it stops.
    ASSERT_TRUE(Sphere(object_, MotionType::Dynamic, 1.0f));
    xHavok_AddToSimWorld(object_.physicsSystem);
    xHavokPhysicsObject outside, cleaned, packed;
    ASSERT_TRUE(Sphere(outside, MotionType::Fixed, 0.0f));
    ASSERT_TRUE(Sphere(cleaned, MotionType::Dynamic, 2.0f));
    ASSERT_TRUE(CreatePacked(packed, Mesh(ThreeBodies()), MotionType::Dynamic, 6.0f));
    cleaned.Cleanup();
    // The meshes hold physics data of their own, so they must be given back too before the counts
    // of live objects and blocks can reach zero.
    GiveBackMeshes();
    kit_.Release();
    EXPECT_EQ(PhysicsKit::PhysicsReferenced::LiveObjects(), 0u);
    EXPECT_EQ(PhysicsKit::PhysicsLiveBlocks(), 0u);
    // The objects are still in scope here, so they must have let go of their systems rather than
    // keep pointers to what the kit has freed.
    for (const xHavokPhysicsObject* o : {&object_, &outside, &cleaned, &packed}) EXPECT_FALSE(o->HasSystem());
}

TEST_F(xHavokPhysicsObjectTest, SetMassSpreadsOverPackedBodiesByTheirOwnMassesAndIgnoresNothing) {
    ASSERT_TRUE(CreatePacked(object_, Mesh(ThreeBodies()), MotionType::Dynamic));
    ASSERT_EQ(object_.physicsObjectType, xHavokPhysicsObject::SYSTEM);
    ASSERT_EQ(object_.GetRigidBodyCount(), 3);
    // The packed masses add up to 1 + 2 + 3 = 6, so each body gets 30 / 6 = 5 times its own: 5, 10
    // and 15.
    object_.SetMass(30.0f);
    const float expected[] = {5.0f, 10.0f, 15.0f};
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(object_.GetRigidBody(i)->mass(), expected[i]) << "body " << i;
    // A total of 0 is ignored, so the bodies keep the masses from the call before.
    object_.SetMass(0.0f);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(object_.GetRigidBody(i)->mass(), expected[i]) << "body " << i << " after SetMass(0)";
    // The other material values are factors on each packed body's own (0.8 here).
    object_.SetFriction(0.5f);
    // 0.5 times the packed friction of 0.8 gives 0.4.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(object_.GetRigidBody(i)->friction(), 0.4f) << "body " << i;
}

TEST_F(xHavokPhysicsObjectTest, OnlyTheAnchorTakesTheAskedMotionLayerAndQuality) {
    // Keyframed is asked for in motion, quality and layer alike, so a free body that wrongly took
    // one of the three would show it.
    ASSERT_TRUE(CreatePacked(object_, Mesh(ThreeBodies()), MotionType::Keyframed, 6.0f, MotionQuality::Keyframed, eKeyFrameObjLayer));
    struct Case {
        MotionType motion;
        int layer;
        MotionQuality quality;
    };
    const Case cases[] = {
        {MotionType::Keyframed, eKeyFrameObjLayer, MotionQuality::Keyframed},
        {MotionType::Dynamic, eDynamicSimpleObjLayer, MotionQuality::Debris},
        {MotionType::Dynamic, eDynamicSimpleObjLayer, MotionQuality::Debris},
    };
    // Body 0 carries the anchor flag and takes the values asked for. The other two become dynamic
    // bodies of debris quality, but like the anchor they get a system group other than 0.
    for (int i = 0; i < 3; ++i) {
        const PhysicsKit::PhysicsBody* b = object_.GetRigidBody(i);
        EXPECT_EQ(b->motionType(), cases[i].motion) << "body " << i;
        EXPECT_EQ(KitBodies::LayerOf(*b), cases[i].layer) << "body " << i;
        EXPECT_EQ(b->quality(), cases[i].quality) << "body " << i;
        EXPECT_NE(PhysicsKit::PhysicsFilter::systemGroupOf(b->filterInfo()), 0) << "body " << i;
    }
    // Switching the anchors only: the free bodies stay dynamic.
    object_.SetMotionType(MotionType::Fixed, xHavokPhysicsObject::APPLY_ANCHOR_BODIES);
    EXPECT_EQ(object_.GetRigidBody(0)->motionType(), MotionType::Fixed);
    EXPECT_EQ(object_.GetRigidBody(1)->motionType(), MotionType::Dynamic);
    // Applied to all bodies, the flag no longer matters, and body 2, which was dynamic until now,
    // changes as well.
    object_.SetMotionType(MotionType::Keyframed, xHavokPhysicsObject::APPLY_ALL_BODIES);
    EXPECT_EQ(object_.GetRigidBody(2)->motionType(), MotionType::Keyframed);
}

TEST_F(xHavokPhysicsObjectTest, TheCopyIsPlacedAndScaledAndItsSpringJoinsTheCopiedBodies) {
    const Transform at{{0, 0, 0, 1}, {10, 0, 0}};
    ASSERT_TRUE(CreatePacked(object_, Mesh(ThreeBodies()), MotionType::Dynamic, 0.0f, MotionQuality::Moving, eDynamicSimpleObjLayer, {2, 2, 2}, at));
    // The packed x is scaled before the placement is added: 2 * 2 + 10 = 14. Adding first would
    // give 24.
    EXPECT_NEAR(object_.GetRigidBody(2)->position().x, 14.0f, 1e-5f);
    const Transform placed = object_.GetTransform();
    EXPECT_NEAR(placed.translation.x, 10.0f, 1e-5f) << "a copy reports the placement it was made at";
    EXPECT_NEAR(placed.rotation.w, 1.0f, 1e-5f);
    ASSERT_EQ(object_.physicsSystem->constraintCount(), 1);
    const PhysicsKit::PhysicsConstraint* c = object_.physicsSystem->constraint(0);
    // The spring must refer to the object's own bodies rather than to the packed ones, or it would
    // hold bodies that are not part of this copy.
    EXPECT_EQ(c->bodyA(), object_.GetRigidBody(0));
    EXPECT_EQ(c->bodyB(), object_.GetRigidBody(1));
}

TEST_F(xHavokPhysicsObjectTest, SubSystemIdsAboveThirtyOneKeepTheirLowFiveBitsAndLayer31ClearsThem) {
    PhysicsTool::PhysicsDescription d = ThreeBodies();
    // The upper half of the word holds the body's sub-system id and the lower half the id it does
    // not collide with. Five bits keep values up to 31, so 33 becomes 33 - 32 = 1 and 34 becomes
    // 2.
    d.systems[0].bodies[1].collisionFilterInfo = (33u << 16) | 34u;
    ASSERT_TRUE(CreatePacked(object_, Mesh(d), MotionType::Dynamic));
    const uint32_t info = object_.GetRigidBody(1)->filterInfo();
    EXPECT_EQ(PhysicsKit::PhysicsFilter::subSystemIdOf(info), 1);
    EXPECT_EQ(PhysicsKit::PhysicsFilter::subSystemDontCollideWithOf(info), 2);
    EXPECT_EQ(PhysicsKit::PhysicsFilter::layerOf(info), eDynamicSimpleObjLayer);
    // Kept for the comparison below, because the group must outlast the change of layer while both
    // sub-system ids become 0.
    const int group = PhysicsKit::PhysicsFilter::systemGroupOf(info);
    object_.SetCollisionFilter(eNoCollisionLayer);
    const uint32_t off = object_.GetRigidBody(1)->filterInfo();
    EXPECT_EQ(off, PhysicsKit::PhysicsFilter::calcFilterInfo(eNoCollisionLayer, group, 0, 0));
    object_.SetCollisionFilter(eDynamicSimpleObjLayer);
    // The filter word on the body had lost its ids by now, so the object has to take them from
    // elsewhere to bring back exactly the first value.
    EXPECT_EQ(object_.GetRigidBody(1)->filterInfo(), info);
}

TEST_F(xHavokPhysicsObjectTest, SetTransformThenGetTransformRoundTripsForEveryKind) {
    // A turn of 0.7 radians about y, as the quaternion holds the sine and cosine of half the
    // angle, 0.35.
    const Transform target{{0.0f, std::sin(0.35f), 0.0f, std::cos(0.35f)}, {3, -2, 7}};
    xHavokPhysicsObject shape, shapes, system;
    ASSERT_TRUE(Sphere(shape, MotionType::Dynamic, 1.0f));
    const xHavokShapeBody two[] = {
        {xHavok_DefaultSphereShape(), {1, 1, 1}, {{}, {0, 0, 0}}, eDynamicSimpleObjLayer, MotionType::Dynamic, 1.0f, 0.5f, 0.4f, MotionQuality::Moving},
        {xHavok_DefaultSphereShape(), {1, 1, 1}, {{}, {0, 3, 0}}, eDynamicSimpleObjLayer, MotionType::Dynamic, 1.0f, 0.5f, 0.4f, MotionQuality::Moving},
    };
    ASSERT_TRUE(shapes.CreateFromCollisionShapes(two, 2, nullptr));
    ASSERT_TRUE(CreatePacked(system, Mesh(ThreeBodies()), MotionType::Dynamic));
    for (xHavokPhysicsObject* o : {&shape, &shapes, &system}) {
        o->SetTransform(target);
        const Transform got = o->GetTransform();
        EXPECT_NEAR(got.translation.x, 3.0f, 1e-5f) << o->physicsObjectType;
        EXPECT_NEAR(got.translation.y, -2.0f, 1e-5f) << o->physicsObjectType;
        EXPECT_NEAR(got.translation.z, 7.0f, 1e-5f) << o->physicsObjectType;
        // The absolute value is compared because a quaternion and its negative stand for the same
        // turn.
        EXPECT_NEAR(std::fabs(got.rotation.y), std::sin(0.35f), 1e-5f) << o->physicsObjectType;
    }
    // The object moves rigidly: the second shape keeps its offset, turned with the object.
    const Vec3 second = shapes.GetRigidBody(1)->position();
    EXPECT_NEAR(second.x, 3.0f, 1e-5f);
    // The offset (0, 3, 0) lies along the axis of the turn and so does not change: -2 + 3 = 1.
    EXPECT_NEAR(second.y, 1.0f, 1e-5f);
    // SetPosition moves every body by the same offset.
    system.SetPosition({0, 0, 0});
    // Body 1 was packed one unit along x from body 0. Turned by 0.7 about y, that leaves cos(0.7),
    // about 0.765, in x, and moving both bodies by the same amount does not alter it.
    EXPECT_NEAR(system.GetRigidBody(1)->position().x - system.GetRigidBody(0)->position().x, std::cos(0.7f), 1e-5f);
}

TEST_F(xHavokPhysicsObjectTest, CreationGivesMassToMassFreeMovingBodiesAndASphereToMovingMeshesWithAnId) {
    PhysicsKit::PhysicsShape* mesh = nullptr;
    {
        const Vec3 v[] = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}};
        const uint32_t tri[] = {0, 1, 2};
        mesh = PhysicsKit::PhysicsShape::createTriangleMesh(v, 3, tri, 1);
    }
    const uint64_t id = 7;
    struct Case {
        const char* what;
        MotionType motion;
        float mass;
        bool useMesh;
        const uint64_t* sid;
        // A dynamic body asked for with mass 0 gets mass 1, while a fixed one keeps 0.
        float wantMass;
        // A dynamic object with an id gets a sphere in place of its triangle mesh. The fixed one
        // keeps the mesh.
        PhysicsKit::ShapeType wantShape;
    };
    const Case cases[] = {
        {"dynamic of mass 0", MotionType::Dynamic, 0.0f, false, nullptr, 1.0f, PhysicsKit::ShapeType::Sphere},
        {"fixed of mass 0", MotionType::Fixed, 0.0f, false, nullptr, 0.0f, PhysicsKit::ShapeType::Sphere},
        {"moving mesh with an id", MotionType::Dynamic, 2.0f, true, &id, 2.0f, PhysicsKit::ShapeType::Sphere},
        {"fixed mesh with an id", MotionType::Fixed, 0.0f, true, &id, 0.0f, PhysicsKit::ShapeType::TriangleMesh},
    };
    for (const Case& c : cases) {
        xHavokPhysicsObject o;
        ASSERT_TRUE(Sphere(o, c.motion, c.mass, c.sid, c.useMesh ? mesh : nullptr)) << c.what;
        EXPECT_EQ(o.physicsObjectType, xHavokPhysicsObject::SHAPE) << c.what;
        EXPECT_FLOAT_EQ(o.GetRigidBody(0)->mass(), c.wantMass) << c.what;
        EXPECT_EQ(o.GetRigidBody(0)->shape()->type(), c.wantShape) << c.what;
        // The object is cleaned in each round, since the two mesh cases share one shape, whose
        // reference the test gives back after the loop.
        o.Cleanup();
    }
    mesh->removeReference();
}

TEST_F(xHavokPhysicsObjectTest, ListsOfShapesGiveOneBodyPerShapeWithFixedDamping) {
    const xHavokShapeBody three[] = {
        {xHavok_DefaultSphereShape(), {1, 1, 1}, {}, eFixedLayer, MotionType::Dynamic, 1.0f, 0.5f, 0.4f, MotionQuality::Moving},
        {xHavok_DefaultSphereShape(), {1, 1, 1}, {}, eFixedLayer, MotionType::Dynamic, 1.0f, 0.5f, 0.4f, MotionQuality::Moving},
        {xHavok_DefaultSphereShape(), {1, 1, 1}, {}, eFixedLayer, MotionType::Dynamic, 1.0f, 0.5f, 0.4f, MotionQuality::Moving},
    };
    struct Case {
        int count;
        xHavokPhysicsObject::PhysicsObjectType type;
    };
    // The count picks the kind: a list of one shape is treated as a plain SHAPE, and a list of
    // three as MULTI_SHAPE. The case with 1 reads just the first entry of the array.
    for (const Case& c : {Case{1, xHavokPhysicsObject::SHAPE}, Case{3, xHavokPhysicsObject::MULTI_SHAPE}}) {
        xHavokPhysicsObject o;
        ASSERT_TRUE(o.CreateFromCollisionShapes(three, c.count, nullptr));
        EXPECT_EQ(o.physicsObjectType, c.type);
        for (int i = 0; i < c.count; ++i) {
            // The entries of the list have no damping values, so these two numbers come from the
            // creation itself.
            EXPECT_EQ(o.GetRigidBody(i)->linearDamping(), 0.0f);
            EXPECT_EQ(o.GetRigidBody(i)->angularDamping(), 0.05f);
        }
        // A list of shapes takes a material value on its first body only.
        o.SetFriction(0.25f);
        // The value replaces the friction of 0.5 given in the list. As a factor, the way packed
        // bodies take it, it would give 0.125.
        EXPECT_EQ(o.GetRigidBody(0)->friction(), 0.25f);
        if (c.count > 1) {
            EXPECT_EQ(o.GetRigidBody(1)->friction(), 0.5f);
        }
        o.Cleanup();
    }
}

TEST_F(xHavokPhysicsObjectTest, AnObjectWithoutBodiesAnswersEveryAccessorQuietly) {
    xSphere sphere{};
    xVec3 size{};
    EXPECT_EQ(object_.GetRigidBody(0), nullptr);
    EXPECT_FALSE(object_.GetBoundingSphere(&sphere));
    EXPECT_FALSE(object_.GetBoundingBoxSize(&size));
    // None of these setters may fail without bodies or leave something behind, which is why the
    // transform read below is still the identity and not (1, 2, 3).
    object_.SetTransform(Transform{{}, {1, 2, 3}});
    object_.SetMass(3.0f);
    object_.SetMotionType(MotionType::Keyframed);
    object_.UpdateKeyframedMotion(1.0f / 60, {1, 2, 3}, {});
    const Transform t = object_.GetTransform();
    EXPECT_EQ(t.translation.x, 0.0f);
    EXPECT_EQ(t.rotation.w, 1.0f);
    // A null mesh is refused, and the refusal must leave the object in its empty state.
    EXPECT_FALSE(CreatePacked(object_, nullptr, MotionType::Dynamic));
    EXPECT_EQ(object_.physicsObjectType, xHavokPhysicsObject::NONE);
}

TEST_F(xHavokPhysicsObjectTest, TheBoundingSphereOfASphereIsItsBox) {
    ASSERT_TRUE(Sphere(object_, MotionType::Dynamic, 1.0f));
    // The body is moved off the origin so that the centre has to follow it.
    object_.SetPosition({1, 2, 3});
    xSphere sphere{};
    ASSERT_TRUE(object_.GetBoundingSphere(&sphere));
    EXPECT_NEAR(sphere.center.x, 1.0f, 1e-5f);
    EXPECT_NEAR(sphere.center.z, 3.0f, 1e-5f);
    // The radius is half the diagonal of the bounding box. A box reaching one unit each way from
    // its centre gives sqrt(1 + 1 + 1), so the sphere is larger than the shape inside it.
    EXPECT_NEAR(sphere.r, std::sqrt(3.0f), 1e-4f);
}

TEST_F(xHavokPhysicsObjectTest, KeyframedMotionDrivesOnlyTheKeyframedBodies) {
    ASSERT_TRUE(CreatePacked(object_, Mesh(ThreeBodies()), MotionType::Keyframed, 6.0f, MotionQuality::Keyframed, eKeyFrameObjLayer));
    // The object is in the simulation world while its keyframed bodies are driven, and it is taken
    // out again at the end of the test.
    xHavok_AddToSimWorld(object_.physicsSystem);
    object_.UpdateKeyframedMotion(0.5f, {1, 0, 0}, {});
    // Body 0 has to go from x = 0 to x = 1 in 0.5 seconds, which takes a velocity of 2. No
    // simulation step runs here, so the velocity is checked and not the position.
    EXPECT_NEAR(object_.GetRigidBody(0)->linearVelocity().x, 2.0f, 1e-4f);
    // Body 1 has no anchor flag and is therefore dynamic, so the call leaves it at rest.
    EXPECT_EQ(object_.GetRigidBody(1)->linearVelocity().x, 0.0f);
    xHavok_RemoveFromSimWorld(object_.physicsSystem);
}

TEST_F(xHavokPhysicsObjectTest, ConstraintAttachmentScalesWithTheBodies) {
    Physics::ConstraintData ragdoll;
    ragdoll.kind = Physics::PhysicsConstraintKind::Ragdoll;
    ragdoll.pivotA = {1, 2, 3};
    ragdoll.pivotB = {0, 1, 0};
    // Deliberately not of unit length, so that the cases can tell an axis left alone from one made
    // unit length again.
    ragdoll.axisA = ragdoll.axisB = {1, 1, 0};
    ragdoll.planeAxisA = ragdoll.planeAxisB = {0, 0, 1};
    struct Case {
        const char* what;
        Vec3 scale;
        Vec3 pivotA;
        Vec3 axisA;
    };
    const Case cases[] = {
        {"within 0.001 of unit", {1.0005f, 1, 1}, {1, 2, 3}, {1, 1, 0}},
        {"uniform 2", {2, 2, 2}, {2, 4, 6}, {1, 1, 0}},
        {"2 along x", {2, 1, 1}, {2, 2, 3}, {2 / std::sqrt(5.0f), 1 / std::sqrt(5.0f), 0}},
    };
    for (const Case& c : cases) {
        // The same ragdoll goes into each case, so the scaled data has to come back as a copy. If
        // the input changed, the scales would pile up from case to case.
        const Physics::ConstraintData out = xHavokPhysicsObject::ScaleConstraintBodyAttachSpace(ragdoll, c.scale, c.scale, false);
        EXPECT_NEAR(out.pivotA.x, c.pivotA.x, 1e-5f) << c.what;
        EXPECT_NEAR(out.pivotA.y, c.pivotA.y, 1e-5f) << c.what;
        EXPECT_NEAR(out.pivotA.z, c.pivotA.z, 1e-5f) << c.what;
        // A uniform scale does not change directions, so the axis stays (1, 1, 0). A scale of 2
        // along x alone bends it to (2, 1, 0), which is then divided by its length, sqrt(5).
        EXPECT_NEAR(out.axisA.x, c.axisA.x, 1e-5f) << c.what;
        EXPECT_NEAR(out.axisA.y, c.axisA.y, 1e-5f) << c.what;
        EXPECT_NEAR(out.planeAxisA.z, 1.0f, 1e-5f) << c.what;
    }
    Physics::ConstraintData spring;
    spring.kind = Physics::PhysicsConstraintKind::StiffSpring;
    spring.pivotA = {1, 0, 0};
    spring.springLength = 1.5f;
    const Physics::ConstraintData scaled = xHavokPhysicsObject::ScaleConstraintBodyAttachSpace(spring, {3, 3, 3}, {3, 3, 3}, false);
    EXPECT_EQ(scaled.pivotA.x, 3.0f);
    // The pivot moves with the body's scale, from 1 to 3, but the rest length of the spring stays
    // as given.
    EXPECT_EQ(scaled.springLength, 1.5f);
}

} // namespace
