/*
 * Checks which triangles and which renderables a projected shadow collects when its cache is
 * refilled. The cases build small meshes under one fixed caster, add them to a scene as
 * world-space floor or as placed objects, refill the cache and read it back. Floor shows up in the
 * polygon count, placed objects in the receiver list and its links. The caster is recognised by
 * the address of one shared word, so a renderable pointing at that word belongs to the caster's
 * own group. Cases with a table reset the scene for each row, because cache, links and renderable
 * flags outlive a refill.
 */
#include "Source/Engine/Graphics/ShadowCache.h"

#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/Graphics/ProjectShadowView.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/SkinGeometry.h"
#include "TestSupport.h"
#include "tests/Source/Engine/Math/CollKDTreeTestSupport.h"

#include <cmath>
#include <memory>

namespace {

using Graphics::ProjectShadowView;
using Graphics::Renderable3D;
using Graphics::RenderableSceneRef;
using Graphics::ShadowCache;
using Math::Vector;
using Math::Vector3;

constexpr uint32_t kShownRef = RenderableSceneRef::kInitialised | 0x100000 | 1;

// Triangles of a collision tree given corner by corner, all in one leaf.
struct ReceiverMesh {
    std::vector<Vector3> corners;
    void Add(const Vector3& a, const Vector3& b, const Vector3& c) {
        corners.insert(corners.end(), {a, b, c});
    }
    // A small upward triangle lying under (x, z) at height h.
    void Under(float x, float z, float h) { Add({x - 0.1f, h, z - 0.1f}, {x - 0.1f, h, z + 0.2f}, {x + 0.2f, h, z - 0.1f}); }
    // The last field of a triangle tells whether another follows in the leaf: with six corners it
    // is true for the first (3 < 6) and false for the second (6 < 6).
    std::unique_ptr<TestTree> Tree() const {
        std::vector<TestTreeTriangle> t;
        for (int i = 0; i + 2 < static_cast<int>(corners.size()); i += 3) t.push_back({i, i + 1, i + 2, i + 3 < static_cast<int>(corners.size())});
        auto tree = std::make_unique<TestTree>(std::vector<TestTreeBranch>{}, t, corners);
        tree->Fixed();
        return tree;
    }
};

// One projected-shadow view over a scene of up to 40 renderables, with one cache in use under a
// caster whose bound spans x and z -1..1 and y 2..4, casting 10 down from 3.
class ShadowCacheTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Reset();
    }
    void TearDown() override {
        trees.clear();
        EngineTest::TearDown();
    }
    // Everything as at the start of a test.
    void Reset() {
        trees.clear();
        // The links are cleared before the renderables are overwritten, because a linked
        // renderable holds its own end of the list and a fresh one would forget it.
        for (ShadowCache& c : view.caches)
            for (Graphics::Renderable3DLink& link : c.receiverLink) link.Clear();
        for (Renderable3D& r : rends) {
            r = Renderable3D();
            // Set again after the assignment from a temporary, so that each renderable starts on
            // its own word and thus as a group by itself.
            r.projectShadowCachePtr = &r.projectShadowCache;
        }
        for (ProjectShadowView::Bucket& b : buckets) b = {};
        scene.renderables.size = 0;
        scene.renderables.pool = refs;
        scene.renderables.poolSize = kRefs;
        view.Create(&scene, 256, buckets, 12);
        view.AddCasterViewport(&viewport);
        ShadowCache& c = Cache();
        c.bucketIndex = 0;
        c.inUse = 1;
        c.projectShadowCachePtr = &casterWord;
        // These values depend on each other: the cast starts at the caster's middle, y 3, and ends
        // 10 lower at -7, which gives a centre of (3 - 7) / 2 = -2, a half height of 5 and a
        // quarter of 2.5. Changing one means changing the rest.
        c.casterBound = {Vector(-1, 2, -1), Vector(1, 4, 1)};
        c.bound = {Vector(-1, -7, -1), Vector(1, 3, 1)};
        c.boundCenter = Vector(0, -2, 0);
        c.boundHalf = Vector(1, 5, 1);
        c.boundQuarter = Vector(0.5f, 2.5f, 0.5f);
        // The radius is half the diagonal of the 2 x 2 footprint, so the capsule encloses its
        // corners.
        c.capsuleStart = Math::Vector4(0, 3, 0, std::sqrt(2.0f));
        c.capsuleEnd = Vector(0, -7, 0);
        buckets[0].cacheIndex = 0;
        buckets[0].shadowCastDepth = 10.0f;
    }
    ShadowCache& Cache() { return view.caches[0]; }

    // A receiving renderable of static geometry with the mesh's tree, placed by a translation
    // (the mesh is given in world space); identity: flagged as placed by the identity.
    Renderable3D& AddStatic(const ReceiverMesh& mesh, bool identity, Vector offset = Vector(0, 0, 0)) {
        trees.push_back(mesh.Tree());
        if (!identity) {
            // The tree holds the corners in the renderable's own space.
            ReceiverMesh local = mesh;
            // With offset (5, 1, 0) a corner at y -1 is stored at -2 and the matrix lifts it back.
            // An identity renderable keeps its world-space corners, so its offset has to stay
            // zero.
            for (Vector3& v : local.corners) v = {v.x - offset.GetScalarX(), v.y - offset.GetScalarY(), v.z - offset.GetScalarZ()};
            trees.back() = local.Tree();
        }
        auto& b = builders.emplace_back(std::make_unique<Graphics::StaticBuilder>());
        b->colltree = trees.back()->Tree();
        auto& g = staticGeoms.emplace_back(std::make_unique<Graphics::StaticGeometry>());
        g->staticBuilder = b.get();
        Renderable3D& r = Add(g.get(), identity);
        auto& x = transforms.emplace_back(std::make_unique<Graphics::Renderable3DTransform>());
        x->worldMat = Math::_matIdentity;
        x->worldMat.SetPos(offset);
        r.xform = x.get();
        return r;
    }
    // The order of the calls fixes the index into rends and refs, which some cases use directly.
    // Nothing checks the limit of kRefs; the largest case adds 34.
    Renderable3D& Add(Graphics::Geometry* g, bool identity) {
        const int i = scene.renderables.size++;
        Renderable3D& r = rends[i];
        r.geom = g;
        r.viewAttrib.spaceFilter = 1;
        r.projectShadowFlags = 0x30;
        r.worldBound = {Vector(-1, -2, -1), Vector(1, 1, 1)};
        refs[i] = {};
        refs[i].flags = kShownRef | (identity ? RenderableSceneRef::kIdentity : 0);
        refs[i].rend = &r;
        refs[i].boundSphere = Math::Vector4(0, 0, 0, 2);
        return r;
    }
    void Fill() {
        Graphics::CacheSort list{&Cache()};
        view.FillCache(&list, 1);
    }
    // An entry counts only when array and link agree at the same index; a listed receiver whose
    // link names another renderable gives false.
    bool Receives(const Renderable3D& r) {
        for (int i = 0; i < Cache().entCount; ++i)
            if (Cache().receiver[i] == &r) return Cache().receiverLink[i].rend == &r;
        return false;
    }

    static constexpr int kRefs = 40;
    Graphics::Scene scene;
    RenderableSceneRef refs[kRefs] = {};
    Renderable3D rends[kRefs];
    ProjectShadowView::Bucket buckets[12] = {};
    ProjectShadowView view;
    Graphics::Viewport viewport;
    uint32_t casterWord = 0;
    std::vector<std::unique_ptr<TestTree>> trees;
    std::vector<std::unique_ptr<Graphics::StaticBuilder>> builders;
    std::vector<std::unique_ptr<Graphics::StaticGeometry>> staticGeoms;
    std::vector<std::unique_ptr<Graphics::Renderable3DTransform>> transforms;
};

