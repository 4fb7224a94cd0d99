#pragma once
// What a constraint of the physics data says, apart from the bodies it joins: its kind, attachment
// points and axes in each body's space, and its limits. Entity physics scales the attachment space
// of a copy before making the kit constraint from it.

#include "Platform/Physics/PhysicsMath.h"
#include "Source/Engine/Physics/PhysicsData.h"

namespace PhysicsKit {
class PhysicsBody;
class PhysicsConstraint;
} // namespace PhysicsKit

namespace Physics {

/// A stored vector or quaternion as the physics kit takes it.
inline PhysicsKit::Vec3 KitVec3(const BE<float> (&v)[3]) { return {v[0].Get(), v[1].Get(), v[2].Get()}; }
inline PhysicsKit::Quat KitQuat(const BE<float> (&q)[4]) { return {q[0].Get(), q[1].Get(), q[2].Get(), q[3].Get()}; }

/// The rotation of the matrix whose columns are x, y and z (unit when they are orthonormal).
PhysicsKit::Quat QuatFromAxes(const PhysicsKit::Vec3& x, const PhysicsKit::Vec3& y, const PhysicsKit::Vec3& z);

struct ConstraintData {
    PhysicsConstraintKind kind = PhysicsConstraintKind::StiffSpring;
    PhysicsKit::Vec3 pivotA, pivotB;
    PhysicsKit::Vec3 axisA, planeAxisA, axisB, planeAxisB; ///< hinge axis or twist axis, then plane axis
    float springLength = 0.0f;
    float coneMaxAngle = 0.0f;
    float planeMinAngle = 0.0f, planeMaxAngle = 0.0f;
    float twistMinAngle = 0.0f, twistMaxAngle = 0.0f;
    float maxFrictionTorque = 0.0f;
    float tauFactor = 0.0f;
    bool coneStabilised = false;
};

/// The data of a checked constraint record.
ConstraintData ConstraintDataOf(const PhysicsConstraintRecord& record);
/// The kit constraint of the data between a and b (b null: the world); null, with the layer's
/// message, for data it refuses.
PhysicsKit::PhysicsConstraint* CreateConstraint(const ConstraintData& data, PhysicsKit::PhysicsBody* a, PhysicsKit::PhysicsBody* b);

} // namespace Physics
