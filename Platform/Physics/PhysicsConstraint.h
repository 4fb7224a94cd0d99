#pragma once
// Constraints between two bodies (or between a body and the fixed world when the second body is
// null). A constraint holds references on its bodies. Removing a body from its world removes the
// constraints that use it.

#include "Platform/Physics/PhysicsMath.h"
#include "Platform/Physics/PhysicsReferenced.h"

class btTypedConstraint;

namespace PhysicsKit {

class PhysicsBody;
class PhysicsWorld;

class PhysicsConstraint : public PhysicsReferenced {
public:
    /// Keeps the two pivots (each in its body's frame) `length` apart. Null (with a message) without
    /// body A or for values that are not numbers or a negative length.
    static PhysicsConstraint* createDistance(PhysicsBody* a, PhysicsBody* b, const Vec3& pivotInA, const Vec3& pivotInB,
                                             float length);
    /// Joins the bodies at the pivots and lets them turn only about the axes (each in its body's frame).
    static PhysicsConstraint* createHinge(PhysicsBody* a, PhysicsBody* b, const Vec3& pivotInA, const Vec3& pivotInB,
                                          const Vec3& axisInA, const Vec3& axisInB);
    /// A ragdoll joint: the frames' x axes are the twist axes; the twist axis of B may swing inside a
    /// cone of `coneAngle` (radians) and B may twist up to `twistAngle` either way.
    static PhysicsConstraint* createRagdoll(PhysicsBody* a, PhysicsBody* b, const Transform& frameInA, const Transform& frameInB,
                                            float coneAngle, float twistAngle);

    PhysicsBody* bodyA() const { return bodyA_; }
    PhysicsBody* bodyB() const { return bodyB_; }
    PhysicsWorld* world() const { return world_; }
    btTypedConstraint* bulletConstraint() const { return constraint_; }

private:
    friend class PhysicsWorld;
    PhysicsConstraint(PhysicsBody* a, PhysicsBody* b);
    ~PhysicsConstraint() override;

    PhysicsBody* bodyA_;
    PhysicsBody* bodyB_;
    btTypedConstraint* constraint_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

} // namespace PhysicsKit
