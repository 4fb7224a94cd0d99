/*
 * Reduces a ray's hits to one verdict, following each hit from its collidable to the game object
 * in the owner's user data; once set, blocked stays set whatever follows.
 */
#include "Engine/Game/zLensFlareRayChecker.h"

#include "Engine/Core/x/xEnt.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsWorldObject.h"

void zLensFlareRayChecker::addRayHit(const PhysicsKit::RayHit& hit) {
    const PhysicsKit::PhysicsWorldObject* owner = hit.collidable ? hit.collidable->owner() : nullptr;
    const auto* object = owner ? reinterpret_cast<const xBase*>(owner->userData()) : nullptr;
    if (!object || !(object->baseFlags & kBaseIsEntity)) return;
    if (static_cast<const xEnt*>(object)->IsVisible()) blocked = true;
}
