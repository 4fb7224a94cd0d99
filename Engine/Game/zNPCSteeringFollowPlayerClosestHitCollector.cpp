/*
 * Filters the points a physics query reports. Each side of a point is traced from its collidable
 * to its world object and on to the game object in the user data; a point that involves an ignored
 * object is dropped before it can narrow the search.
 */
#include "Engine/Game/zNPCSteeringFollowPlayerClosestHitCollector.h"

#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsWorldObject.h"

namespace {
const xBase* FollowHitOwner(const PhysicsKit::PhysicsCollidable* collidable) {
    const PhysicsKit::PhysicsWorldObject* object = collidable ? collidable->owner() : nullptr;
    return object ? reinterpret_cast<const xBase*>(object->userData()) : nullptr;
}
} // namespace

void zNPCSteeringFollowPlayerClosestHitCollector::addCdPoint(const PhysicsKit::CdPoint& point) {
    const xBase* a = FollowHitOwner(point.collidableA);
    const xBase* b = FollowHitOwner(point.collidableB);
    if (!a && !b) return;
    // The query's own cylinder has no owner; only real objects are compared.
    const auto ignored = [this](const xBase* o) { return o && (o == ignoreStart || o == ignoreBase); };
    if (ignored(a) || ignored(b)) return;
    hit = point;
    hasHit = true;
    // Lowers the limit for further points, so that only a nearer one replaces this hit.
    earlyOutDistance = point.distance;
}
