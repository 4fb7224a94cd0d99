// Grouping the frame's shadow casters into buckets and giving the buckets their receiver caches.
#include "Source/Engine/Graphics/ShadowCasterSelection.h"

#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Util/Sort.h"

#include <algorithm>
#include <cstring>

namespace Graphics {

namespace {

using Bucket = ProjectShadowView::Bucket;

// The starting corner of an inverted box: FillBuckets sets lower to +1e38 and upper to -1e38, so
// the first Grow replaces both with the first caster's own bound.
constexpr float kEmptyBound = 1e38f;
// A cache taken over by another group holds its previous holder's floor; until its own refill the
// group is placed as if its floor lay at its cast start (the whole tile).
constexpr float kFloorUnknown = 1e38f;

// For floats that are not negative, the bit patterns order as the values do: 1.0f is 0x3F800000
// and 2.0f is 0x40000000. A set sign bit would make a negative value sort after the positive ones.
uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Compares the addresses of the cache words, not the indices stored in them, so the order does not
// change when a word is rewritten.
int KeyOrder(const uint32_t* a, const uint32_t* b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Adapts a three-way compare to the byte pointers the sort hands over. Both elements are copied
// out, so the bytes need no particular alignment, and equal elements answer false.
struct CasterOrder {
    int (*cmp)(const CasterSort&, const CasterSort&);
    bool Greater(const unsigned char* a, const unsigned char* b) const {
        CasterSort x, y;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        return cmp(x, y) > 0;
    }
};

Renderable3D& RendOf(const RenderableSceneRef* refs, const CasterSort& c) { return *static_cast<Renderable3D*>(refs[c.rendIndex].rend); }

void Grow(BroadBound& b, const BroadBound& by) {
    b.lower = Math::Vector(std::min(b.lower.GetScalarX(), by.lower.GetScalarX()), std::min(b.lower.GetScalarY(), by.lower.GetScalarY()),
                           std::min(b.lower.GetScalarZ(), by.lower.GetScalarZ()));
    b.upper = Math::Vector(std::max(b.upper.GetScalarX(), by.upper.GetScalarX()), std::max(b.upper.GetScalarY(), by.upper.GetScalarY()),
                           std::max(b.upper.GetScalarZ(), by.upper.GetScalarZ()));
}

// Links bucket and cache in both directions. Setting inUse is what keeps the later steps of
// AssignCaches from giving the same cache to a second bucket.
void TakeCache(ProjectShadowView& view, Bucket& bucket, uint32_t bucketIndex, uint32_t cacheIndex) {
    ShadowCache& c = view.caches[cacheIndex];
    bucket.cacheIndex = cacheIndex;
    c.inUse = 1;
    c.bucketIndex = static_cast<uint16_t>(bucketIndex);
}

} // namespace

int CasterSortCmp(const CasterSort& a, const CasterSort& b) {
    if (a.largeCaster != b.largeCaster) return a.largeCaster ? -1 : 1;
    const uint32_t da = FloatBits(a.distanceSqr), db = FloatBits(b.distanceSqr);
    if (da != db) return da < db ? -1 : 1;
    return KeyOrder(a.projectShadowCachePtr, b.projectShadowCachePtr);
}

int CasterPixelSortCmp(const CasterSort& a, const CasterSort& b) {
    if (a.largeCaster != b.largeCaster) return a.largeCaster ? -1 : 1;
    if (a.maxTexturePixels != b.maxTexturePixels) return a.maxTexturePixels > b.maxTexturePixels ? -1 : 1;
    return KeyOrder(a.projectShadowCachePtr, b.projectShadowCachePtr);
}

void SortCasters(CasterSort* casters, int count, int (*cmp)(const CasterSort&, const CasterSort&)) {
    static_assert(sizeof(CasterSort) % 4 == 0);
    Util::QuickSort(casters, count, static_cast<int>(sizeof(CasterSort)), CasterOrder{cmp});
}

// The first loop lowers each group's shared word, the second copies the result back. With a word
// of 7 and casters holding 5 and 3, the word goes to 5 and then 3, and both casters end with 3. A
// single loop would leave the first at 5. The casters need not be sorted.
void ShareLowestCacheIndex(CasterSort* casters, int count) {
    for (int i = 0; i < count; ++i) *casters[i].projectShadowCachePtr = std::min(*casters[i].projectShadowCachePtr, casters[i].cacheIdx);
    for (int i = 0; i < count; ++i) casters[i].cacheIdx = *casters[i].projectShadowCachePtr;
}

// A group starts wherever the key differs from the previous caster's, so a key that returns after
// another one counts again. With keys A A B C and two buckets, C would open a third group at index
// 3, and 3 is returned.
int CountAcceptedCasters(const CasterSort* sorted, int count, uint32_t bucketCount) {
    uint32_t groups = 0;
    for (int i = 0; i < count; ++i) {
        if (i == 0 || sorted[i].projectShadowCachePtr != sorted[i - 1].projectShadowCachePtr) {
            if (groups == bucketCount) return i;
            ++groups;
        }
    }
    return count;
}

// Only the bound and the caster count build up over a group. Depths, colour, flags and pixel
// limits are overwritten by each caster, so those of the group's last caster in sorted order
// stand.
uint32_t FillBuckets(ProjectShadowView& view, const CasterSort* sorted, int accepted, const RenderableSceneRef* refs) {
    uint32_t open = 0;
    Bucket* bucket = nullptr;
    for (int i = 0; i < accepted; ++i) {
        if (i == 0 || sorted[i].projectShadowCachePtr != sorted[i - 1].projectShadowCachePtr) {
            // The footprint order can split a group into several runs, and each run opens a
            // bucket, so the list can fill up before the accepted casters are used up.
            if (open == view.bucketCount) break;
            bucket = &view.bucketList[open++];
            bucket->casterBound = {Math::Vector(kEmptyBound, kEmptyBound, kEmptyBound), Math::Vector(-kEmptyBound, -kEmptyBound, -kEmptyBound)};
            // The bucket refers to its casters as a run of the sorted array. AssignCaches reads
            // that run again, so the array must keep its order between the two calls.
            bucket->tempCasterIndex = static_cast<uint32_t>(i);
            bucket->tempCasterCount = 0;
            bucket->tempRendIndex = static_cast<uint32_t>(sorted[i].rendIndex);
            bucket->cacheIndex = ProjectShadowView::kNoCache;
        }
        Renderable3D& rend = RendOf(refs, sorted[i]);
        bucket->shadowCastDepth = rend.shadowCastDepth;
        bucket->shadowCastStartDepth = rend.shadowCastStartDepth;
        Grow(bucket->casterBound, rend.worldBound);
        rend.projectShadowCast = bucket;
        ++bucket->tempCasterCount;
        const Math::Vector4::Components& c = rend.shadowColor.data;
        // Stored as the offset from white: ReceivedShadowColor scales it by the alpha and adds the
        // one back.
        bucket->receiveColor = Math::Vector4(c.x - 1.0f, c.y - 1.0f, c.z - 1.0f, c.w);
        bucket->casterFlags = rend.projectShadowFlags;
        bucket->minPixels = rend.shadowMinBlur;
        bucket->maxPixels = rend.shadowMaxBlur;
    }
    return open;
}

// Buckets first reclaim their old caches, and only then are the free ones handed out; otherwise an
// early bucket could take the cache a later one still owns. A cache whose inUse is still set on
// entry can be neither reclaimed nor handed out.
void AssignCaches(ProjectShadowView& view, const CasterSort* sorted, int accepted, uint32_t openBuckets, const RenderableSceneRef* refs) {
    constexpr uint32_t kCaches = ProjectShadowView::kCacheCount;
    // Buckets beyond the caches' number stay without one: nothing places or draws them.
    const uint32_t served = std::min(openBuckets, kCaches);
    for (uint32_t b = 0; b < served; ++b) {
        Bucket& bucket = view.bucketList[b];
        bucket.cacheIndex = ProjectShadowView::kNoCache;
        for (uint32_t e = bucket.tempCasterIndex; e < bucket.tempCasterIndex + bucket.tempCasterCount; ++e) {
            const CasterSort& caster = sorted[e];
            // An index outside the array is passed over before it is used to look up a cache.
            if (caster.cacheIdx >= kCaches) continue;
            const ShadowCache& c = view.caches[caster.cacheIdx];
            // The key test rejects a cache that has gone to another group since the index was
            // noted, and inUse rejects one an earlier bucket has just claimed.
            if (c.projectShadowCachePtr != caster.projectShadowCachePtr || c.inUse) continue;
            TakeCache(view, bucket, b, caster.cacheIdx);
            break;
        }
    }
    // The scan never steps back, since a cache taken here stays taken for the rest of the call.
    uint32_t scan = 0;
    for (uint32_t b = 0; b < served; ++b) {
        Bucket& bucket = view.bucketList[b];
        if (bucket.cacheIndex != ProjectShadowView::kNoCache) continue;
        while (scan < kCaches && view.caches[scan].inUse) ++scan;
        // Comes about only when some caches were already in use on entry, because served is at
        // most kCaches.
        if (scan == kCaches) break;
        TakeCache(view, bucket, b, scan);
        ShadowCache& c = view.caches[scan];
        // The stored receivers belong to the previous holder. With both counts at zero
        // DrawReceivers passes the cache over until it is filled again.
        c.dirtyPriority = ShadowCache::kRefillNow;
        c.entCount = 0;
        c.polyCount = 0;
        std::fill(std::begin(c.polyRayDepth), std::end(c.polyRayDepth), kFloorUnknown);
    }
    // Records the pairing on both sides for the next selection: the cache keeps the group key and
    // the group's word keeps the index. A previous holder's word may still name this cache, but
    // its key no longer matches.
    for (uint32_t b = 0; b < served; ++b) {
        Bucket& bucket = view.bucketList[b];
        if (bucket.cacheIndex == ProjectShadowView::kNoCache) continue;
        uint32_t* word = sorted[bucket.tempCasterIndex].projectShadowCachePtr;
        view.caches[bucket.cacheIndex].projectShadowCachePtr = word;
        *word = bucket.cacheIndex;
    }
    // A group lit by the second light group has its receivers refilled every frame.
    for (int i = 0; i < accepted; ++i) {
        // Tests the index the caster came with. A group that was handed a different cache had that
        // one marked for refilling in the second loop.
        if (sorted[i].cacheIdx < kCaches && (RendOf(refs, sorted[i]).lightState.lightMask & 2) != 0)
            view.caches[sorted[i].cacheIdx].dirtyPriority = ShadowCache::kRefillNow;
    }
}

} // namespace Graphics
