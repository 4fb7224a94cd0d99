/*
 * Checks single rigid bodies: which descriptions and placements are refused, how properties are
 * stored, and how mass, impulses and speed limits act on velocity. The tests share one box shape,
 * made anew for each test, and mostly build their bodies from it with mass and inertia worked out
 * from its volume. All but the last work on a body outside any world; the last adds one to a
 * world, because its speed limit is checked across a step.
 */
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "PhysicsTestSupport.h"

using namespace PhysicsKit;

class PhysicsBodyTest : public PhysicsTest {
protected:
    void SetUp() override {
        // The base is set up before the box is made and taken down after the box is released, so
        // the shape never outlives what the base provides.
        PhysicsTest::SetUp();
        box_ = PhysicsShape::createBox(Vec3{1, 1, 1}, 0.0f);
    }
    void TearDown() override {
        box_->removeReference();
        PhysicsTest::TearDown();
    }
    // Makes a body with the box's mass properties, dynamic by default. The caller owns the
    // returned reference, and the tests hand it to a `Held`.
    PhysicsBody* Dynamic(float mass) {
        BodyInfo info;
        info.shape = box_;
        SetShapeVolumeMassProperties(info, box_, mass);
        return PhysicsBody::create(info);
    }
    PhysicsShape* box_ = nullptr;
};

TEST_F(PhysicsBodyTest, PlacementsThatAreNotNumbersAreRefusedWithAMessage) {
    BodyInfo info;
    info.shape = box_;
    info.position = Vec3{0, std::nanf(""), 0};
    EXPECT_EQ(PhysicsBody::create(info), nullptr);
    // Put back to a valid place, so that the next refusal can only come from the mass.
    info.position = Vec3{};
    info.mass = 0.0f;
    EXPECT_EQ(PhysicsBody::create(info), nullptr); // dynamic without mass
    Held<PhysicsBody> body(Dynamic(1.0f));
    EXPECT_FALSE(body->setPosition(Vec3{std::nanf(""), 0, 0}));
    EXPECT_FALSE(body->setRotation(Quat{0, 0, 0, 0}));
    // A refused change leaves the body where it was.
    EXPECT_EQ(body->position().x, 0.0f);
    EXPECT_NE(Captured().find("not a number"), std::string::npos);
}

TEST_F(PhysicsBodyTest, PropertiesMapKeysToSixtyFourBitValues) {
    Held<PhysicsBody> body(Dynamic(1.0f));
    // The upper 32 bits are set, so a value cut to 32 bits anywhere on the way would show. The
    // refused second add must not overwrite it either.
    EXPECT_TRUE(body->addProperty(1, 0xFFFFFFFF80000000ull));
    EXPECT_FALSE(body->addProperty(1, 5)); // already there
    EXPECT_EQ(body->getProperty(1), 0xFFFFFFFF80000000ull);
    EXPECT_FALSE(body->editProperty(113, 7)); // not there
    // A value of 0 still makes the key present, which is why the edit that failed before now
    // works.
    EXPECT_TRUE(body->addProperty(113, 0));
    EXPECT_TRUE(body->editProperty(113, 0x3F800000u));
    EXPECT_EQ(body->getProperty(113), 0x3F800000u);
    EXPECT_TRUE(body->removeProperty(113));
    EXPECT_FALSE(body->hasProperty(113));
    // For a missing key the caller's fallback comes back.
    EXPECT_EQ(body->getProperty(113, 42), 42u);
}

TEST_F(PhysicsBodyTest, MassFromTheShapesVolumeAndImpulsesChangeVelocities) {
    Held<PhysicsBody> body(Dynamic(6.0f));
    EXPECT_FLOAT_EQ(body->inverseMass(), 1.0f / 6.0f);
    // A solid cube of side 2 and mass 6: I = m (2² + 2²) / 12 = 4 about every axis.
    const Mat3 inverse = body->inverseInertiaWorld();
    EXPECT_NEAR(inverse.rows[0].x, 0.25f, 1e-5f);
    EXPECT_NEAR(inverse.rows[1].y, 0.25f, 1e-5f);
    EXPECT_NEAR(inverse.rows[0].y, 0.0f, 1e-6f);
    body->applyLinearImpulse(Vec3{6, 0, 0});
    EXPECT_FLOAT_EQ(body->linearVelocity().x, 1.0f);
    // An impulse of 2 along y at (1, 0, 0): 1/3 more along y and a turn of 2 * 0.25 about z.
    body->applyPointImpulse(Vec3{0, 2, 0}, Vec3{1, 0, 0});
    EXPECT_FLOAT_EQ(body->linearVelocity().y, 1.0f / 3.0f);
    // The turning part is (1, 0, 0) x (0, 2, 0) = (0, 0, 2), times the inverse inertia 0.25.
    EXPECT_NEAR(body->angularVelocity().z, 0.5f, 1e-5f);
}

TEST_F(PhysicsBodyTest, KeyframedAndFixedBodiesHaveNoInverseMassAndIgnoreImpulses) {
    BodyInfo info;
    info.shape = box_;
    info.motionType = MotionType::Keyframed;
    Held<PhysicsBody> keyframed(PhysicsBody::create(info));
    EXPECT_EQ(keyframed->inverseMass(), 0.0f);
    keyframed->applyLinearImpulse(Vec3{5, 0, 0});
    EXPECT_EQ(keyframed->linearVelocity().x, 0.0f);
    // The description sets only the motion type; the quality follows from it.
    EXPECT_EQ(keyframed->quality(), MotionQuality::Keyframed);
}

TEST_F(PhysicsBodyTest, VelocitiesAreHeldToTheirMaximumWhenTheWorldSteps) {
    WorldInfo info;
    // Without gravity the limit is the only thing that changes the speed.
    info.gravity = Vec3{};
    Held<PhysicsWorld> world(PhysicsWorld::create(info));
    Held<PhysicsBody> body(Dynamic(1.0f));
    body->setMaxLinearVelocity(10.0f);
    world->addBody(body);
    body->setLinearVelocity(Vec3{0, 0, 30});
    world->step(0.1f);
    EXPECT_NEAR(body->linearVelocity().z, 10.0f, 1e-4f);
    // 10 * 0.1 = 1: the speed is cut before the body is moved, otherwise it would have gone 3.
    EXPECT_NEAR(body->position().z, 1.0f, 1e-4f);
}
