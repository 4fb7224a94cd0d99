#pragma once
// System 0 of a collision mesh's physics data as entity physics copies it: the packed bodies' records
// (mass, material, placement, association and filter words), their shapes in the kit, and the
// constraints, all in order.

#include "Platform/Physics/PhysicsMath.h"
#include "Source/Engine/Physics/PhysicsData.h"

struct hkRootLevelContainer;
namespace PhysicsKit {
class PhysicsShape;
}
namespace World {
class CollisionMeshBlobEntity;
}

class xHavokPackedSystem {
public:
    /// False when the blob is null or its physics data holds no system.
    static bool Of(const World::CollisionMeshBlobEntity* blob, xHavokPackedSystem& out);
    /// The data's single shape; null when it names none.
    static const PhysicsKit::PhysicsShape* SingleShapeOf(const World::CollisionMeshBlobEntity* blob);

    int BodyCount() const { return static_cast<int>(system_->bodyCount.Get()); }
    const Physics::PhysicsBodyRecord& Body(int i) const;
    const PhysicsKit::PhysicsShape* Shape(int i) const;
    PhysicsKit::Transform BodyTransform(int i) const;
    int ConstraintCount() const { return static_cast<int>(system_->constraintCount.Get()); }
    const Physics::PhysicsConstraintRecord& Constraint(int i) const;

private:
    const hkRootLevelContainer* container_ = nullptr;
    const Physics::PhysicsSystemRecord* system_ = nullptr;
};
