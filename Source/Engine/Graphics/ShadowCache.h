#pragma once
// A receiver cache of the projected-shadow view: the static level triangles under one caster group,
// the renderables that redraw to receive its shadow and the floor the shadow falls on, refilled by
// casting the group's shadow column against the collision trees of the renderables below it.

#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Math/CollKDTreeCollide.h"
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
