#pragma once
// What a collision mesh blob's physics data becomes in the physics kit: its shapes, and its systems
// of bodies and constraints, built once per blob. The containers are kept in a side table keyed by
// the blob's address (the blob itself never holds a pointer to one); the blob's entity releases its
// container when it goes, and the kit's shut-down releases any left.

#include "Platform/Physics/PhysicsArray.h"
#include "Source/Engine/Physics/PhysicsData.h"

namespace PhysicsKit {
class PhysicsShape;
class PhysicsSystem;
} // namespace PhysicsKit

struct hkRootLevelContainer {
    const void* blob; ///< the key: the blob whose data this is
    hkRootLevelContainer* next;
    PhysicsKit::PhysicsArray<PhysicsKit::PhysicsShape*> shapes;
    PhysicsKit::PhysicsArray<PhysicsKit::PhysicsSystem*> systems;
    /// The checked records the shapes and systems were built from (they live in the blob): entity
    /// physics copies a system from them, body by body, in order.
    Physics::PhysicsDataDesc desc;
};

namespace Physics {

/// The container of the blob's checked data, built on the first call and found on later ones; the
/// bodies take the blob's collision layer. Null, with a message, when a shape, body or constraint of
/// the data cannot be made in the kit (nothing of it is kept).
const hkRootLevelContainer* LoadPhysicsContainer(const void* blob, const PhysicsDataDesc& desc, int layer);
/// The blob's container if it has been built.
const hkRootLevelContainer* FindPhysicsContainer(const void* blob);
/// Takes the container's systems out of their world and releases the container; null does nothing.
void ReleasePhysicsContainer(const hkRootLevelContainer* container);
/// Releases every container (the kit's shut-down).
void ReleaseAllPhysicsContainers();

} // namespace Physics