// With the samples sorted upward, s0 is the lowest and s2 the middle one. For {-3, 0, 0, 0, -5}
// that gives s2 - 1 = -1 and s0 - 0.5 = -5.5, so -1 is stored and the triangles at -3 and -5 go,
// leaving 3. For {0, -2, -2, -2, 0} the lowest decides: max(-3, -2.5) = -2.5 keeps all 5.
TEST_F(ShadowCacheTest, TheFloorFollowsTheMiddleOfTheFiveSamplesAndPrunesWhatLiesBelowIt) {
    constexpr float kNone = -1e38f; // no triangle under that sample
    const struct Case {
        float heights[5]; ///< under the centre, x + quarter, x - quarter, z + quarter, z - quarter
        float stored;     ///< max(s2 - 1, s0 - 0.5)
        // Triangles left after pruning. In the row that stores 1.5 the floor is held at 2 - 1 = 1,
        // so the triangle at 1.2 stays; at 1.5 it would be dropped.
        int kept;
    } cases[] = {
        {{0, 0, 0, 0, 0}, -0.5f, 5},
        {{0, 0, 0, -5, -5}, -1.0f, 3},
        {{-3, 0, 0, 0, -5}, -1.0f, 3},
        {{0, -2, -2, -2, 0}, -2.5f, 5},
        {{1, 1, 1, 1, 0.8f}, 0.3f, 5},
        // Stored 1.5, but the floor never rises above the caster's bottom less 1.
        {{2.5f, 2.5f, 2.5f, 2.5f, 1.2f}, 1.5f, 5},
        // Two samples hit: nothing stored but the least float; the bound's bottom prunes.
        {{0, -6.5f, kNone, kNone, kNone}, kNone, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.heights[0] << " " << k.heights[1] << " " << k.heights[2] << " " << k.heights[3] << " "
                                        << k.heights[4]);
        Reset();
        const float at[5][2] = {{0, 0}, {0.5f, 0}, {-0.5f, 0}, {0, 0.5f}, {0, -0.5f}};
        ReceiverMesh floor;
        for (int s = 0; s < 5; ++s)
            if (k.heights[s] != kNone) floor.Under(at[s][0], at[s][1], k.heights[s]);
        AddStatic(floor, true);
        Fill();
        EXPECT_FLOAT_EQ(Cache().polyRayDepth[0], k.stored);
        EXPECT_EQ(Cache().polyCount, k.kept);
        EXPECT_EQ(Cache().entCount, 0) << "geometry in world space gives triangles, not receivers";
        EXPECT_EQ(Cache().dirtyPriority, 0);
    }
}

