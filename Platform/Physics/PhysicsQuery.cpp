/*
 * Answers ray casts, linear casts, closest-point and penetration questions by running Bullet's
 * tests and translating their results for the caller's collector. Small callback structs sit
 * between the two: they apply the filter, turn normals into world space, weld those on meshes and
 * pass the collector's early-out limit back to Bullet. That limit is the shared state of a query,
 * since a collector lowers it as it takes hits and later candidates are measured against it.
 * Closest-point and penetration queries first gather candidates from the broadphase, sort them by
 * creation and then test pair by pair.
 */
#include "Platform/Physics/PhysicsQuery.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBullet.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsSurePenetration.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/PhysicsWorldObject.h"
#include "Platform/Physics/PhysicsWorldParts.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace PhysicsKit {
namespace {

// A negative index means the hit names no part of the shape; index 7 becomes key 7.
uint32_t QueryShapeKey(int index) { return index >= 0 ? static_cast<uint32_t>(index) : kInvalidShapeKey; }

// A contact's normal (from the object towards the other shape) at `position` on one of a mesh's
// triangles, welded over the seams between its triangles (PhysicsMeshEdges.h).
btVector3 WeldedNormal(const btCollisionObject* object, uint32_t key, const btVector3& position, const btVector3& normal) {
    // Only the two mesh types have seams to weld, and welding needs to know the triangle, so a hit
    // without a key keeps its normal.
    const PhysicsShape* shape = PhysicsCollidable::FromBullet(object)->shape();
    if (key == kInvalidShapeKey || (shape->type() != ShapeType::TriangleMesh && shape->type() != ShapeType::ScaledTriangleMesh)) {
        return normal;
    }
    const btTransform& placement = object->getWorldTransform();
    // Welding works in the mesh's own space. The position goes through the inverse placement, but
    // the normal is a direction and takes only the inverse rotation, which for a rotation matrix
    // is its transpose.
    const Vec3 welded = shape->weldContactNormal(key, FromBullet(placement.invXform(position)),
                                                 FromBullet(placement.getBasis().transpose() * normal));
    return placement.getBasis() * ToBullet(welded);
}

const PhysicsCollidable* ProxyCollidable(const btBroadphaseProxy* proxy) {
    return PhysicsCollidable::FromBullet(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Passes each ray hit on to a collector and answers Bullet with the fraction beyond which further
// hits no longer matter.
struct RayForwarder : btCollisionWorld::RayResultCallback {
    RayHitCollector* collector = nullptr;
    const PhysicsFilter* filter = nullptr;
    uint32_t filterInfo = 0;

    // Stands in for Bullet's own group and mask test, so the layer's filter alone decides what the
    // ray can hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter->isCollisionEnabled(filterInfo, ProxyCollidable(proxy)->filterInfo());
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // Bullet gives some normals in the object's space; those are rotated by its placement so
        // that collectors get world directions only.
        const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                    : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        const uint32_t key = result.m_localShapeInfo != nullptr ? QueryShapeKey(result.m_localShapeInfo->m_triangleIndex) : kInvalidShapeKey;
        collector->addRayHit(RayHit{result.m_hitFraction, FromBullet(normal), PhysicsCollidable::FromBullet(result.m_collisionObject), key});
        m_collisionObject = result.m_collisionObject;
        // A collector that lowers its limit to 0.4 makes Bullet skip everything farther along,
        // while one that leaves it at 1 is shown hits along the whole ray. The cap keeps the
        // search from running past the ray's end.
        m_closestHitFraction = collector->earlyOutFraction < 1.0f ? collector->earlyOutFraction : 1.0f;
        return m_closestHitFraction;
    }
};

// The counterpart of RayForwarder for swept shapes, which also welds normals on meshes.
struct SweepForwarder : btCollisionWorld::ConvexResultCallback {
    CdPointCollector* collector = nullptr;
    const PhysicsFilter* filter = nullptr;
    const PhysicsCollidable* self = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsCollidable* other = ProxyCollidable(proxy);
        // The swept collidable may itself be in the world, and without the first test it would hit
        // itself at its start.
        return other != self && filter->isCollisionEnabled(self->filterInfo(), other->filterInfo());
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        const uint32_t key = result.m_localShapeInfo != nullptr ? QueryShapeKey(result.m_localShapeInfo->m_triangleIndex) : kInvalidShapeKey;
        // Asked before welding, so no work goes into a hit the collector no longer wants. In a
        // sweep the limit is a fraction of the way, not a length.
        if (result.m_hitFraction < collector->earlyOutDistance) {
            const btVector3 welded = WeldedNormal(result.m_hitCollisionObject, key, result.m_hitPointLocal, normal);
            // The hit point is taken as a world position despite its name, and the distance of the
            // point handed on is the sweep fraction: 0.25 means a quarter of the way to the
            // target.
            collector->addCdPoint(CdPoint{FromBullet(result.m_hitPointLocal), FromBullet(welded), result.m_hitFraction, self,
                                          PhysicsCollidable::FromBullet(result.m_hitCollisionObject), key});
        }
        m_closestHitFraction = collector->earlyOutDistance < 1.0f ? collector->earlyOutDistance : 1.0f;
        return m_closestHitFraction;
    }
};

// Hands the points of one pair within the tolerance to a collector, seen from A: the normal points
// from B towards A and the position lies on B. The inner engine measures a mesh's triangles against
// thresholds of its own and hands on some beyond the tolerance; those are left out here.
struct PointForwarder : btCollisionWorld::ContactResultCallback {
    CdPointCollector* collector = nullptr;
    const PhysicsCollidable* a = nullptr;
    const PhysicsCollidable* b = nullptr;
    float tolerance = FLT_MAX;
    // The smallest distance seen, negative for overlap. It is kept even without a collector, which
    // is how getPenetrations uses this struct.
    float deepest = FLT_MAX;

