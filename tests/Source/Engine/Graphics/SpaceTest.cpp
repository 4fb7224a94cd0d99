/*
 * Exercises the step that turns references to renderables into draw entries for one viewport. The
 * fixture tests fill a small pass table and a lookup that picks from it, build references at
 * chosen depths and call Gather, which appends to the shared entry and dynamic pools. Draw order
 * comes from a 64-bit key in the entry, so a test reads the entries either as gathered or through
 * a sorted copy. Gather does not empty the pools, so a test that wants a fresh result sets
 * entries.size to zero first. The viewport lights and the depot pointer are globals and are reset
 * around each fixture test.
 */
#include "Source/Engine/Graphics/Space.h"

#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/MaterialDepot.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/LightArrays.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "TestSupport.h"

#include <algorithm>
#include <numbers>
#include <vector>

namespace Graphics {
namespace {

using Ref = RenderableSceneRef;

constexpr uint32_t kVisibleInWorld = 0x1u | 0x1u << 16; // default viewport mask, space filter 1
// Bits 20 and 21 let a pass use its depth sort. A reference without them has the sort method
// masked off, and its entries keep a depth key of zero.
constexpr uint32_t kDepthSorts = 0x3u << 20;
// Scale 0 and offset 1 give an alpha of 1 at any distance, and the huge last two values keep the
// distance limits out of play.
const Math::Vector4 kNeverFaded{0.0f, 1.0f, 1e38f, 1e38f};

// 640 by 480 agrees with the 4:3 aspect ratio that the fixture gives the projection.
struct ScreenTarget : RenderTarget {
    ScreenTarget() { width = 640, height = 480; }
};

// A depot space seen through a 60-degree viewport whose camera stands at the origin looking along +Z.
class SpaceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Math::Matrix43 camera;
        camera.MakeIdentity();
        vp.SetCameraMatrix(camera);
        vp.SetRelativeCorner(0.0f, 0.0f, 1.0f, 1.0f);
        vp.SetPerspProjection(std::numbers::pi_v<float> / 3.0f, 4.0f / 3.0f);
        vp.SetLodEnabled(true);
        // Refresh follows the camera, corner and projection calls, so what it derives from them is
        // current. The detail switch differs: some tests flip it later without another Refresh.
        vp.Refresh(&target);
        space.spaceFilter = 1;
        geom.material = &material;
        for (Renderable3D& r : rends) r.geom = &geom;
        entryStore.resize(64);
        // The pool borrows the vector's memory, so resizing entryStore after this point would
        // leave the pool pointing at freed storage. The same holds for dynamicStore.
        entries.pool = entryStore.data();
        entries.poolSize = static_cast<int>(entryStore.size());
        dynamicStore.resize(8);
        dynamics.pool = dynamicStore.data();
        dynamics.poolSize = static_cast<int>(dynamicStore.size());
        // This is global state: without the reset, lights placed by one test would still light the
        // renderables of the next.
        g_viewportLights = LightArrays{};
    }
    void TearDown() override {
        // Drops the depot that the marker test installs; otherwise later batches would gain marker
        // entries and their counts would be off.
        MaterialDepot::g_instance = nullptr;
        EngineTest::TearDown();
    }
    // A reference drawing `count` passes from `first` whatever its light count and transparency.
    void UseAllColumns(int first, int count) {
        // An element holds the pass count, the first pass, whether that pass is depth-first, and
        // whether the effect requires it. The outer index goes by light count, the inner one is 0
        // for opaque and 1 for alpha.
        for (auto& featureSet : lookup.data[0])
            for (auto& e : featureSet) e = {static_cast<uint8_t>(count), static_cast<uint8_t>(first), 0, 0};
    }
    // Gives a sphere of radius 1 on the camera's axis at depth z. The reference points at the
    // fixture's lookup and passes, so a test may refill those tables after making it.
    Ref MakeRef(int rend, float z, uint32_t flags = kVisibleInWorld | kDepthSorts) {
        return {flags | Ref::kInitialised, &rends[rend], &lookup, passes, {0.0f, 0.0f, z, 1.0f}, kNeverFaded};
    }
    // The default clearMask of all ones leaves the per-frame marks in the references' flags; a
    // mask with zero bits removes those marks after the batch.
    void Gather(std::vector<Ref>& refs, uint32_t clearMask = 0xFFFFFFFFu) {
        space.GetBatches(&vp, entries, dynamics, refs.data(), static_cast<int>(refs.size()), vp.visibleMask, clearMask);
    }
    // The gathered entries in draw order, as the scene sorts them.
    std::vector<Space::RenderEntry> Sorted() {
        // Sorting a copy leaves the pool in gathering order, and the stable sort keeps that order
        // for entries with equal keys.
        std::vector<Space::RenderEntry> sorted(entries.pool, entries.pool + entries.size);
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.bucketKey < b.bucketKey; });
        return sorted;
    }
    // Five lights around (0, 0, 10) in the viewports' dynamic point-light array.
    static void PutFiveLights() {
        // A block holds four lights, so light 4 lands in lane 0 of block 1. The lane writes step
        // from x through the four consecutive floats of the vector.
        for (int i = 0; i < 5; ++i) {
            LightPointSoA& b = g_viewportLights.lightPointDyn[i / 4];
            const int j = i % 4;
            (&b.posz.data.x)[j] = 10.0f;
            (&b.rad.data.x)[j] = 5.0f;
            b.sceneIdx[j] = static_cast<uint16_t>(i);
            b.lightMask[j] = 1;
        }
        g_viewportLights.pointDynCount = 5;
    }
    // Only valid for renderables inside rends, since it subtracts the array's start; a depot
    // marker has a null rend and must not come here.
    int IndexOf(const Renderable* r) const { return static_cast<int>(static_cast<const Renderable3D*>(r) - rends); }

    ScreenTarget target;
    Viewport vp;
    MaterialDepotSpace space;
    Material material;
    Geometry geom;
    Renderable3D rends[4];
    PassInfo passes[4] = {};
    EffectLodFeatureLookup lookup = {};
    std::vector<Space::RenderEntry> entryStore;
    Util::PoolArray<Space::RenderEntry> entries;
    std::vector<Renderable*> dynamicStore;
    Util::PoolArray<Renderable*> dynamics;
};

