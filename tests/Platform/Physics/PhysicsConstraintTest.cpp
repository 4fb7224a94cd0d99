/*
 * Hangs dynamic bodies from a fixed one and steps the world for a second to see that each
 * constraint holds its pivots while gravity moves the bodies. Pivots are given in each body's own
 * space and chosen to agree at the start, so no constraint begins by pulling its bodies into
 * place. One test adds bodies and constraint as a system, the other adds them one by one.
 */
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsConstraint.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsSystem.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "PhysicsTestSupport.h"

#include <cmath>

using namespace PhysicsKit;

class PhysicsConstraintTest : public PhysicsTest {
protected:
    // The caller owns the reference that comes back. Fixed bodies get mass properties too, which
    // spares a separate path.
    static PhysicsBody* Ball(PhysicsShape* shape, const Vec3& at, MotionType type) {
        BodyInfo info;
        info.shape = shape;
        info.position = at;
        info.motionType = type;
        SetShapeVolumeMassProperties(info, shape, 1.0f);
        return PhysicsBody::create(info);
    }
    static float Distance(const Vec3& a, const Vec3& b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }
};

TEST_F(PhysicsConstraintTest, ADistanceConstraintHoldsAPendulumAtItsLength) {
    Held<PhysicsWorld> world(PhysicsWorld::create(WorldInfo{}));
    Held<PhysicsShape> ball(PhysicsShape::createSphere(0.2f));
    Held<PhysicsBody> anchor(Ball(ball, Vec3{0, 10, 0}, MotionType::Fixed));
    Held<PhysicsBody> bob(Ball(ball, Vec3{2, 10, 0}, MotionType::Dynamic));
    // Both pivots are the bodies' centres, which start 2 apart: the rope is level and already
    // taut.
    Held<PhysicsConstraint> rope(PhysicsConstraint::createDistance(anchor, bob, Vec3{}, Vec3{}, 2.0f));
    Held<PhysicsSystem> pendulum(PhysicsSystem::create());
    pendulum->addBody(anchor);
    pendulum->addBody(bob);
    pendulum->addConstraint(rope);
    world->addSystem(pendulum);
    EXPECT_EQ(world->constraintCount(), 1);
    for (int i = 0; i < 60; ++i) {
        world->step(1.0f / 60.0f);
    }
    EXPECT_LT(bob->position().y, 9.0f); // it swung down
    EXPECT_NEAR(Distance(bob->position(), anchor->position()), 2.0f, 0.05f);
    // Taking a body out takes its constraints with it.
    world->removeBody(bob);
    EXPECT_EQ(world->constraintCount(), 0);
    // The system is taken out although one of its bodies has already left the world; the anchor
    // must go with it.
    world->removeSystem(pendulum);
    EXPECT_EQ(world->bodyCount(), 0);
}

TEST_F(PhysicsConstraintTest, AHingeAndARagdollJointKeepTheirPivotsTogether) {
    Held<PhysicsWorld> world(PhysicsWorld::create(WorldInfo{}));
    Held<PhysicsShape> box(PhysicsShape::createBox(Vec3{0.5f, 0.1f, 0.5f}));
    Held<PhysicsBody> frame(Ball(box, Vec3{0, 5, 0}, MotionType::Fixed));
    Held<PhysicsBody> door(Ball(box, Vec3{1, 5, 0}, MotionType::Dynamic));
    Held<PhysicsBody> limb(Ball(box, Vec3{0, 3, 0}, MotionType::Dynamic));
    // Both pivots fall on (0.5, 5, 0) in the world: 0 + 0.5 from the frame and 1 - 0.5 from the
    // door. The ragdoll joint's meet at (0, 4, 0) in the same way.
    Held<PhysicsConstraint> hinge(
        PhysicsConstraint::createHinge(frame, door, Vec3{0.5f, 0, 0}, Vec3{-0.5f, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 0, 1}));
    Held<PhysicsConstraint> joint(PhysicsConstraint::createRagdoll(frame, limb, Transform{Quat{}, Vec3{0, -1, 0}},
                                                                   Transform{Quat{}, Vec3{0, 1, 0}}, 0.5f, 0.2f));
    ASSERT_NE(hinge.get(), nullptr);
    ASSERT_NE(joint.get(), nullptr);
    world->addBody(frame);
    world->addBody(door);
    world->addBody(limb);
    world->addConstraint(hinge);
    world->addConstraint(joint);
    // The door may be on its way up again when the second ends, so the lowest point is tracked.
    // Its centre is 0.5 from the hinge and cannot get below about 4.5.
    float lowest = door->position().y;
    for (int i = 0; i < 60; ++i) {
        world->step(1.0f / 60.0f);
        lowest = std::fmin(lowest, door->position().y);
    }
    EXPECT_LT(lowest, 4.6f); // the door swings down about the hinge
    EXPECT_NEAR(Distance(door->position(), Vec3{0.5f, 5, 0}), 0.5f, 0.05f);
    // The hinge turns about z, so the door has to stay in the xy plane.
    EXPECT_NEAR(door->position().z, 0.0f, 0.01f);
    EXPECT_NEAR(Distance(limb->position(), Vec3{0, 4, 0}), 1.0f, 0.05f);
    EXPECT_EQ(PhysicsConstraint::createDistance(nullptr, door, Vec3{}, Vec3{}, 1.0f), nullptr);
    EXPECT_EQ(PhysicsConstraint::createDistance(frame, door, Vec3{}, Vec3{}, -1.0f), nullptr);
}
