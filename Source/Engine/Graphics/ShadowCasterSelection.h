#pragma once
// The steps of a frame's shadow caster selection: candidates sorted by distance (large casters first),
// grouped by owning model instance into buckets, each group given back the receiver cache it held
// where it can, the buckets placed in their tiles, and the receiver caches chosen for refilling.

#include "Source/Engine/Graphics/ProjectShadowView.h"

#include <cstdint>

namespace Graphics {

struct RenderableSceneRef;

/// One candidate caster renderable of the frame.
struct CasterSort {
    float distanceSqr;  ///< compared as its unsigned bit pattern
    bool largeCaster;
    bool simpleIfNeeded;
    int32_t rendIndex;  ///< of its scene reference
    uint32_t cacheIdx;  ///< the cache its group held last frame, or kNoCache
    uint32_t* projectShadowCachePtr; ///< the group key: its model instance's cache word
    uint32_t maxTexturePixels;
};

/// Large casters first, then nearer, then lower group key. Negative: a first; positive: b first.
int CasterSortCmp(const CasterSort& a, const CasterSort& b);
/// Large casters first, then wider footprint, then lower group key.
int CasterPixelSortCmp(const CasterSort& a, const CasterSort& b);
/// Sorts with the engine's (unstable) quicksort.
void SortCasters(CasterSort* casters, int count, int (*cmp)(const CasterSort&, const CasterSort&));

/// The candidates of one instance agree on the lowest cache index any of them held.
void ShareLowestCacheIndex(CasterSort* casters, int count);
/// Of casters sorted by distance, how many lie before the group numbered bucketCount + 1.
int CountAcceptedCasters(const CasterSort* sorted, int count, uint32_t bucketCount);
/// Opens a bucket per group of the accepted casters sorted by footprint, at most bucketCount, and
/// fills it from its casters; every caster's projectShadowCast becomes its bucket. Returns the
/// number of buckets opened; casters after the last one keep no bucket.
uint32_t FillBuckets(ProjectShadowView& view, const CasterSort* sorted, int accepted, const RenderableSceneRef* refs);
/// Gives the first kCacheCount open buckets a receiver cache: the group's own of last frame when it is
/// still free and still the group's, else the next free one (which is then refilled this frame).
void AssignCaches(ProjectShadowView& view, const CasterSort* sorted, int accepted, uint32_t openBuckets, const RenderableSceneRef* refs);
/// Places a bucket's group in its tile from the cache's floor: the footprint, the grown caster bound,
/// the cache's cast volume and the casting matrix.
void PlaceBucket(ProjectShadowView::Bucket& bucket, ShadowCache& cache, int renderTargetSize);
/// Orders the candidates for refilling, most urgent first; every urgent cache and at most perFrame
/// more are refilled, the others age by one. Returns how many are refilled.
unsigned ScheduleRefills(CacheSort* list, int count, int perFrame);
/// After the refill: the floor, the receiving range and matrix and the clipped bound.
void SetReceiveMatrix(ProjectShadowView::Bucket& bucket, ShadowCache& cache);

} // namespace Graphics
