#pragma once
// The game's questions to the physics world: rays (closest hit, every hit, through a collector, per
// mesh face), swept spheres and collidables, the closest point of two collidables, the level
// triangles a probe touches, and the two stop filters that return the first hit the game accepts.
//
// Every ray's end is first moved back inside the world's box (to 0.99 of where the ray leaves it);
// a ray that never enters the box in its direction hits nothing. A query whose result is false
// leaves the owner output null. A ray of length 0 or not a number is refused with a message.

#include "Engine/Core/x/xHavokCollectors.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xVec3.h"

#include "Platform/Physics/PhysicsArray.h"
#include "Platform/Physics/PhysicsQuery.h"

namespace PhysicsKit {
class PhysicsBody;
class PhysicsCollidable;
class PhysicsFilter;
class PhysicsWorld;
class PhysicsWorldObject;
} // namespace PhysicsKit

/// The sweep tolerance of the game's casts: both the penetration a sweep may end with and the
/// distance at which a start point counts as touching.
constexpr float kHavokCastTolerance = 1.19209e-07f;

/// The world's contact tolerance: surfaces this close count as touching in a closest-point query.
constexpr float kHavokCollisionTolerance = 0.1f;

/// The ray's end kept inside the world's box: unchanged when strictly inside, else moved to 0.99 of
/// the way to where the ray leaves the box. False when the ray leaves the box before it starts (it
/// lies outside the box and points away from it): there is nothing to hit.
bool xHavok_ClipRayEnd(const PhysicsKit::PhysicsWorld& world, const xVec4& from, const xVec4& to, xVec4& clippedEnd);

/// The closest hit of a ray on filter info collFilter. On a hit: the owner of the hit collidable, the
/// hit fraction along the clipped ray (0 to 1, not a length) and the hit position; true.
bool xHavok_TestRayInSimWorld(const xVec4& from, const xVec4& to, xVec4& pos, float& toHitDistance,
                              PhysicsKit::PhysicsWorldObject** outputOwner, unsigned int collFilter);
/// Every hit of the ray, on every layer; true when the collector holds a hit afterwards.
bool xHavok_TestRayAndCollectInSimWorld(const xVec4& from, const xVec4& to, PhysicsKit::AllRayHitCollector& collector);
/// The ray's hits on filter info collFilter, as `filter` decides (the world's own filter when null).
void xHavok_TestRayInSimWorld(const xVec4& from, const xVec4& to, PhysicsKit::RayHitCollector& collector, unsigned int collFilter,
                              const PhysicsKit::PhysicsFilter* filter);
/// The ray's hits on a layer, tested against each face of a mesh.
void xHavok_TestRayInSimWorldPerFace(const xVec4& from, const xVec4& to, PhysicsKit::RayHitCollector& collector,
                                     E_HAVOK_COLLIDE_FILTER_LAYER layer);

/// Sweeps a sphere of `radius` on layer `filter` from `from` to `to` (the ray clipping does not
/// apply); each point's distance is the fraction of the sweep.
void xHavok_SphereCastInSimWorldPerFace(const xVec4& from, const xVec4& to, float radius, PhysicsKit::CdPointCollector& collector,
                                        E_HAVOK_COLLIDE_FILTER_LAYER filter);
/// The world's linear cast of a collidable with the caller's input.
void xHavok_LinearCast(const PhysicsKit::PhysicsCollidable* collA, const PhysicsKit::LinearCastInput& input,
                       PhysicsKit::CdPointCollector& collector);
/// The closest point of two collidables (the distance in the normal's w). Without a point both
/// outputs are left as they were.
void xHavok_GetPenetrationInformation(const PhysicsKit::PhysicsCollidable* a, const PhysicsKit::PhysicsCollidable* b, xVec4& closestPoint,
                                      xVec4& normal);
/// The triangles of a body that a collidable touches (at tolerance 0); replaces the contents of
/// collTris and tells whether there are any.
bool xHavok_TestStaticCollision(const PhysicsKit::PhysicsCollidable* a, const PhysicsKit::PhysicsBody* staticBody,
                                PhysicsKit::PhysicsArray<CollectedTriangle>& collTris);

/// The first hit of a ray, nearest first, that collides with collFilter, is not a trigger and is not
/// in the ignore list: its position and its distance from `from` (a length). False when none is.
bool HavokRayCastStopFilterCollide(const xVec4& from, const xVec4& to, xVec4& pos, float& toHitDistance,
                                   PhysicsKit::PhysicsWorldObject** outputOwner, const PhysicsKit::PhysicsWorldObject* const* filteredEntityArray,
                                   int numFilteredEntities, unsigned int collFilter);
/// The first contact, nearest first, of a small box swept from `from` to `to` on every layer that is
/// not with an ignored object: its position and distance from `from`. Triggers stop it too. The
/// first argument is not read.
bool HavokObjectLinearCastCollide(const PhysicsKit::PhysicsCollidable* ignored, const xVec4& from, const xVec4& to, xVec4& pos,
                                  float& toHitDistance, PhysicsKit::PhysicsWorldObject** outputOwner,
                                  const PhysicsKit::PhysicsWorldObject* const* filteredEntityArray, int numFilteredEntities);