    // The pair was chosen by the caller, so nothing is filtered at this stage.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper*, int, int index1) override {
        // Bullet may hand the pair over in either order, so the side that is A has to be found for
        // each point.
        const bool aFirst = wrap0->getCollisionObject() == a->bulletObject();
        const float distance = point.getDistance();
        deepest = distance < deepest ? distance : deepest;
        if (collector != nullptr && distance < tolerance && distance < collector->earlyOutDistance) {
            // When the order is swapped, B is Bullet's first object: its point is then the one on
            // Bullet's A, its key is the first index, and the normal has to be turned round to
            // point from B towards A again.
            const btVector3 position = aFirst ? point.getPositionWorldOnB() : point.getPositionWorldOnA();
            const uint32_t key = QueryShapeKey(aFirst ? index1 : index0);
            const btVector3 normal = WeldedNormal(b->bulletObject(), key, position, aFirst ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
            collector->addCdPoint(CdPoint{FromBullet(position), FromBullet(normal), distance, a, b, key});
        }
        return 0;
    }
};

// Every collidable of the world whose box meets the given box and that the filter lets touch
// `filterInfo`, other than `self`, in creation order.
struct CandidateGatherer : btBroadphaseAabbCallback {
    static constexpr int kRoom = 64;
    const PhysicsCollidable* room[kRoom];
    PhysicsArray<const PhysicsCollidable*> found{room, kRoom};
    const PhysicsCollidable* self = nullptr;
    const PhysicsFilter* filter = nullptr;
    btVector3 aabbMin, aabbMax;

    bool process(const btBroadphaseProxy* proxy) override {
        const PhysicsCollidable* c = ProxyCollidable(proxy);
        // The broadphase may offer proxies on looser bounds than their own, so each proxy's box is
        // tested here once more.
        if (c != self && TestAabbAgainstAabb2(aabbMin, aabbMax, proxy->m_aabbMin, proxy->m_aabbMax) &&
            filter->isCollisionEnabled(self->filterInfo(), c->filterInfo())) {
            found.push(c);
        }
        return true;
    }
    // The broadphase visits proxies in an order that depends on its inner layout; sorting by
    // serial makes the order of results independent of it.
    void sort() {
        std::sort(found.begin(), found.end(),
                  [](const PhysicsCollidable* x, const PhysicsCollidable* y) { return x->owner()->serial() < y->owner()->serial(); });
    }
};

} // namespace

void ClosestRayHitCollector::addRayHit(const RayHit& hit) {
    // Hits come in no fixed order. Fractions 0.6, 0.3 and 0.4 leave 0.3 as the closest, and of two
    // equal hits the first stays. Lowering the limit also lets the forwarder shorten the rest of
    // the search.
    if (hit.fraction < earlyOutFraction) {
        hit_ = hit;
        hasHit_ = true;
        earlyOutFraction = hit.fraction;
    }
}

// Needed before the collector is used for an unrelated ray, since the old limit would hide farther
// hits. The old hit itself stays stored, and only the flag says that it no longer counts.
void ClosestRayHitCollector::reset() {
    hasHit_ = false;
    earlyOutFraction = 1.0f;
}

void AllRayHitCollector::sortHits() {
    // Stable, so hits at the same fraction keep the order in which they were reported.
    std::stable_sort(hits_.begin(), hits_.end(), [](const RayHit& x, const RayHit& y) { return x.fraction < y.fraction; });
}

