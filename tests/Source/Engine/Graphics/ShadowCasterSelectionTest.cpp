/*
 * Checks how caster groups are chosen for shadow buckets, how buckets get caches, where a shadow
 * lands in its tile and which caches are refilled. Frame runs the selection in the order it needs:
 * cache indices of the last frame are read and shared within a group, the nearest groups are
 * accepted, buckets are filled and caches assigned. A group is known by the address of its word,
 * and the value in that word carries its cache index to the next frame. The placement formulas and
 * the refill schedule are tested apart from Frame, on buckets and caches filled in by hand.
 */
#include "Source/Engine/Graphics/ShadowCasterSelection.h"

#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Scene.h"
#include "TestSupport.h"

#include <cmath>
#include <iterator>
#include <vector>

namespace {

using Graphics::CacheSort;
using Graphics::CasterPixelSortCmp;
using Graphics::CasterSort;
using Graphics::CasterSortCmp;
using Graphics::ProjectShadowView;
using Graphics::Renderable3D;
using Graphics::RenderableSceneRef;
using Graphics::ShadowCache;
using Bucket = ProjectShadowView::Bucket;
constexpr uint32_t kNone = ProjectShadowView::kNoCache;

class ShadowCasterSelectionTest : public EngineTest {
protected:
    // n caster groups of one renderable each, group i at squared distance distances[i].
    void MakeGroups(const std::vector<float>& distances) {
        // At most 16 groups fit. Each caster points at its own renderable's word, so the groups
        // are separate until a case redirects the pointers, which it must do in both the
        // renderable and the caster entry.
        const size_t n = distances.size();
        ASSERT_LE(n, std::size(rends));
        casters.assign(n, {});
        for (size_t i = 0; i < n; ++i) {
            rends[i].worldBound = {Math::Vector(-1.0f, 0.0f, -1.0f), Math::Vector(1.0f, 2.0f, 1.0f)};
            refs[i].rend = &rends[i];
            casters[i] = {distances[i], false, false, static_cast<int32_t>(i), kNone, rends[i].projectShadowCachePtr, 64};
        }
    }
    // One frame's grouping: the candidates of the current array.
    uint32_t Frame() {
        // The index is read before the word is emptied. When two casters share a word, the first
        // takes the index and the second already reads kNone, which is why ShareLowestCacheIndex
        // has to follow and give the whole group one index.
        for (CasterSort& c : casters) {
            c.cacheIdx = *c.projectShadowCachePtr;
            *c.projectShadowCachePtr = kNone;
        }
        for (ShadowCache& c : view.caches) c.inUse = 0;
        Graphics::ShareLowestCacheIndex(casters.data(), static_cast<int>(casters.size()));
        // Two sorts with different jobs: by distance to decide who is accepted, then by footprint
        // over the accepted entries alone to decide the bucket order. Sorting the whole array the
        // second time could move a rejected caster into the accepted range.
        Graphics::SortCasters(casters.data(), static_cast<int>(casters.size()), CasterSortCmp);
        accepted = Graphics::CountAcceptedCasters(casters.data(), static_cast<int>(casters.size()), view.bucketCount);
        Graphics::SortCasters(casters.data(), accepted, CasterPixelSortCmp);
        const uint32_t open = Graphics::FillBuckets(view, casters.data(), accepted, refs);
        Graphics::AssignCaches(view, casters.data(), accepted, open, refs);
        return open;
    }

