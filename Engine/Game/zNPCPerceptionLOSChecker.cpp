/*
 * Filters the hits of a sight ray; one with no collidable or owning object still blocks, since
 * nothing marks it as ignorable.
 */
#include "Engine/Game/zNPCPerceptionLOSChecker.h"

#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCPerception.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsWorldObject.h"

void zNPCPerceptionLOSChecker::addRayHit(const PhysicsKit::RayHit& hit) {
    const PhysicsKit::PhysicsWorldObject* object = hit.collidable ? hit.collidable->owner() : nullptr;
    if (object && object->hasProperty(zNPCPerception::kSeeThroughProperty)) return;
    const xBase* owner = object ? reinterpret_cast<const xBase*>(object->userData()) : nullptr;
    if (owner && (owner == static_cast<const xBase*>(ignoreStart) || owner == static_cast<const xBase*>(ignoreEnd))) return;
    hitIt = true;
    // A fraction of zero leaves no room for a further hit, so the cast can stop.
    earlyOutFraction = 0.0f;
}
