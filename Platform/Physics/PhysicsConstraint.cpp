/*
 * Builds joints between two bodies, or between a body and the fixed world, on top of Bullet
 * constraints. Each create function checks its input first, then makes the wrapper, which takes
 * references on the bodies, and last the Bullet constraint that works on their rigid bodies. Hinge
 * and ragdoll use Bullet's own types; the distance joint is a one-row constraint defined here,
 * whose row is worked out afresh from the current body transforms whenever the solver asks for it.
 */
#include "Platform/Physics/PhysicsConstraint.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsBullet.h"

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>
#include <initializer_list>

namespace PhysicsKit {
namespace {

// One row: the speed at which the pivots part along the line between them is driven to close the
// gap to the rest length.
class DistanceConstraint : public btTypedConstraint {
public:
    DistanceConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pivotInA, const btVector3& pivotInB, btScalar length)
        : btTypedConstraint(POINT2POINT_CONSTRAINT_TYPE, a, b), pivotInA_(pivotInA), pivotInB_(pivotInB), length_(length) {}

    void getInfo1(btConstraintInfo1* info) override {
        info->m_numConstraintRows = 1;
        info->nub = 5;
    }

    void getInfo2(btConstraintInfo2* info) override {
        const btVector3 pa = m_rbA.getCenterOfMassTransform() * pivotInA_;
        const btVector3 pb = m_rbB.getCenterOfMassTransform() * pivotInB_;
        // The gap runs from B's pivot to A's, so a positive speed along n means that the pivots
        // are parting.
        const btVector3 gap = pa - pb;
        const btScalar distance = gap.length();
        // Coinciding pivots give no direction and would divide by zero, so the y axis stands in
        // and a non-zero length can still push them apart.
        const btVector3 n = distance > SIMD_EPSILON ? gap / distance : btVector3(0, 1, 0);
        const btVector3 ra = pa - m_rbA.getCenterOfMassPosition();
        const btVector3 rb = pb - m_rbB.getCenterOfMassPosition();
        // A pivot's speed along n is v.n + w.(r x n), which is why the angular parts are r x n.
        // B's parts are negated to give the relative speed.
        const btVector3 angularA = ra.cross(n);
        const btVector3 angularB = rb.cross(n);
        for (int i = 0; i < 3; ++i) {
            info->m_J1linearAxis[i] = n[i];
            info->m_J1angularAxis[i] = angularA[i];
            info->m_J2linearAxis[i] = -n[i];
            info->m_J2angularAxis[i] = -angularB[i];
        }
        // The target parting speed, negative when the pivots are too far apart. With fps 60, erp
        // 0.2, length 2 and distance 2.5 it is 60 * 0.2 * -0.5 = -6, so they close at 6 units per
        // second.
        info->m_constraintError[0] = info->fps * info->erp * (length_ - distance);
        // Unbounded in both directions, so the row pulls as well as pushes and acts like a rod,
        // not a rope.
        info->m_lowerLimit[0] = -SIMD_INFINITY;
        info->m_upperLimit[0] = SIMD_INFINITY;
    }

    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    btVector3 pivotInA_;
    btVector3 pivotInB_;
    btScalar length_;
};

// Bullet's fixed body sits at the origin unrotated, so with a null B the pivot, axis or frame
// given for B is in world space.
btRigidBody& ConstraintBody(PhysicsBody* body) { return body != nullptr ? *body->bulletBody() : btTypedConstraint::getFixedBody(); }

bool AreFinite(std::initializer_list<Vec3> vectors) {
    for (const Vec3& v : vectors) {
        if (!IsFinite(v)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Body A is dereferenced unchecked, so the create functions must refuse a null one first.
PhysicsConstraint::PhysicsConstraint(PhysicsBody* a, PhysicsBody* b) : bodyA_(a), bodyB_(b) {
    bodyA_->addReference();
    if (bodyB_ != nullptr) {
        bodyB_->addReference();
    }
}

PhysicsConstraint::~PhysicsConstraint() {
    // The world must have let go of the constraint by now, or it would keep a pointer to a deleted
    // one.
    VYRN_ASSERT(world_ == nullptr);
    // Deleted before the references are dropped, because it refers to rigid bodies that may go
    // with the last reference.
    delete constraint_;
    bodyA_->removeReference();
    if (bodyB_ != nullptr) {
        bodyB_->removeReference();
    }
}

PhysicsConstraint* PhysicsConstraint::createDistance(PhysicsBody* a, PhysicsBody* b, const Vec3& pivotInA, const Vec3& pivotInB,
                                                     float length) {
    // A length of 0 is accepted and draws the pivots together.
    if (a == nullptr || !AreFinite({pivotInA, pivotInB}) || !(std::isfinite(length) && length >= 0.0f)) {
        OSReport("physics: distance constraint refused\n");
        return nullptr;
    }
    auto* c = new PhysicsConstraint(a, b);
    c->constraint_ = new DistanceConstraint(ConstraintBody(a), ConstraintBody(b), ToBullet(pivotInA), ToBullet(pivotInB), length);
    return c;
}

PhysicsConstraint* PhysicsConstraint::createHinge(PhysicsBody* a, PhysicsBody* b, const Vec3& pivotInA, const Vec3& pivotInB,
                                                  const Vec3& axisInA, const Vec3& axisInB) {
    // A zero axis has no direction and could not be normalized below.
    if (a == nullptr || !AreFinite({pivotInA, pivotInB, axisInA, axisInB}) || ToBullet(axisInA).length2() == 0.0f ||
        ToBullet(axisInB).length2() == 0.0f) {
        OSReport("physics: hinge constraint refused\n");
        return nullptr;
    }
    auto* c = new PhysicsConstraint(a, b);
    c->constraint_ = new btHingeConstraint(ConstraintBody(a), ConstraintBody(b), ToBullet(pivotInA), ToBullet(pivotInB),
                                           ToBullet(axisInA).normalized(), ToBullet(axisInB).normalized());
    return c;
}

PhysicsConstraint* PhysicsConstraint::createRagdoll(PhysicsBody* a, PhysicsBody* b, const Transform& frameInA,
                                                    const Transform& frameInB, float coneAngle, float twistAngle) {
    if (a == nullptr || !AreFinite({frameInA.translation, frameInB.translation}) || !IsFinite(frameInA.rotation) ||
        !IsFinite(frameInB.rotation) || !(std::isfinite(coneAngle) && coneAngle >= 0.0f) ||
        !(std::isfinite(twistAngle) && twistAngle >= 0.0f)) {
        OSReport("physics: ragdoll constraint refused\n");
        return nullptr;
    }
    auto* c = new PhysicsConstraint(a, b);
    auto* joint = new btConeTwistConstraint(ConstraintBody(a), ConstraintBody(b), ToBullet(frameInA), ToBullet(frameInB));
    // The same angle for both swing spans makes the cone round: 0.5 and 0.3 allow 0.5 radians of
    // swing and 0.3 of twist either way.
    joint->setLimit(coneAngle, coneAngle, twistAngle);
    c->constraint_ = joint;
    return c;
}

} // namespace PhysicsKit
