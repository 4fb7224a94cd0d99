#pragma once
// What the world's queries take and report, and the collectors that receive their results. A
// collector is handed every hit (or point, or pair) the query finds, in no promised order, and keeps
// what it wants; its early-out value tells the query which hits it no longer needs.

#include "Platform/Physics/PhysicsArray.h"
#include "Platform/Physics/PhysicsMath.h"

#include <cfloat>
#include <cstdint>

namespace PhysicsKit {

class PhysicsCollidable;
class PhysicsFilter;
class PhysicsShape;

struct RayInput {
    Vec3 from;
    Vec3 to;
    /// The ray's filter info: the filter decides which collidables it may hit (layer 0 hits all).
    uint32_t filterInfo = 0;
    /// The filter that decides instead of the world's own (null: the world's).
    const PhysicsFilter* filter = nullptr;
};

struct RayHit {
    /// Where along the ray the hit lies: 0 at `from`, 1 at `to`.
    float fraction;
    /// The surface normal at the hit, in world space.
    Vec3 normal;
    const PhysicsCollidable* collidable;
    /// The key of the hit part of a mesh or list (kInvalidShapeKey otherwise).
    uint32_t shapeKey;
};

class RayHitCollector {
public:
    virtual ~RayHitCollector() = default;
    virtual void addRayHit(const RayHit& hit) = 0;
    /// Hits beyond this fraction are no longer reported.
    float earlyOutFraction = 1.0f;
};

/// Keeps the nearest hit.
class ClosestRayHitCollector : public RayHitCollector {
public:
    void addRayHit(const RayHit& hit) override;
    bool hasHit() const { return hasHit_; }
    const RayHit& hit() const { return hit_; }
    void reset();

private:
    RayHit hit_{};
    bool hasHit_ = false;
};

/// Keeps every hit.
class AllRayHitCollector : public RayHitCollector {
public:
    void addRayHit(const RayHit& hit) override { hits_.push(hit); }
    int hitCount() const { return hits_.size(); }
    const RayHit& hit(int i) const { return hits_[i]; }
    /// Orders the hits by fraction, nearest first (equal fractions keep their order).
    void sortHits();
    void reset() { hits_.clear(); }

private:
    PhysicsArray<RayHit> hits_;
};

/// A point of contact between a query's collidable (A) and another (B).
struct CdPoint {
    /// The contact's position, on B's surface.
    Vec3 position;
    /// The separating normal, pointing from B towards A.
    Vec3 normal;
    /// The distance between the surfaces along the normal (negative when they penetrate); for a
    /// linear cast, the fraction of the sweep at which A touches B.
    float distance;
    const PhysicsCollidable* collidableA;
    const PhysicsCollidable* collidableB;
    /// The key of B's touched part (kInvalidShapeKey when B has no parts).
    uint32_t shapeKeyB;
};

class CdPointCollector {
public:
    virtual ~CdPointCollector() = default;
    virtual void addCdPoint(const CdPoint& point) = 0;
    /// Points at or beyond this distance are no longer reported.
    float earlyOutDistance = FLT_MAX;
};

/// Keeps every point.
class AllCdPointCollector : public CdPointCollector {
public:
    void addCdPoint(const CdPoint& point) override { points_.push(point); }
    int pointCount() const { return points_.size(); }
    const CdPoint& point(int i) const { return points_[i]; }
    bool hasHit() const { return !points_.empty(); }
    /// Orders the points by distance, nearest first (equal distances keep their order).
    void sortHits();
    void reset() { points_.clear(); }

private:
    PhysicsArray<CdPoint> points_;
};

/// Keeps the point of least distance and lowers the early-out distance to it.
class ClosestCdPointCollector : public CdPointCollector {
public:
    void addCdPoint(const CdPoint& point) override;
    bool hasHit() const { return hasHit_; }
    const CdPoint& hit() const { return hit_; }
    void reset();

private:
    CdPoint hit_{};
    bool hasHit_ = false;
};

class CdBodyPairCollector {
public:
    virtual ~CdBodyPairCollector() = default;
    virtual void addCdBodyPair(const PhysicsCollidable& a, const PhysicsCollidable& b) = 0;
    /// Set by a collector that has heard enough: the query it runs in offers it no further pair.
    bool earlyOut() const { return earlyOut_; }
    void setEarlyOut(bool stop) { earlyOut_ = stop; }

private:
    bool earlyOut_ = false;
};

/// Keeps every pair; the first few without going to the heap.
class AllCdBodyPairCollector : public CdBodyPairCollector {
public:
    struct Pair {
        const PhysicsCollidable* a;
        const PhysicsCollidable* b;
    };
    void addCdBodyPair(const PhysicsCollidable& a, const PhysicsCollidable& b) override { pairs_.push(Pair{&a, &b}); }
    int pairCount() const { return pairs_.size(); }
    const Pair& pair(int i) const { return pairs_[i]; }
    /// Forgets the pairs and lets the next query run to its end.
    void reset() {
        pairs_.clear();
        setEarlyOut(false);
    }

private:
    static constexpr int kRoom = 32;
    Pair room_[kRoom];
    PhysicsArray<Pair> pairs_{room_, kRoom};
};

struct LinearCastInput {
    /// Where the collidable's origin goes.
    Vec3 to;
    /// Hits closer than this distance at the start are reported to the start collector.
    float startPointTolerance = 0.0f;
    /// Penetration the sweep may end with (the inner engine's allowed sweep penetration).
    float maxExtraPenetration = 0.0f;
};

/// The parameter t at which the ray from `from` along `to - from` leaves the box: for each axis that
/// the ray moves along, the larger of the two face parameters; the smallest of these over the axes
/// (FLT_MAX for an axis without motion).
float RayBoxExitParameter(const Vec3& from, const Vec3& to, const Vec3& boxMin, const Vec3& boxMax);
/// The ray's end moved back inside the box: unchanged when it lies strictly inside on every axis,
/// else `from + keep * t * (to - from)` for the exit parameter t.
Vec3 ClipRayEndToBox(const Vec3& from, const Vec3& to, const Vec3& boxMin, const Vec3& boxMax, float keep);

} // namespace PhysicsKit
