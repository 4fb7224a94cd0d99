/*
 * Filters a ray's hits down to the nearest usable one, whatever order they arrive in.
 */
#include "Engine/Game/zJoryRopeCastCollector.h"

#include "Engine/Core/x/xBase.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsWorldObject.h"

namespace {

constexpr uint32_t kRopeCastTypeNPC = 0x30;
constexpr uint32_t kRopeCastTypePlayer = 0x48;

} // namespace

void zJoryRopeCastCollector::addRayHit(const PhysicsKit::RayHit& hit) {
    if (hasHit && !(hit.fraction < fraction)) return;
    const PhysicsKit::PhysicsWorldObject* owner = hit.collidable ? hit.collidable->owner() : nullptr;
    const auto* object = owner ? reinterpret_cast<const xBase*>(owner->userData()) : nullptr;
    // Returning before anything is stored lets the ray pass through characters: their hits neither
    // count nor shorten the search through earlyOutFraction.
    if (!object || xBaseIsA(object, kRopeCastTypeNPC) || xBaseIsA(object, kRopeCastTypePlayer)) return;
    hasHit = true;
    fraction = hit.fraction;
    earlyOutFraction = hit.fraction;
}