void AllCdPointCollector::sortHits() {
    std::stable_sort(points_.begin(), points_.end(), [](const CdPoint& x, const CdPoint& y) { return x.distance < y.distance; });
}

void ClosestCdPointCollector::addCdPoint(const CdPoint& point) {
    // Distances may be negative, so the deepest overlap wins: after 0.02 a point at -0.05 replaces
    // it.
    if (point.distance < earlyOutDistance) {
        hit_ = point;
        hasHit_ = true;
        earlyOutDistance = point.distance;
    }
}

void ClosestCdPointCollector::reset() {
    hasHit_ = false;
    // The limit starts at the largest float rather than 1 because closest-point queries measure in
    // lengths, which may exceed 1.
    earlyOutDistance = FLT_MAX;
}

// Finds where a ray starting inside the box leaves it, as a multiple of the way from start to end.
// From (0, 0, 0) to (10, 5, 0) in a box from -1 to 2 on each axis, x leaves at 0.2 and y at 0.4,
// so the answer is 0.2.
float RayBoxExitParameter(const Vec3& from, const Vec3& to, const Vec3& boxMin, const Vec3& boxMax) {
    const float start[3] = {from.x, from.y, from.z};
    const float delta[3] = {to.x - from.x, to.y - from.y, to.z - from.z};
    const float lo[3] = {boxMin.x, boxMin.y, boxMin.z};
    const float hi[3] = {boxMax.x, boxMax.y, boxMax.z};
    float exit = FLT_MAX;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray that does not move along an axis never leaves through its faces, and dividing by
        // zero is avoided. With no movement at all the result stays FLT_MAX.
        if (delta[axis] == 0.0f) {
            continue;
        }
        const float toLo = (lo[axis] - start[axis]) / delta[axis];
        const float toHi = (hi[axis] - start[axis]) / delta[axis];
        // Of the two crossings the later one is the way out, whichever direction the ray runs in.
        const float leave = toLo > toHi ? toLo : toHi;
        exit = leave < exit ? leave : exit;
    }
    return exit;
}

Vec3 ClipRayEndToBox(const Vec3& from, const Vec3& to, const Vec3& boxMin, const Vec3& boxMax, float keep) {
    // An end exactly on a face counts as outside and is pulled in as well.
    const bool inside = to.x > boxMin.x && to.x < boxMax.x && to.y > boxMin.y && to.y < boxMax.y && to.z > boxMin.z && to.z < boxMax.z;
    if (inside) {
        return to;
    }
    // `keep` scales the exit, leaving the end short of the face when it is below 1: with an exit
    // of 0.2 and a keep of 0.5 the new end lies a tenth of the way along.
    const float t = keep * RayBoxExitParameter(from, to, boxMin, boxMax);
    return Vec3{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y), from.z + t * (to.z - from.z)};
}

void PhysicsWorld::castRay(const RayInput& input, RayHitCollector& collector) const {
    if (!IsFinite(input.from) || !IsFinite(input.to)) {
        OSReport("physics: ray that is not a number refused\n");
        return;
    }
    if (input.from.x == input.to.x && input.from.y == input.to.y && input.from.z == input.to.z) {
        OSReport("physics: ray of length 0 refused\n");
        return;
    }
    RayForwarder forward;
    forward.collector = &collector;
    // A filter given with the ray replaces the world's for this cast only.
    forward.filter = input.filter != nullptr ? input.filter : filter_;
    forward.filterInfo = input.filterInfo;
    // The search starts from the collector's present limit, so one collector used for several
    // casts without a reset goes on from its earlier hits.
    forward.m_closestHitFraction = collector.earlyOutFraction < 1.0f ? collector.earlyOutFraction : 1.0f;
    dynamics_->rayTest(ToBullet(input.from), ToBullet(input.to), forward);
}

