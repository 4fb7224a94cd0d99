/*
 * Turns a stored constraint record into plain numbers, and those into a constraint of the physics
 * kit. ConstraintDataOf decodes the record's fields into a copy the caller may change, and
 * CreateConstraint picks the kit's factory by kind. A ragdoll needs a full frame on each body,
 * which Frame builds from two axes with the help of QuatFromAxes.
 */
#include "Source/Engine/Physics/ConstraintData.h"

#include "Platform/Physics/PhysicsConstraint.h"
#include "Platform/Physics/Vec3.h"

#include <cmath>

namespace Physics {

namespace {

using PhysicsKit::Quat;
using PhysicsKit::Transform;
using PhysicsKit::Vec3;

Vec3 NormalisedOrX(Vec3 v) {
    const float l = std::sqrt(LengthSquared(v));
    // A vector of length 0 has no direction and dividing by its length would give NaN, so the x
    // axis stands in.
    return l > 0.0f ? Vec3{v.x / l, v.y / l, v.z / l} : Vec3{1.0f, 0.0f, 0.0f};
}

// The frame whose x axis is the twist axis and whose y axis is the plane axis made square to it.
Transform Frame(const Vec3& pivot, const Vec3& twist, const Vec3& plane) {
    const Vec3 x = NormalisedOrX(twist);
    // Takes away the part of `plane` that lies along x: with x = (1, 0, 0) and plane = (1, 1, 0)
    // the dot product is 1 and y becomes (0, 1, 0).
    const Vec3 y = NormalisedOrX(plane - x * Dot(plane, x));
    return {QuatFromAxes(x, y, Cross(x, y)), pivot};
}

} // namespace

Quat QuatFromAxes(const Vec3& x, const Vec3& y, const Vec3& z) {
    const float m00 = x.x, m11 = y.y, m22 = z.z;
    Quat q;
    const float trace = m00 + m11 + m22;
    // Here s is four times w, well away from 0. A quarter turn about z has trace 1 and s = 2.83,
    // which gives z and w of 0.707.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        // With a trace of 0 or less w may be near 0, so the largest diagonal term picks the
        // component to divide by. A half turn about x has trace -1 and s = 4, which gives (1, 0,
        // 0, 0).
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
    }
    return q;
}

ConstraintData ConstraintDataOf(const PhysicsConstraintRecord& c) {
    ConstraintData d;
    d.kind = static_cast<PhysicsConstraintKind>(c.kind.Get());
    d.pivotA = KitVec3(c.pivotA);
    d.pivotB = KitVec3(c.pivotB);
    d.axisA = KitVec3(c.axisA);
    d.planeAxisA = KitVec3(c.planeAxisA);
    d.axisB = KitVec3(c.axisB);
    d.planeAxisB = KitVec3(c.planeAxisB);
    d.springLength = c.springLength.Get();
    d.coneMaxAngle = c.coneMaxAngle.Get();
    d.planeMinAngle = c.planeMinAngle.Get();
    d.planeMaxAngle = c.planeMaxAngle.Get();
    d.twistMinAngle = c.twistMinAngle.Get();
    d.twistMaxAngle = c.twistMaxAngle.Get();
    d.maxFrictionTorque = c.maxFrictionTorque.Get();
    d.tauFactor = c.tauFactor.Get();
    d.coneStabilised = (c.flags.Get() & kConeLimitStabilised) != 0;
    return d;
}

PhysicsKit::PhysicsConstraint* CreateConstraint(const ConstraintData& d, PhysicsKit::PhysicsBody* a, PhysicsKit::PhysicsBody* b) {
    switch (d.kind) {
    case PhysicsConstraintKind::Hinge: return PhysicsKit::PhysicsConstraint::createHinge(a, b, d.pivotA, d.pivotB, d.axisA, d.axisB);
    case PhysicsConstraintKind::StiffSpring: return PhysicsKit::PhysicsConstraint::createDistance(a, b, d.pivotA, d.pivotB, d.springLength);
    case PhysicsConstraintKind::Ragdoll: {
        // createRagdoll takes a single twist angle, so the larger magnitude is passed: limits of
        // -0.2 and 0.5 give 0.5.
        const float twist = std::fmax(std::fabs(d.twistMinAngle), std::fabs(d.twistMaxAngle));
        return PhysicsKit::PhysicsConstraint::createRagdoll(a, b, Frame(d.pivotA, d.axisA, d.planeAxisA), Frame(d.pivotB, d.axisB, d.planeAxisB),
                                                            d.coneMaxAngle, twist);
    }
    }
    return nullptr;
}

} // namespace Physics