// 1.0f is 0x3F800000, and flipping its low 31 bits gives 0x407FFFFF; 2.0f gives the smaller
// 0x3FFFFFFF. Negative values keep their bits, so their set top bit puts them after the
// non-negative ones, with -1 ahead of -2.
TEST(SpaceKeyTest, DepthKeysFlipAllButTheSignOfNonNegativeValuesSoThatLargerValuesComeFirst) {
    struct Case {
        float k;
        uint32_t u;
    };
    const Case cases[] = {{0.0f, 0x7FFFFFFFu}, {1.0f, 0x407FFFFFu}, {2.0f, 0x3FFFFFFFu}, {-1.0f, 0xBF800000u}, {-2.0f, 0xC0000000u}};
    for (const Case& c : cases) EXPECT_EQ(Space::DepthKey(c.k), c.u) << c.k;
    EXPECT_LT(Space::DepthKey(2.0f), Space::DepthKey(1.0f));
    EXPECT_LT(Space::DepthKey(-1.0f), Space::DepthKey(-2.0f));
}

// The bucket fills bits 48 to 63, the depth key bits 8 to 39 and the pass index bits 0 to 7. Bits
// 40 to 47 stay zero.
TEST(SpaceKeyTest, BucketKeysHoldBucketDepthKeyAndPassIndexFromTheTop) {
    EXPECT_EQ(Space::BucketKey(0x1234, 0xDEADBEEFu, 7), 0x123400DEADBEEF07ull);
    EXPECT_EQ(Space::BucketKey(0xFFFF, 0, 0xFF), 0xFFFF0000000000FFull);
}

TEST_F(SpaceTest, TheTransparentLayerDrawsFarToNearAndTheOccludersNearToFar) {
    UseAllColumns(0, 1);
    struct Case {
        uint8_t sortMethod;
        std::vector<int> order;
    };
    const Case cases[] = {{2, {1, 2, 0}}, {1, {0, 2, 1}}};
    for (const Case& c : cases) {
        // Bucket 7 and pass index 0 are shared by all three references, so only the depth key can
        // decide their order.
        passes[0] = {7, c.sortMethod, 0, 0x100};
        std::vector<Ref> refs = {MakeRef(0, 10), MakeRef(1, 30), MakeRef(2, 20)};
        entries.size = 0;
        Gather(refs);
        std::vector<int> order;
        for (const auto& e : Sorted()) {
            order.push_back(IndexOf(e.rend));
            EXPECT_EQ(e.bucketKey >> 48, 7u);
        }
        EXPECT_EQ(order, c.order) << int{c.sortMethod};
    }
}

