/*
 * Exercises a probe object that owns one physics body with a primitive shape. Create makes the
 * body at unit size, the setters move and resize it, and Delete drops it and clears the pointer so
 * that the same probe can be created again as another shape. The bodies are checked directly
 * through pRigidBody.
 */
#include "Engine/Core/x/HavokPrimObj.h"

#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsTestSupport.h"

using namespace PhysicsKit;

namespace {

using HavokPrimObjTest = PhysicsTest;

TEST_F(HavokPrimObjTest, ProbesAreUnitPrimitivesThatMoveAndResize) {
    HavokPrimObj probe;
    probe.Create(ShapeType::Cylinder);
    ASSERT_NE(probe.pRigidBody, nullptr);
    EXPECT_EQ(probe.pRigidBody->shape()->radius(), 1.0f);
    EXPECT_EQ(probe.pRigidBody->shape()->vertexA().y, 1.0f);
    // A new probe belongs to no physics world.
    EXPECT_EQ(probe.pRigidBody->world(), nullptr);
    EXPECT_FALSE(probe.pRigidBody->hasProperty(1));
    // The end points are relative to the body: vertexB keeps z = 2 although the body itself moves
    // to z = 3.
    probe.SetCylinder(xVec4{1, 2, 3, 0}, xVec4{0, 0, -2, 0}, xVec4{0, 0, 2, 0}, 0.5f);
    EXPECT_EQ(probe.pRigidBody->shape()->radius(), 0.5f);
    EXPECT_EQ(probe.pRigidBody->shape()->vertexB().z, 2.0f);
    EXPECT_EQ(probe.pRigidBody->position().z, 3.0f);
    probe.Delete();
    EXPECT_EQ(probe.pRigidBody, nullptr);

    probe.Create(ShapeType::Box);
    EXPECT_EQ(probe.pRigidBody->shape()->halfExtents().x, 1.0f);
    probe.SetBox(xVec4{5, 0, 0, 0}, xVec4{0.5f, 2, 3, 0});
    EXPECT_EQ(probe.pRigidBody->shape()->halfExtents().z, 3.0f);
    EXPECT_EQ(probe.pRigidBody->position().x, 5.0f);
    probe.Delete();

    probe.Create(ShapeType::Sphere);
    probe.SetSphere(xVec4{0, 7, 0, 0}, 0.25f);
    EXPECT_EQ(probe.pRigidBody->shape()->radius(), 0.25f);
    EXPECT_EQ(probe.pRigidBody->position().y, 7.0f);
    probe.SetSphere(xVec4{0, 8, 0, 0}, -1.0f); // refused with a message, the size stays
    EXPECT_EQ(probe.pRigidBody->shape()->radius(), 0.25f);
    probe.Delete();
}

TEST_F(HavokPrimObjTest, AnotherShapeTypeLeavesTheBodyUntouched) {
    HavokPrimObj probe;
    probe.Create(ShapeType::Capsule);
    PhysicsBody* capsule = probe.pRigidBody;
    ASSERT_NE(capsule, nullptr);
    // A triangle mesh is not a probe shape, so this call must neither replace nor free the capsule
    // already there.
    probe.Create(ShapeType::TriangleMesh);
    EXPECT_EQ(probe.pRigidBody, capsule);
    probe.Delete();
    probe.SetSphere(xVec4{}, 1.0f); // no body: nothing happens
}

} // namespace
