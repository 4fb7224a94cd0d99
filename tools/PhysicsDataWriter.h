#pragma once
// The writer of the physics data of a collision mesh blob (Source/Engine/Physics/PhysicsData.h, which
// documents the format and reads it back), from a description held in plain values.

#include "Source/Engine/Physics/PhysicsData.h"

#include <array>
#include <cstdint>
#include <vector>

namespace PhysicsTool {

using Vec3 = std::array<float, 3>;
using Quaternion = std::array<float, 4>; ///< x, y, z, w

struct Triangle {
    std::array<uint32_t, 3> vertex{};
    uint32_t shapeKey = 0;
    uint32_t material = 0;
};

/// One shape; the fields a kind does not use stay as they are and are written as they are.
struct Shape {
    Physics::PhysicsShapeKind kind = Physics::PhysicsShapeKind::Sphere;
    float radius = 0;
    Vec3 a{}, b{};
    Quaternion rotation{0, 0, 0, 1};
    uint32_t child = 0;
    std::vector<Vec3> vertices;
    std::vector<uint32_t> children;
    std::vector<Triangle> triangles;
};

struct Body {
    uint32_t shape = 0;
    Physics::PhysicsMotion motion = Physics::PhysicsMotion::Dynamic;
    float mass = 0, friction = 0.5f, restitution = 0, linearDamping = 0, angularDamping = 0.05f;
    Quaternion rotation{0, 0, 0, 1};
    Vec3 position{};
    uint32_t userData = 0;
    uint32_t collisionFilterInfo = 0;
};

struct Constraint {
    Physics::PhysicsConstraintKind kind = Physics::PhysicsConstraintKind::StiffSpring;
    uint32_t bodyA = 0;
    int32_t bodyB = Physics::kPhysicsWorldBody;
    Vec3 pivotA{}, pivotB{}, axisA{}, planeAxisA{}, axisB{}, planeAxisB{};
    float springLength = 0, coneMaxAngle = 0, planeMinAngle = 0, planeMaxAngle = 0, twistMinAngle = 0, twistMaxAngle = 0;
    float maxFrictionTorque = 0, tauFactor = 0;
    uint32_t flags = 0;
};

/// A physics system: its bodies and the constraints between them (body indices count in the system).
struct System {
    std::vector<Body> bodies;
    std::vector<Constraint> constraints;
};

struct PhysicsDescription {
    uint32_t layer = 0; ///< the collision layer word of the blob's physics header
    uint32_t singleShape = Physics::kNoPhysicsShape;
    std::vector<Shape> shapes;
    std::vector<System> systems;
};

/// The physics data of a description, as the format lays it out.
std::vector<unsigned char> WritePhysicsData(const PhysicsDescription& d);
/// The head of a collision mesh blob: the 16-byte physics header ('HAVK', the data's size, the
/// layer, 0) followed by the physics data.
std::vector<unsigned char> WritePhysicsBlobHead(const PhysicsDescription& d);

} // namespace PhysicsTool