TEST_F(ShadowCacheTest, PlacedStaticGeometryUnderTheColumnBecomesAReceiverUnlessTooSteep) {
    const struct Case {
        float degrees; ///< from horizontal
        bool receives;
    } cases[] = {{0, true}, {60, true}, {84, true}, {86, false}, {90, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.degrees);
        Reset();
        // A slope through (0, -1, 0) rising toward +x.
        const float t = std::tan(k.degrees * 3.14159265f / 180.0f);
        ReceiverMesh slope;
        // At 60 degrees the tangent is 1.73, so the corners lie at about -1.17 and -0.65. At 90
        // there is no usable tangent, hence the upright triangle in the plane x = 0.
        if (k.degrees < 90) slope.Add({-0.1f, -1 - 0.1f * t, -0.1f}, {-0.1f, -1 - 0.1f * t, 0.2f}, {0.2f, -1 + 0.2f * t, -0.1f});
        else slope.Add({0, -2, -0.1f}, {0, -2, 0.2f}, {0, 0, -0.1f});
        // The offset stores the corners around x -5 and y -2, so the ray has to enter the
        // renderable's space and the hit has to come back: the expected depth is -1, not -2.
        Renderable3D& r = AddStatic(slope, false, Vector(5, 1, 0));
        Fill();
        EXPECT_EQ(Receives(r), k.receives);
        EXPECT_EQ(Cache().polyCount, 0) << "placed geometry gives receivers, not triangles";
        if (k.receives) {
            EXPECT_NEAR(Cache().receiverDepth[0], -1.0f, 1e-4f);
        }
        EXPECT_TRUE(r.projectShadowFlags & 0x200) << "examined";
    }
}

TEST_F(ShadowCacheTest, AFullCacheStopsTheCastAndKeepsWhatItCollected) {
    ReceiverMesh many;
    for (int i = 0; i < 300; ++i) many.Under(-0.5f + (i % 20) * 0.05f, -0.5f + (i / 20) * 0.05f, -1.0f);
    AddStatic(many, true);
    ReceiverMesh one;
    one.Under(0, 0, -1.0f);
    for (int i = 0; i < 33; ++i) AddStatic(one, false);
    Fill();
    EXPECT_EQ(Cache().polyCount, ShadowCache::kMaxPolys);
    EXPECT_EQ(Cache().entCount, ShadowCache::kMaxReceivers);
    // Index 0 is the floor, so the placed renderables are 1 to 33 and the 32nd is the last to fit.
    EXPECT_TRUE(Receives(rends[32]));
    EXPECT_FALSE(Receives(rends[33])) << "the 33rd receiver stops its own cast";
}

TEST_F(ShadowCacheTest, WhoReceivesAsAWhole) {
    ReceiverMesh one;
    one.Under(0, 0, -1.0f);
    Renderable3D& self = AddStatic(one, false);
    self.projectShadowCachePtr = &casterWord; // the caster group itself
    Graphics::SkinGeometry skin;
    Renderable3D& skinned = Add(&skin, false);
    skinned.worldBound = {Vector(-1, -2, -1), Vector(1, 0.5f, 1)};
    Graphics::Geometry other;
    Renderable3D& neither = Add(&other, false);
    Renderable3D& faded = AddStatic(one, false);
    refs[3].flags |= RenderableSceneRef::kAlphaFaded;
    Renderable3D& notReceiving = AddStatic(one, false);
    notReceiving.projectShadowFlags = 0;
    Renderable3D& away = AddStatic(one, false);
    // The sphere's centre is 5 from the axis, more than its radius 2 plus the capsule's 1.41, so
    // it misses the column.
    refs[5].boundSphere = Math::Vector4(0, 0, 5, 2);
    Fill();
    EXPECT_FALSE(Receives(self));
    EXPECT_TRUE(Receives(skinned));
    EXPECT_EQ(Cache().receiverDepth[0], 0.5f) << "a skinned receiver counts from its bound's top";
    EXPECT_FALSE(Receives(neither));
    EXPECT_FALSE(Receives(faded));
    EXPECT_FALSE(Receives(notReceiving));
    EXPECT_FALSE(Receives(away));
    EXPECT_EQ(Cache().entCount, 1);
}

