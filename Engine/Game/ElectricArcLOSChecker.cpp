#include "Engine/Game/ElectricArcLOSChecker.h"

#include "Engine/Game/TriggerPhantom.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsWorldObject.h"

// The physics layer reports hits in no set order: keeping the nearest makes the result its own.
void ElectricArcLOSChecker::addRayHit(const PhysicsKit::RayHit& hit) {
    const PhysicsKit::PhysicsWorldObject* object = hit.collidable ? hit.collidable->owner() : nullptr;
    if (object && object->hasProperty(kPropertyTriggerPhantom)) return;
    if (hit.fraction < minHitFraction) return;
    if (hitIt && !(hit.fraction < hitFraction)) return;
    hitIt = true;
    hitFraction = hit.fraction;
    hitObj = object ? reinterpret_cast<xBase*>(object->userData()) : nullptr;
}
