/*
 * Turns the game's four-float vectors into the physics kit's types, runs one query on the current
 * world and carries the result back. Ray queries pass through CastClipped, which shortens the ray
 * to the world's box and fills a collector; a hit fraction then belongs to the shortened ray, so
 * positions are rebuilt from the clipped end. Sweeps and closest-point queries skip the clipping.
 * The world is looked up anew by each query, and without one nothing is cast. The two stop filters
 * gather the hits, sort them and return the first that passes their tests.
 */
#include "Engine/Core/x/xHavokQuery.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokVec.h"

#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCollidable.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/PhysicsWorldObject.h"

#include <cmath>

using PhysicsKit::PhysicsWorld;
using PhysicsKit::PhysicsWorldObject;

namespace {

// How far along the way to the box's face a clipped ray still reaches.
constexpr float kRayKeep = 0.99f;
// The stop filter's sweep probe: a small sharp-edged cube.
constexpr float kProbeHalfExtent = 0.2f;

// Works on x, y and z only; w does not enter the length.
float DistanceBetween(const xVec4& a, const xVec4& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Compares addresses only. With a count of 0 the list is not read, so it may then be null. A null
// owner matches only a null entry.
bool IsIgnored(const PhysicsWorldObject* owner, const PhysicsWorldObject* const* ignore, int count) {
    for (int i = 0; i < count; ++i) {
        if (ignore[i] == owner) {
            return true;
        }
    }
    return false;
}

// Resets the owner alone: position and distance keep the caller's old values, so the result has to
// be tested before they are read.
bool Miss(PhysicsWorldObject** outputOwner) {
    if (outputOwner != nullptr) {
        *outputOwner = nullptr;
    }
    return false;
}

// Casts the clipped ray; false when there is no world or nothing the ray could reach.
bool CastClipped(const xVec4& from, const xVec4& to, uint32_t filterInfo, const PhysicsKit::PhysicsFilter* filter,
                 PhysicsKit::RayHitCollector& collector, xVec4& clippedEnd) {
    const PhysicsWorld* world = xHavok_GetWorld();
    if (world == nullptr || !xHavok_ClipRayEnd(*world, from, to, clippedEnd)) {
        return false;
    }
    PhysicsKit::RayInput input;
    input.from = xHavok_ToKit(from);
    input.to = xHavok_ToKit(clippedEnd);
    input.filterInfo = filterInfo;
    input.filter = filter;
    world->castRay(input, collector);
    // True says only that the ray was cast; whether it hit anything has to be read from the
    // collector.
    return true;
}

} // namespace

bool xHavok_ClipRayEnd(const PhysicsWorld& world, const xVec4& from, const xVec4& to, xVec4& clippedEnd) {
    const PhysicsKit::Vec3 lo = world.info().boxMin, hi = world.info().boxMax;
    const PhysicsKit::Vec3 start = xHavok_ToKit(from), end = xHavok_ToKit(to);
    // A ray that leaves the box only behind its start has nothing to reach (an end inside the box
    // always leaves it ahead).
    if (PhysicsKit::RayBoxExitParameter(start, end, lo, hi) <= 0.0f) {
        return false;
    }
    // The caller's w is carried over. For a box reaching x = 100, a ray from x = 0 to x = 200
    // leaves it at parameter 0.5, so the end moves to 0.99 * 0.5 = 0.495 of the ray, which is x =
    // 99.
    clippedEnd = xHavok_FromKit(PhysicsKit::ClipRayEndToBox(start, end, lo, hi, kRayKeep), to.w);
    return true;
}

bool xHavok_TestRayInSimWorld(const xVec4& from, const xVec4& to, xVec4& pos, float& toHitDistance, PhysicsWorldObject** outputOwner,
                              unsigned int collFilter) {
    PhysicsKit::ClosestRayHitCollector closest;
    xVec4 end;
    // The hit may be read only after both tests: a refused ray never reaches the collector, and a
    // cast ray can still meet nothing.
    if (!CastClipped(from, to, collFilter, nullptr, closest, end) || !closest.hasHit()) {
        return Miss(outputOwner);
    }
    const float f = closest.hit().fraction;
    if (outputOwner != nullptr) {
        *outputOwner = xHavok_OwnerOf(closest.hit().collidable);
    }
    toHitDistance = f;
    // The fraction must be applied to the clipped end. With from at x = 0, to at x = 200 and the
    // end clipped to x = 99, a fraction of 0.5 means x = 49.5; using the caller's end would give
    // 100.
    pos = xVec4{from.x + f * (end.x - from.x), from.y + f * (end.y - from.y), from.z + f * (end.z - from.z), from.w};
    return true;
}

bool xHavok_TestRayAndCollectInSimWorld(const xVec4& from, const xVec4& to, PhysicsKit::AllRayHitCollector& collector) {
    xVec4 end;
    // A ray that is not cast leaves the collector untouched, so hits it already held still make
    // the result true.
    CastClipped(from, to, 0, nullptr, collector, end);
    return collector.hitCount() > 0;
}

void xHavok_TestRayInSimWorld(const xVec4& from, const xVec4& to, PhysicsKit::RayHitCollector& collector, unsigned int collFilter,
                              const PhysicsKit::PhysicsFilter* filter) {
    xVec4 end;
    CastClipped(from, to, collFilter, filter, collector, end);
}

void xHavok_TestRayInSimWorldPerFace(const xVec4& from, const xVec4& to, PhysicsKit::RayHitCollector& collector,
                                     E_HAVOK_COLLIDE_FILTER_LAYER layer) {
    // The layer's filter info is tested against every body the ray meets; the layer's meshes carry
    // no filter info of their own per face, so the body's decides for each of its faces.
    xVec4 end;
    CastClipped(from, to, static_cast<uint32_t>(layer), nullptr, collector, end);
}

void xHavok_SphereCastInSimWorldPerFace(const xVec4& from, const xVec4& to, float radius, PhysicsKit::CdPointCollector& collector,
                                        E_HAVOK_COLLIDE_FILTER_LAYER filter) {
    const PhysicsWorld* world = xHavok_GetWorld();
    if (world == nullptr) {
        return;
    }
    PhysicsKit::PhysicsShape* sphere = PhysicsKit::PhysicsShape::createSphere(radius);
    if (sphere == nullptr) {
        return;
    }
    PhysicsKit::Transform at;
    at.translation = xHavok_ToKit(from);
    const PhysicsKit::PhysicsCollidable probe(sphere, at, static_cast<uint32_t>(filter));
    // The creation reference is dropped before the validity test, so the early return has nothing
    // left to release. The probe is used afterwards and so must hold the shape by itself.
    sphere->removeReference();
    if (!probe.valid()) {
        return;
    }
    // The sweep's target is an end position, not an offset from the start.
    world->linearCast(probe, PhysicsKit::LinearCastInput{xHavok_ToKit(to), kHavokCastTolerance, kHavokCastTolerance}, collector);
}

void xHavok_LinearCast(const PhysicsKit::PhysicsCollidable* collA, const PhysicsKit::LinearCastInput& input,
                       PhysicsKit::CdPointCollector& collector) {
    const PhysicsWorld* world = xHavok_GetWorld();
    if (world != nullptr && collA != nullptr) {
        world->linearCast(*collA, input, collector);
    }
}

void xHavok_GetPenetrationInformation(const PhysicsKit::PhysicsCollidable* a, const PhysicsKit::PhysicsCollidable* b, xVec4& closestPoint,
                                      xVec4& normal) {
    const PhysicsWorld* world = xHavok_GetWorld();
    if (world == nullptr || a == nullptr || b == nullptr) {
        return;
    }
    ClosestPointCollector collector;
    // Pairs farther apart than the tolerance of 0.1 give no point, and nothing is returned to say
    // so. A caller that must know presets the outputs to a value it can recognise.
    world->getClosestPointsPair(*a, *b, kHavokCollisionTolerance, collector);
    if (collector.hasHit()) {
        closestPoint = collector.position;
        normal = collector.normal;
    }
}

bool xHavok_TestStaticCollision(const PhysicsKit::PhysicsCollidable* a, const PhysicsKit::PhysicsBody* staticBody,
                                PhysicsKit::PhysicsArray<CollectedTriangle>& collTris) {
    // Emptied before the checks, so that a refused query does not leave the triangles of an
    // earlier one behind.
    collTris.clear();
    const PhysicsWorld* world = xHavok_GetWorld();
    if (world == nullptr || a == nullptr || staticBody == nullptr) {
        return false;
    }
    TrianglePointCollector collector;
    world->getClosestPointsPair(*a, staticBody->collidable(), 0.0f, collector);
    for (const CollectedTriangle& triangle : collector.m_triangles) {
        collTris.push(triangle);
    }
    return !collTris.empty();
}

bool HavokRayCastStopFilterCollide(const xVec4& from, const xVec4& to, xVec4& pos, float& toHitDistance, PhysicsWorldObject** outputOwner,
                                   const PhysicsWorldObject* const* filteredEntityArray, int numFilteredEntities, unsigned int collFilter) {
    PhysicsKit::AllRayHitCollector hits;
    xVec4 end;
    // Cast on filter info 0 so that hits on every layer are collected; collFilter is applied
    // below, hit by hit.
    if (!CastClipped(from, to, 0, nullptr, hits, end) || hits.hitCount() == 0) {
        return Miss(outputOwner);
    }
    // A world exists here, because CastClipped returns false without one.
    const PhysicsKit::PhysicsFilter* filter = xHavok_GetWorld()->filter();
    // The loop returns the first hit it accepts, so that hit is the nearest only if the hits are
    // in order.
    hits.sortHits();
    for (int i = 0; i < hits.hitCount(); ++i) {
        const PhysicsKit::RayHit& hit = hits.hit(i);
        PhysicsWorldObject* owner = xHavok_OwnerOf(hit.collidable);
        const bool layerSkips = !filter->isCollisionEnabled(hit.collidable->filterInfo(), collFilter);
        // A hit without an owner cannot be a trigger. It can still be accepted, so a true result
        // may come with a null owner.
        const bool trigger = owner != nullptr && owner->hasProperty(kBodyPropertyTrigger);
        if (layerSkips || trigger || IsIgnored(owner, filteredEntityArray, numFilteredEntities)) {
            continue;
        }
        const float f = hit.fraction;
        // Same blend towards the clipped end as in the closest-hit query, but the distance that
        // follows is a length: from x = 10 to a clipped end at x = 30, a fraction of 0.25 gives x
        // = 15 and a distance of 5.
        pos = xVec4{from.x * (1.0f - f) + end.x * f, from.y * (1.0f - f) + end.y * f, from.z * (1.0f - f) + end.z * f, from.w};
        toHitDistance = DistanceBetween(pos, from);
        if (outputOwner != nullptr) {
            *outputOwner = owner;
        }
        return true;
    }
    return Miss(outputOwner);
}

bool HavokObjectLinearCastCollide(const PhysicsKit::PhysicsCollidable*, const xVec4& from, const xVec4& to, xVec4& pos, float& toHitDistance,
                                  PhysicsWorldObject** outputOwner, const PhysicsWorldObject* const* filteredEntityArray,
                                  int numFilteredEntities) {
    const PhysicsWorld* world = xHavok_GetWorld();
    if (world == nullptr) {
        return Miss(outputOwner);
    }
    // Half extents of 0.2 make a cube with edges of 0.4, centred on the start point whatever
    // collidable the caller passed.
    PhysicsKit::PhysicsShape* box = PhysicsKit::PhysicsShape::createBox(PhysicsKit::Vec3{kProbeHalfExtent, kProbeHalfExtent, kProbeHalfExtent}, 0.0f);
    PhysicsKit::Transform at;
    at.translation = xHavok_ToKit(from);
    const PhysicsKit::PhysicsCollidable probe(box, at, 0);
    box->removeReference();
    PhysicsKit::AllCdPointCollector points;
    // An invalid probe leaves the collector empty, so the loop finds nothing and the call ends as
    // a miss.
    if (probe.valid()) {
        world->linearCast(probe, PhysicsKit::LinearCastInput{xHavok_ToKit(to), kHavokCastTolerance, kHavokCastTolerance}, points);
    }
    points.sortHits();
    for (int i = 0; i < points.pointCount(); ++i) {
        PhysicsWorldObject* owner = xHavok_OwnerOf(points.point(i).collidableB);
        if (IsIgnored(owner, filteredEntityArray, numFilteredEntities)) {
            continue;
        }
        // This is the contact point, not the cube's centre. A cube swept along x from 0 against a
        // wall at x = 5 touches it with its centre at about 4.8, yet the distance reported is at
        // least 5.
        pos = xHavok_FromKit(points.point(i).position, from.w);
        toHitDistance = DistanceBetween(pos, from);
        if (outputOwner != nullptr) {
            *outputOwner = owner;
        }
        return true;
    }
    return Miss(outputOwner);
}
