#pragma once
// A receiver cache of the projected-shadow view: the static level triangles under one caster group,
// the renderables that redraw to receive its shadow and the floor the shadow falls on, refilled by
// casting the group's shadow column against the collision trees of the renderables below it.

#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Math/CollKDTree.h"
#include "Source/Engine/Math/Vector.h"

#include <cstdint>

namespace Graphics {

class Renderable3D;
struct ShadowSimpleCache;

/// A receiving triangle in world space.
struct ShadowPoly {
    Math::Vector3 v0, v1, v2;
};

struct ShadowCache {
    static constexpr int kMaxPolys = 256;
    static constexpr int kMaxReceivers = 32;
    static constexpr int kSampleCount = 5;
    /// A dirtyPriority that refills the cache in this frame.
    static constexpr uint16_t kRefillNow = 10000;

    /// The cast leaf over transformed static geometry: the renderable becomes a receiver. False stops
    /// the cast (a 33rd receiver).
    bool LeafCapsule(const Math::CollKDTree::Triangle* first, Renderable3D* rend);
    /// The cast leaf over geometry already in world space: its triangles are collected. False stops the
    /// cast (a 257th triangle).
    bool LeafBox(const Math::CollKDTree::Triangle* first, Renderable3D* rend);

    uint32_t* projectShadowCachePtr; ///< the owning group's cache word; null when never owned
    uint16_t inUse;                  ///< taken by a bucket this frame
    uint16_t dirtyPriority;          ///< kRefillNow, else frames since the last refill
    uint16_t polyCount;
    uint16_t bucketIndex;            ///< the bucket using the cache this frame
    /// Highest receiving surface under the five sample points; after a refill [0] is the floor.
    float polyRayDepth[kSampleCount];
    float blurScale;                 ///< fraction of the tile the caster's footprint uses
    BroadBound casterBound;          ///< the grown caster bound
    BroadBound bound;                ///< from the caster's bottom less the cast depth up to the cast start
    BroadBound clippedBound;         ///< bound cut at the floor
    Math::Vector boundCenter, boundHalf, boundQuarter;
    Math::Vector4 capsuleStart;      ///< w: the radius
    Math::Vector capsuleEnd;
    ShadowPoly poly[kMaxPolys];
    float polyDepth[kMaxPolys];      ///< each triangle's plane height under capsuleStart
    Renderable3DLink receiverLink[kMaxReceivers];
    uint16_t entCount;
    uint16_t entLast;                ///< index of the receiver added last
    Renderable3D* receiver[kMaxReceivers];
    float receiverDepth[kMaxReceivers];
};

/// A cache considered for refilling this frame.
struct CacheSort {
    ShadowCache* cache;
};

/// The one-time test of a static receiver under a large caster: a column rising from the receiver's
/// top, cast against the caster's own trees, records which of five sample points it covers.
struct StaticReceiverRayCaster {
    /// Always true: the cast goes on.
    bool LeafCapsule(const Math::CollKDTree::Triangle* first, Renderable3D* caster);

    BroadBound bound;
    Math::Vector boundCenter, boundHalf;
    Math::Vector4 capsuleStart;
    Math::Vector capsuleEnd;
    uint32_t hitFlags; ///< one bit per covered sample point
    float minPolyDist; ///< lowest covering height over the centre
};

} // namespace Graphics

namespace Math {

/// The slopes of a segment a->b, each 0 where its divisor is.
struct LineGradient {
    LineGradient() = default;
    LineGradient(const Vector& a, const Vector& b);
    /// The point where the segment a->b meets the plane `axis` (0 x, 1 y, 2 z) = value, value first
    /// clamped into the segment's range; out.w is left as it was.
    void PlaneIntersectCapsule(Vector4& out, const Vector4& a, const Vector4& b, int axis, float value) const;

    float dydx, dzdx, dxdy, dzdy, dxdz, dydz;
};

/// Entries of a traversal's stack; a deeper tree is refused when it is loaded.
constexpr int kCollKDTreeStackDepth = 32;
/// Whether every path from the tree's root fits the traversal stack.
bool CollKDTree_FitsTraversalStack(const CollKDTree& tree);

/// Visits the leaves a capsule (segment start->end, radius start.w) may touch, starting-side child
/// first; false as soon as a leaf stops the cast.
bool CollKDTree_CollideCapsule(const CollKDTree& tree, const Vector4& start, const Vector4& end, const LineGradient& gradient,
                               Graphics::ShadowCache& leaf, Graphics::Renderable3D* rend);
bool CollKDTree_CollideCapsule(const CollKDTree& tree, const Vector4& start, const Vector4& end, const LineGradient& gradient,
                               Graphics::StaticReceiverRayCaster& leaf, Graphics::Renderable3D* rend);
/// The capsule traversal with radius 0 and the blob shadow's leaf.
bool CollKDTree_CollideLine(const CollKDTree& tree, const Vector4& start, const Vector4& end, const LineGradient& gradient,
                            Graphics::ShadowSimpleCache& leaf, Graphics::Renderable3D* rend);
/// Visits the leaves whose range may overlap the box lower..upper with the cache's box leaf.
bool CollKDTree_CollideBox(const CollKDTree& tree, const Vector& lower, const Vector& upper, Graphics::ShadowCache& leaf,
                           Graphics::Renderable3D* rend);

} // namespace Math