    Renderable3D rends[16];
    RenderableSceneRef refs[16] = {};
    std::vector<CasterSort> casters;
    Bucket buckets[16] = {};
    ProjectShadowView view;
    int accepted = 0;
};

TEST_F(ShadowCasterSelectionTest, ComparatorsPutLargeCastersFirstThenDistanceOrFootprintThenTheGroupKey) {
    // Only the addresses serve, as group keys; taking both from one array gives them a fixed
    // order.
    uint32_t words[2];
    const CasterSort nearSmall{1.0f, false, false, 0, kNone, &words[1], 32};
    const CasterSort farLarge{9.0f, true, false, 1, kNone, &words[1], 16};
    const CasterSort farSmallWide{9.0f, false, false, 2, kNone, &words[1], 128};
    const CasterSort nearSmallLowKey{1.0f, false, false, 3, kNone, &words[0], 32};
    const struct Case {
        const CasterSort *a, *b;
        int byDistance, byPixels;
    } cases[] = {
        {&farLarge, &nearSmall, -1, -1},         {&nearSmall, &farLarge, 1, 1},   {&nearSmall, &farSmallWide, -1, 1},
        {&nearSmallLowKey, &nearSmall, -1, -1}, {&nearSmall, &nearSmall, 0, 0},
    };
    for (const Case& c : cases) {
        // A comparator promises only the sign of its result, so the sign is what gets compared.
        // Near against far and wide shows the difference: 1 < 9 puts the near one first by
        // distance, 32 < 128 puts it second by footprint.
        const int d = CasterSortCmp(*c.a, *c.b), p = CasterPixelSortCmp(*c.a, *c.b);
        EXPECT_EQ((d > 0) - (d < 0), c.byDistance) << c.a->rendIndex << " " << c.b->rendIndex;
        EXPECT_EQ((p > 0) - (p < 0), c.byPixels) << c.a->rendIndex << " " << c.b->rendIndex;
    }
}

TEST_F(ShadowCasterSelectionTest, OfFourteenGroupsTheTwelveNearestGetBucketsLargeCastersFirst) {
    view.Create(nullptr, 256, buckets, 12);
    std::vector<float> d;
    for (int i = 0; i < 14; ++i) d.push_back(static_cast<float>(i + 1));
    MakeGroups(d);
    casters[13].largeCaster = true; // the farthest, but large
    // The large caster at distance 14 comes first and leaves 11 places, which go to the small ones
    // at distances 1 to 11, indices 0 to 10.
    EXPECT_EQ(Frame(), 12u);
    EXPECT_EQ(accepted, 12);
    // Casters 11 and 12 (the two farthest small ones) are left out.
    EXPECT_EQ(rends[11].projectShadowCast, nullptr);
    EXPECT_EQ(rends[12].projectShadowCast, nullptr);
    EXPECT_EQ(rends[13].projectShadowCast, &buckets[0]);
    // On a first frame every bucket takes a new cache, in order, and is refilled at once.
    for (uint32_t b = 0; b < 12; ++b) {
        EXPECT_EQ(buckets[b].cacheIndex, b);
        EXPECT_EQ(view.caches[b].dirtyPriority, ShadowCache::kRefillNow);
        EXPECT_EQ(view.caches[b].bucketIndex, b);
        EXPECT_EQ(*view.caches[b].projectShadowCachePtr, b);
    }
}

TEST_F(ShadowCasterSelectionTest, AGroupKeepsItsCacheFromFrameToFrameWhateverItsBucket) {
    view.Create(nullptr, 256, buckets, 12);
    MakeGroups({1.0f, 2.0f, 3.0f});
    Frame();
    const uint32_t before = *rends[2].projectShadowCachePtr;
    // A value to recognise: a newly assigned cache would have kRefillNow here after the next
    // frame.
    for (ShadowCache& c : view.caches) c.dirtyPriority = 4;
    rends[2].shadowMaxBlur = 200; // now the widest: the first bucket
    // Frame has reordered the array, so the caster is found by its renderable index, not by its
    // position.
    for (CasterSort& c : casters)
        if (c.rendIndex == 2) c.maxTexturePixels = 200;
    Frame();
    EXPECT_EQ(rends[2].projectShadowCast, &buckets[0]);
    EXPECT_EQ(buckets[0].cacheIndex, before);
    EXPECT_EQ(view.caches[before].dirtyPriority, 4); // kept, not refilled
}

TEST_F(ShadowCasterSelectionTest, TheRenderablesOfOneInstanceShareOneBucketAndTheLowestCacheIndex) {
    view.Create(nullptr, 256, buckets, 12);
    MakeGroups({1.0f, 2.0f, 3.0f});
    uint32_t instanceWord = 7;
    // By distance, group 1 lies between these two. Their equal footprint of 64 and their common
    // key bring them side by side in the second sort, so that they can fill one bucket as a run of
    // two.
    for (int i : {0, 2}) {
        rends[i].projectShadowCachePtr = &instanceWord;
        casters[i].projectShadowCachePtr = &instanceWord;
    }
    rends[0].worldBound = {Math::Vector(-3.0f, 0.0f, 0.0f), Math::Vector(-2.0f, 1.0f, 1.0f)};
    rends[2].worldBound = {Math::Vector(2.0f, -1.0f, 0.0f), Math::Vector(3.0f, 1.0f, 2.0f)};
    rends[2].shadowColor = Math::Vector4(0.25f, 0.5f, 0.75f, 0.5f);
    Frame();
    EXPECT_EQ(rends[0].projectShadowCast, rends[2].projectShadowCast);
    const Bucket& b = *static_cast<Bucket*>(rends[0].projectShadowCast);
    EXPECT_EQ(b.tempCasterCount, 2u);
    EXPECT_EQ(b.casterBound.lower.GetScalarX(), -3.0f);
    EXPECT_EQ(b.casterBound.lower.GetScalarY(), -1.0f);
    EXPECT_EQ(b.casterBound.upper.GetScalarX(), 3.0f);
    EXPECT_EQ(b.casterBound.upper.GetScalarZ(), 2.0f);
    // The group's shadow colour, less one in red, green and blue, comes from its last renderable.
    const Math::Vector4::Components& c = b.receiveColor.data;
    // The two may come in either order, so the expected colour depends on which one ended the run:
    // 0.25 - 1 = -0.75 for renderable 2, or 0 - 1 = -1 for the default colour.
    const bool lastIsTwo = casters[b.tempCasterIndex + 1].rendIndex == 2;
    EXPECT_EQ(c.x, lastIsTwo ? -0.75f : -1.0f);
    EXPECT_EQ(c.w, lastIsTwo ? 0.5f : 1.0f);
}

TEST_F(ShadowCasterSelectionTest, BucketsBeyondTheTwelfthGetNoCache) {
    view.Create(nullptr, 256, buckets, 14);
    std::vector<float> d;
    for (int i = 0; i < 14; ++i) d.push_back(static_cast<float>(i + 1));
    MakeGroups(d);
    // All 14 groups get buckets, since the bucket count sets that limit; the caches run out
    // separately, after 12.
    EXPECT_EQ(Frame(), 14u);
    for (uint32_t b = 0; b < 12; ++b) EXPECT_EQ(buckets[b].cacheIndex, b);
    EXPECT_EQ(buckets[12].cacheIndex, kNone);
    EXPECT_EQ(buckets[13].cacheIndex, kNone);
}

TEST_F(ShadowCasterSelectionTest, ACacheTakenOverDoesNotPlaceItsNewGroupOnTheFloorItsPreviousHolderLeft) {
    view.Create(nullptr, 256, buckets, 12);
    MakeGroups({1.0f});
    uint32_t previousHolder = 0;
    view.caches[0].projectShadowCachePtr = &previousHolder;
    // This height lies inside the new caster's bound of 0 to 2, so if it survived the takeover it
    // would pass for a floor close under the caster and could shrink the footprint.
    for (float& depth : view.caches[0].polyRayDepth) depth = 1.5f; // the previous holder's floor
    Frame();
    ASSERT_EQ(buckets[0].cacheIndex, 0u);
    buckets[0].castRange = Math::Vector4(0.5f, 0.5f, 0.0f, 0.0f);
    buckets[0].maxPixels = 256;
    Graphics::PlaceBucket(buckets[0], view.caches[0], 256);
    // Placed on the whole tile until its own refill finds its floor.
    EXPECT_EQ(view.caches[0].blurScale, 1.0f);
}

TEST_F(ShadowCasterSelectionTest, PlacementFollowsTheFloorAndGrowsTheBoundByTheMargin) {
    Bucket b = {};
    b.castRange = Math::Vector4(0.5f, 0.5f, 0.0f, 0.0f);
    b.receiveRangeBase = Math::Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    b.casterBound = {Math::Vector(-1.0f, 0.0f, -1.0f), Math::Vector(1.0f, 2.0f, 1.0f)};
    b.shadowCastStartDepth = 1.0f;
    b.shadowCastDepth = 10.0f;
    b.minPixels = 16;
    b.maxPixels = 128;
    ShadowCache c = {};
    c.polyRayDepth[0] = -3.0f;
    Graphics::PlaceBucket(b, c, 256);
    // Start 2 is 5 above the floor of a 10 deep cast: half the tile, 64 texels, 2 * 6 / 64 margin.
    EXPECT_FLOAT_EQ(c.blurScale, 0.5f);
    EXPECT_FLOAT_EQ(c.casterBound.lower.GetScalarX(), -1.1875f);
    EXPECT_FLOAT_EQ(c.casterBound.lower.GetScalarY(), -0.015625f);
    EXPECT_FLOAT_EQ(b.casterBound.upper.GetScalarZ(), 1.1875f);
    // The cast reaches 10 below the grown caster bound, not below the start: -0.015625 - 10. The
    // margin in height is 1 / 64, one texel's share, while x and z grow by 0.1875.
    EXPECT_FLOAT_EQ(c.bound.lower.GetScalarY(), -10.015625f);
    EXPECT_FLOAT_EQ(c.bound.upper.GetScalarY(), 2.015625f);
    EXPECT_FLOAT_EQ(c.boundCenter.GetScalarY(), -4.0f);
    EXPECT_FLOAT_EQ(c.boundQuarter.GetScalarX(), 0.59375f);
    EXPECT_FLOAT_EQ(c.capsuleStart.data.y, 2.015625f);
    // Half the diagonal of the grown footprint: 1.1875 * sqrt(2).
    EXPECT_FLOAT_EQ(c.capsuleStart.data.w, 1.6793786f);
    EXPECT_FLOAT_EQ(c.capsuleEnd.GetScalarY(), -10.015625f);
    // World x -1.1875..1.1875 lands on 0.375..0.125: the middle half of the tile 0.5..0.
    const Math::Matrix43& m = b.castMatrix;
    // A quarter of the texture is spread over the grown width of 2 * 1.1875 = 2.375. The sign is
    // negative because the tile runs from 0.5 down to 0, and the offset 0.25 is its middle.
    EXPECT_FLOAT_EQ(m.v[0].data.x, -0.25f / 2.375f);
    EXPECT_FLOAT_EQ(m.v[0].data.w, 0.25f);
    EXPECT_FLOAT_EQ(m.v[1].data.z, -0.25f / 2.375f);
    EXPECT_FLOAT_EQ(m.v[1].data.w, 0.25f);
    EXPECT_FLOAT_EQ(m.v[2].data.y, 1.0f / 2.03125f);
    EXPECT_FLOAT_EQ(m.v[2].data.w, 0.015625f / 2.03125f);

    Graphics::SetReceiveMatrix(b, c);
    EXPECT_FLOAT_EQ(b.receiveRange.data.x, 0.25f);
    EXPECT_FLOAT_EQ(b.receiveRange.data.w, 0.75f);
    const Math::Matrix43& r = b.receiveMatrix;
    EXPECT_FLOAT_EQ(r.v[0].data.x, 0.5f / 2.375f);
    EXPECT_FLOAT_EQ(r.v[0].data.w, 0.5f);
    // Depth for receivers runs from the floor to the top of the cast, 2.015625 + 3 = 5.015625, so
    // that y -3 gives 0 and the top gives 1.
    EXPECT_FLOAT_EQ(r.v[2].data.y, 1.0f / 5.015625f);
    EXPECT_FLOAT_EQ(r.v[2].data.w, 3.0f / 5.015625f);
    EXPECT_FLOAT_EQ(c.clippedBound.lower.GetScalarY(), -3.0f);
    EXPECT_FLOAT_EQ(c.clippedBound.upper.GetScalarY(), 2.015625f);
}

TEST_F(ShadowCasterSelectionTest, WithoutAFloorTheFootprintIsTheLeastAllowedAndNeverNoTexels) {
    const struct Case {
        uint32_t minPixels;
        float blurScale;
    } cases[] = {{16, 16.0f / 128.0f}, {0, 1.0f / 128.0f}};
    for (const Case& k : cases) {
        Bucket b = {};
        b.castRange = Math::Vector4(0.0f, 0.0f, -0.5f, -0.5f);
        b.casterBound = {Math::Vector(0.0f, 0.0f, 0.0f), Math::Vector(1.0f, 1.0f, 1.0f)};
        b.shadowCastStartDepth = 1.0f;
        b.shadowCastDepth = 10.0f;
        b.minPixels = k.minPixels;
        b.maxPixels = 128;
        ShadowCache c = {};
        c.polyRayDepth[0] = -1e38f;
        Graphics::PlaceBucket(b, c, 256);
        EXPECT_FLOAT_EQ(c.blurScale, k.blurScale) << k.minPixels;
        // The margin is divided by the footprint in texels, so a minimum of 0 has to be raised to
        // one texel, 1 / 128, or the bound would become infinite.
        EXPECT_TRUE(std::isfinite(c.casterBound.upper.GetScalarX())) << k.minPixels;
        // With no floor, the receivers' floor is the bottom of the cast volume.
        Graphics::SetReceiveMatrix(b, c);
        EXPECT_FLOAT_EQ(c.clippedBound.lower.GetScalarY(), c.bound.lower.GetScalarY()) << k.minPixels;
    }
}

TEST_F(ShadowCasterSelectionTest, EveryUrgentCacheAndAFewOfTheOldestAreRefilledTheRestAge) {
    ShadowCache c[6] = {};
    const uint16_t priorities[6] = {5, 10000, 0, 10000, 7, 3};
    CacheSort list[6];
    for (int i = 0; i < 6; ++i) {
        c[i].dirtyPriority = priorities[i];
        list[i].cache = &c[i];
    }
    // Two urgent caches plus the three oldest of the others, 7, 5 and 3, make 5. The one left
    // over, at 0, ages to 1 and goes to the end of the list.
    EXPECT_EQ(Graphics::ScheduleRefills(list, 6, 3), 5u);
    EXPECT_EQ(list[0].cache->dirtyPriority, 10000);
    EXPECT_EQ(list[2].cache, &c[4]);
    EXPECT_EQ(list[5].cache, &c[2]);
    EXPECT_EQ(c[2].dirtyPriority, 1);
    // A scheduled cache does not age; its priority is still 5 when it is handed to the refill.
    EXPECT_EQ(c[0].dirtyPriority, 5);
}

} // namespace