TEST_F(SpaceTest, ObjectsBehindTheCameraComeFirstNearToFarAndLastFarToNear) {
    UseAllColumns(0, 1);
    vp.SetLodEnabled(false);
    passes[0] = {7, 2, 0, 0x100};
    std::vector<Ref> refs = {MakeRef(0, 10), MakeRef(1, -1e6f)}; // a huge bound behind the camera
    // The radius reaches into the view from z = -1e6, so culling keeps the object. Its negative
    // depth then gives a key with the top bit set, which sorts after the one for depth 10.
    refs[1].boundSphere.data.w = 1e38f;
    Gather(refs);
    EXPECT_EQ(IndexOf(Sorted().back().rend), 1);
}

TEST_F(SpaceTest, WithoutADepthSortEntriesOrderByBucketThenPassIndex) {
    UseAllColumns(0, 3);
    // Pass 1 leads through its lower bucket 2. Passes 2 and 0 share bucket 3, where pass index 0
    // goes before 1, so the first pass in the table is drawn last.
    passes[0] = {3, 2, 1, 0x100};
    passes[1] = {2, 0, 0, 0x200};
    passes[2] = {3, 0, 0, 0x300};
    std::vector<Ref> refs = {MakeRef(0, 10, kVisibleInWorld)}; // no depth-sort bits: sort method 2 is masked off
    Gather(refs);
    const auto sorted = Sorted();
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].bucketKey, 0x0002000000000000ull);
    EXPECT_EQ(sorted[1].bucketKey, 0x0003000000000000ull);
    EXPECT_EQ(sorted[2].bucketKey, 0x0003000000000001ull);
    EXPECT_EQ(sorted[2].renderRefKey, 0x100u);
}

TEST_F(SpaceTest, ASpaceFilterAboveSevenKeepsItsThreeBitsAndMatchesNoOtherFlag) {
    UseAllColumns(0, 1);
    passes[0] = {1, 0, 0, 0x100};
    // 0x11 cut to three bits is 1, which matches bit 16 of the first reference. Uncut, 0x11 << 16
    // would include bit 20 and let the second reference in through its depth-sort flags.
    space.spaceFilter = 0x11; // bit 4 would fall on the depth-sort flags
    std::vector<Ref> refs = {MakeRef(0, 10), MakeRef(1, 10, 0x1u | kDepthSorts)};
    Gather(refs);
    ASSERT_EQ(entries.size, 1);
    EXPECT_EQ(entries[0].rend, &rends[0]);
}

TEST_F(SpaceTest, AReferenceIsLitAndBuiltOnceAFrameAndTheLastBatchClearsThoseMarks) {
    UseAllColumns(0, 1);
    passes[0] = {1, 0, 0, 0x100};
    PutFiveLights();
    std::vector<Ref> refs = {MakeRef(0, 10, kVisibleInWorld | Ref::kLit | Ref::kDynamic), MakeRef(1, -10, kVisibleInWorld | Ref::kLit | Ref::kDynamic)};
    rends[0].SetLightMask(1);
    Gather(refs);
    EXPECT_EQ(refs[0].flags & (Space::kLightRefreshed | Space::kBuildQueued), Space::kLightRefreshed | Space::kBuildQueued);
    EXPECT_EQ((refs[0].flags & Space::kLightClassBits) >> 22, 2u); // five lights, halved
    // A second refresh with this mask would bring the light count down to 0, so the count of 5
    // below proves that the mark held it back.
    rends[0].SetLightMask(0);
    // The mask has zeros at bits 26 and 28 only, so the light class and the other flags survive
    // the clearing.
    Gather(refs, 0xEBFFFFFFu); // the frame's last batch
    EXPECT_EQ(dynamics.size, 1);
    EXPECT_EQ(rends[0].lightState.pointSpotCount, 5); // not refreshed again
    EXPECT_EQ(refs[0].flags & (Space::kLightRefreshed | Space::kBuildQueued), 0u);
    EXPECT_EQ(entries.size, 2); // drawn in both batches
    EXPECT_EQ(refs[1].flags & (Space::kLightRefreshed | Space::kBuildQueued), 0u); // behind the camera: culled
}