TEST_F(ShadowCacheTest, ALargeCasterTakesEveryPlacedRenderableWholeAndNoTriangles) {
    // With this flag no ray decides: even the plain geometry, refused in the case above, is
    // expected to receive, and the depth is the bound's top, 1.
    buckets[0].casterFlags = 0x80;
    ReceiverMesh one;
    one.Under(0, 0, -1.0f);
    Renderable3D& placed = AddStatic(one, false);
    Renderable3D& identity = AddStatic(one, true);
    Graphics::Geometry other;
    Renderable3D& plain = Add(&other, false);
    Fill();
    EXPECT_TRUE(Receives(placed));
    EXPECT_TRUE(Receives(plain));
    EXPECT_FALSE(Receives(identity));
    EXPECT_EQ(Cache().polyCount, 0);
    EXPECT_EQ(Cache().receiverDepth[0], 1.0f);
}

TEST_F(ShadowCacheTest, AStaticReceiverWhollyUnderALargeCasterIsTintedOnceInsteadOfReceiving) {
    // The caster group: one static renderable, a wide roof at 2 over the receiver, facing up or down.
    for (bool facingDown : {false, true}) {
        SCOPED_TRACE(facingDown);
        Reset();
        buckets[0].casterFlags = 0x80;
        buckets[0].receiveColor = Math::Vector4(-0.5f, -0.25f, 0.0f, 0.5f);
        ReceiverMesh roof;
        const Vector3 a{-3, 2, -3}, b{-3, 2, 3}, c{3, 2, -3}, d{3, 2, 3};
        if (facingDown) roof.Add(a, c, b), roof.Add(c, d, b);
        else roof.Add(a, b, c), roof.Add(c, b, d);
        Renderable3D& caster = AddStatic(roof, false);
        caster.projectShadowCachePtr = &casterWord;
        buckets[0].tempRendIndex = 0;
        buckets[0].tempCasterCount = 1;
        ReceiverMesh ground;
        ground.Under(0, 0, -1.0f);
        Renderable3D& covered = AddStatic(ground, false);
        // Set on both receivers, so only their bounds differ: x up to 1 ends under the roof, whose
        // edge is at 3, and x up to 4 does not.
        covered.projectShadowFlags |= 0x100;
        Renderable3D& uncovered = AddStatic(ground, false, Vector(0, 0, 0));
        uncovered.projectShadowFlags |= 0x100;
        uncovered.worldBound = {Vector(-1, -2, -1), Vector(4, 1, 1)}; // reaches past the roof
        Fill();
        EXPECT_EQ(covered.projectShadowFlags & 0x600, 0x600u);
        // The tint is 1 + colour * strength, with the strength in w: red 1 - 0.5 * 0.5 = 0.75,
        // green 1 - 0.25 * 0.5 = 0.875.
        EXPECT_FLOAT_EQ(covered.postColorMul.data.x, 0.75f);
        EXPECT_FLOAT_EQ(covered.postColorMul.data.y, 0.875f);
        EXPECT_FLOAT_EQ(covered.postColorMul.data.z, 1.0f);
        EXPECT_FLOAT_EQ(covered.postColorMul.data.w, 0.5f);
        EXPECT_FALSE(Receives(covered));
        EXPECT_EQ(uncovered.projectShadowFlags & 0x600, 0x200u);
        EXPECT_TRUE(Receives(uncovered));
        // Examined once: a later refill does not test it again.
        covered.projectShadowFlags &= ~0x400u;
        // Only 0x400 was cleared and the examined mark 0x200 stays, so the refill neither tints
        // the renderable again, leaving w at 0, nor keeps it from receiving.
        covered.postColorMul = Math::Vector4(1, 1, 1, 0);
        Fill();
        EXPECT_EQ(covered.postColorMul.data.w, 0.0f);
        EXPECT_TRUE(Receives(covered));
    }
}

TEST_F(ShadowCacheTest, ARefillReplacesTheReceiversAndTheirLinks) {
    ReceiverMesh one;
    one.Under(0, 0, -1.0f);
    Renderable3D& first = AddStatic(one, false);
    Fill();
    ASSERT_TRUE(Receives(first));
    refs[0].flags = 0; // gone from view
    Fill();
    EXPECT_EQ(Cache().entCount, 0);
    EXPECT_EQ(Cache().receiverLink[0].rend, nullptr);
    // An empty list has a next that is null or points back at its own head, and both pass;
    // anything else is a node left by the first fill.
    EXPECT_FALSE(first.links.rendNext && first.links.rendNext != &first.links) << "no link left on the renderable";
}

} // namespace
