/*
 * Finds the first physics system in a collision mesh's data and reads its bodies and constraints
 * in place, without copying the records. Of has to succeed before the accessors are used, because
 * they follow two pointers that start out null. Both pointers are borrowed, so the blob's data
 * must outlive the view.
 */
#include "Engine/Core/x/xHavokPackedSystem.h"

#include "Source/Engine/Physics/PhysicsDataContainer.h"
#include "Source/Engine/World/CollisionMeshBlobEntity.h"

bool xHavokPackedSystem::Of(const World::CollisionMeshBlobEntity* blob, xHavokPackedSystem& out) {
    const hkRootLevelContainer* c = blob ? blob->physicsDataContainer : nullptr;
    if (!c || c->desc.systemCount == 0) return false;
    out.container_ = c;
    out.system_ = &c->desc.systems[0];
    return true;
}

const PhysicsKit::PhysicsShape* xHavokPackedSystem::SingleShapeOf(const World::CollisionMeshBlobEntity* blob) {
    const hkRootLevelContainer* c = blob ? blob->physicsDataContainer : nullptr;
    if (!c || c->desc.singleShape == Physics::kNoPhysicsShape) return nullptr;
    return c->shapes[static_cast<int>(c->desc.singleShape)];
}

// i counts from the system's first body and must be below BodyCount(): with firstBody at 4,
// Body(2) is the container's record 6.
const Physics::PhysicsBodyRecord& xHavokPackedSystem::Body(int i) const { return container_->desc.bodies[system_->firstBody.Get() + static_cast<uint32_t>(i)]; }

const PhysicsKit::PhysicsShape* xHavokPackedSystem::Shape(int i) const { return container_->shapes[static_cast<int>(Body(i).shape.Get())]; }

PhysicsKit::Transform xHavokPackedSystem::BodyTransform(int i) const {
    const Physics::PhysicsBodyRecord& b = Body(i);
    return {{b.rotation[0].Get(), b.rotation[1].Get(), b.rotation[2].Get(), b.rotation[3].Get()},
            {b.position[0].Get(), b.position[1].Get(), b.position[2].Get()}};
}

const Physics::PhysicsConstraintRecord& xHavokPackedSystem::Constraint(int i) const {
    return container_->desc.constraints[system_->firstConstraint.Get() + static_cast<uint32_t>(i)];
}
