#pragma once
// A primitive probe: a body with a unit sphere, cylinder, capsule or box that decals, particles and
// rain move and resize to test the level geometry around them. It is never added to the world.

#include "Engine/Core/x/xVec3.h"

#include "Platform/Physics/PhysicsShape.h"

namespace PhysicsKit {
class PhysicsBody;
}

struct HavokPrimObj {
    /// Builds the probe body of a sphere, cylinder, box or capsule; any other type builds nothing
    /// and leaves pRigidBody as it was.
    void Create(PhysicsKit::ShapeType type);
    /// Releases the body.
    void Delete();
    /// Each resizes the probe's shape, then moves the body to pos (nothing without a body); a size the physics layer refuses
    /// (with a message) leaves the shape as it was.
    void SetSphere(const xVec4& pos, float radius);
    void SetBox(const xVec4& pos, const xVec4& halfExtents);
    void SetCylinder(const xVec4& pos, const xVec4& vertexA, const xVec4& vertexB, float radius);

    PhysicsKit::PhysicsBody* pRigidBody = nullptr;
};