TEST_F(SpaceTest, FadedOrTransparentRenderablesUseTheAlphaColumn) {
    // Column 0 starts at pass 0 and column 1 at pass 1, so the key 0x100 or 0x500 in an entry
    // tells which column was used.
    lookup.data[0][0][0] = {1, 0, 0, 0};
    lookup.data[0][0][1] = {1, 1, 0, 0};
    passes[0] = {1, 0, 0, 0x100};
    passes[1] = {5, 0, 0, 0x500};
    // Alpha is 100/64 minus the squared distance over 64. At 8 that is 36/64 = 0.5625; at 5 it is
    // 75/64, which is capped at 1 and so counts as opaque.
    const Math::Vector4 fading{-1.0f / 64.0f, 100.0f / 64.0f, 1e38f, 99.875f}; // off distance 10
    std::vector<Ref> refs = {MakeRef(0, 8), MakeRef(1, 8, kVisibleInWorld | Ref::kAlphaFaded), MakeRef(2, 5)};
    refs[0].lodData = refs[2].lodData = fading;
    Gather(refs);
    ASSERT_EQ(entries.size, 3);
    EXPECT_EQ(entries[0].renderRefKey, 0x500u); // faded by distance
    EXPECT_NEAR(entries[0].alphaFade, 0.5625f, 1e-5f);
    EXPECT_EQ(entries[1].renderRefKey, 0x500u); // its colour's alpha is below 1
    EXPECT_EQ(entries[1].alphaFade, 1.0f);
    EXPECT_EQ(entries[2].renderRefKey, 0x100u); // nearer than the fade: opaque at alpha 1
    EXPECT_EQ(entries[2].alphaFade, 1.0f);

    entries.size = 0;
    // With detail levels off the distance no longer matters; at 50 the same formula would give
    // (100 - 2500)/64 = -37.5.
    vp.SetLodEnabled(false);
    refs[0].boundSphere.data.z = 50; // far beyond its off distance
    Gather(refs);
    EXPECT_EQ(entries[0].renderRefKey, 0x100u);
    EXPECT_EQ(entries[0].alphaFade, 1.0f);
}

TEST_F(SpaceTest, ADepthFirstPassIsSkippedUnlessTheEffectRequiresIt) {
    passes[0] = {1, 0, 0, 0x100};
    passes[1] = {2, 0, 1, 0x200};
    std::vector<Ref> refs = {MakeRef(0, 10)};
    for (uint8_t require : {0, 1}) {
        // Both passes are offered and the first is flagged depth-first. Without the requirement
        // the gathering starts at pass 1, leaving one entry with key 0x200.
        for (auto& featureSet : lookup.data[0])
            for (auto& e : featureSet) e = {2, 0, 1, require};
        entries.size = 0;
        Gather(refs);
        ASSERT_EQ(entries.size, require ? 2 : 1);
        EXPECT_EQ(entries[0].renderRefKey, require ? 0x100u : 0x200u);
    }
}

TEST_F(SpaceTest, TheDepotsMarkersFollowTheEntriesOfABatchWithReferences) {
    static MaterialDepot depot; // too large for the stack
    // A checkpoint of zero yields no marker, so just the two buckets set below produce entries.
    for (uint16_t& bucket : depot.bucketCheckpoints) bucket = 0;
    depot.bucketCheckpoints[MaterialDepot::CP_DecalStart] = 5;
    depot.bucketCheckpoints[MaterialDepot::CP_ColorEnd] = 9; // the decal layer's end has no bucket
    MaterialDepot::g_instance = &depot;
    UseAllColumns(0, 1);
    passes[0] = {1, 0, 0, 0x100};
    std::vector<Ref> none;
    Gather(none);
    EXPECT_EQ(entries.size, 0);
    std::vector<Ref> refs = {MakeRef(0, -10)}; // culled, but the batch has a reference
    Gather(refs);
    ASSERT_EQ(entries.size, 2);
    EXPECT_EQ(entries[0].renderRefKey, SceneGraph::kSpecialAlphaBlendTransparent);
    EXPECT_EQ(entries[0].bucketKey, uint64_t{5} << 48);
    EXPECT_EQ(entries[0].rend, nullptr);
    EXPECT_EQ(entries[1].renderRefKey, SceneGraph::kSpecialAlphaBlendDefault);
    EXPECT_EQ(entries[1].bucketKey, uint64_t{9} << 48);
}

TEST_F(SpaceTest, EntriesBeyondTheFramesRoomAreRefusedWithAReport) {
    UseAllColumns(0, 1);
    passes[0] = {1, 0, 0, 0x100};
    // Only the limit shrinks; the vector still has 64 elements, so a write past the limit would
    // show up in entryStore[1] instead of corrupting memory.
    entries.poolSize = 1;
    std::vector<Ref> refs = {MakeRef(0, 10), MakeRef(1, 10)};
    Gather(refs);
    EXPECT_EQ(entries.size, 1);
    EXPECT_EQ(entryStore[1].rend, nullptr); // never written past the end
    EXPECT_EQ(Captured(), "Space: no room for another render entry this frame (1); it is not drawn\n");
}

} // namespace
} // namespace Graphics