void PhysicsWorld::linearCast(const PhysicsCollidable& collidable, const LinearCastInput& input, CdPointCollector& collector,
                              CdPointCollector* startCollector) const {
    if (!collidable.valid() || !IsFinite(input.to)) {
        OSReport("physics: linear cast of a missing collidable or to a place that is not a number refused\n");
        return;
    }
    const PhysicsShape* shape = collidable.shape();
    // This check is what allows the cast to btConvexShape further down, both for a single shape
    // and for a list's children.
    if (!shape->isSweepable()) {
        OSReport("physics: linear cast of a shape that is not convex refused\n");
        return;
    }
    // Done before the test for movement, so a cast that goes nowhere still reports what is near
    // its start.
    if (startCollector != nullptr) {
        getClosestPoints(collidable, input.startPointTolerance, *startCollector);
    }
    const btTransform from = collidable.bulletObject()->getWorldTransform();
    btTransform to = from;
    // Only the origin changes, so the shape keeps its rotation all the way.
    to.setOrigin(ToBullet(input.to));
    if (to.getOrigin() == from.getOrigin()) {
        return;
    }
    SweepForwarder forward;
    forward.collector = &collector;
    forward.filter = filter_;
    forward.self = &collidable;
    // A list sweeps each of its convex children, all placed in the list's own frame.
    const int parts = shape->type() == ShapeType::List ? shape->childCount() : 1;
    for (int i = 0; i < parts; ++i) {
        const PhysicsShape* part = shape->type() == ShapeType::List ? shape->child(i) : shape;
        // Set afresh for each child: what an earlier child hit limits the later ones through the
        // collector, so a closest-hit collector ends with the nearest hit of the whole list.
        forward.m_closestHitFraction = collector.earlyOutDistance < 1.0f ? collector.earlyOutDistance : 1.0f;
        dynamics_->convexSweepTest(static_cast<const btConvexShape*>(part->bulletShape()), from, to, forward, input.maxExtraPenetration);
    }
}

// Measures one pair without asking the filter. The order matters: points are reported as seen from
// `a`, lying on `b`.
void PhysicsWorld::getClosestPointsPair(const PhysicsCollidable& a, const PhysicsCollidable& b, float tolerance,
                                        CdPointCollector& collector) const {
    if (!a.valid() || !b.valid()) {
        return;
    }
    PointForwarder forward;
    forward.collector = &collector;
    forward.a = &a;
    forward.b = &b;
    forward.tolerance = tolerance;
    // Lets Bullet report points of shapes that are still apart, up to this distance; the forwarder
    // holds the same limit to drop those beyond it.
    forward.m_closestDistanceThreshold = tolerance;
    dynamics_->contactPairTest(a.bulletObject(), b.bulletObject(), forward);
}

void PhysicsWorld::getClosestPoints(const PhysicsCollidable& collidable, float tolerance, CdPointCollector& collector) const {
    if (!collidable.valid()) {
        return;
    }
    CandidateGatherer gather;
    gather.self = &collidable;
    gather.filter = filter_;
    collidable.shape()->bulletShape()->getAabb(collidable.bulletObject()->getWorldTransform(), gather.aabbMin, gather.aabbMax);
    // The box grows by the tolerance on every side so that near objects not yet touching are
    // found: with 0.1, an extent from 0 to 1 becomes -0.1 to 1.1.
    const btVector3 grow(tolerance, tolerance, tolerance);
    gather.aabbMin -= grow;
    gather.aabbMax += grow;
    parts_->broadphase->aabbTest(gather.aabbMin, gather.aabbMax, gather);
    gather.sort();
    for (const PhysicsCollidable* other : gather.found) {
        // The collector is shared by all pairs, so a near point on one object can rule out farther
        // ones on the next.
        getClosestPointsPair(collidable, *other, tolerance, collector);
    }
}

// Reports each overlapping object once, however many points they share. The box is not grown here,
// since objects whose boxes are apart cannot overlap.
void PhysicsWorld::getPenetrations(const PhysicsCollidable& collidable, CdBodyPairCollector& collector) const {
    if (!collidable.valid()) {
        return;
    }
    CandidateGatherer gather;
    gather.self = &collidable;
    gather.filter = filter_;
    collidable.shape()->bulletShape()->getAabb(collidable.bulletObject()->getWorldTransform(), gather.aabbMin, gather.aabbMax);
    parts_->broadphase->aabbTest(gather.aabbMin, gather.aabbMax, gather);
    gather.sort();
    for (const PhysicsCollidable* other : gather.found) {
        // Asked before each pair, so a collector that needs only one answer spares the remaining
        // tests.
        if (collector.earlyOut()) {
            return;
        }
        // A yes settles the pair without the contact test; a no leaves the question open, and the
        // probe below answers it.
        if (SurelyPenetrate(collidable, *other)) {
            collector.addCdBodyPair(collidable, *other);
            continue;
        }
        PointForwarder probe;
        probe.a = &collidable;
        probe.b = other;
        dynamics_->contactPairTest(collidable.bulletObject(), other->bulletObject(), probe);
        // Shapes that just touch, at distance 0, do not count. A pair without any contact point
        // leaves the depth at FLT_MAX and fails here too.
        if (probe.deepest < 0.0f) {
            collector.addCdBodyPair(collidable, *other);
        }
    }
}

} // namespace PhysicsKit
