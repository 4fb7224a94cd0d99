// Blob shadows with their line cast against the collision trees of a scene's static receivers, and
// the frame's update: which blobs cast, which are drawn.
#include "Source/Engine/Graphics/ShadowSimpleCache.h"

#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Math/CollKDTreeTestSupport.h"
#include "Source/Engine/World/ModelInstanceArticle.h"
#include "TestSupport.h"

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace Graphics {
namespace {

// The mask that the casts normally run with; the receiver case swaps in another to show that it
// filters.
constexpr unsigned kMask = VISIBILITY_MASK_DEFAULT;

// The ground: one leaf of a floor square of 20 at height 0 (two triangles) and a ledge at height 2
// over x, z in [0, 4], all facing up.
std::unique_ptr<TestTree> GroundTree() {
    // The winding decides the facing: the first floor edges, (0, 0, 20) x (20, 0, 20), point to
    // +Y, and the reverse order would turn the floor face down. The ledge is one triangle covering
    // x + z <= 8, which takes in the square up to (4, 4).
    auto tree = std::make_unique<TestTree>(std::vector<TestTreeBranch>{},
                                           std::vector<TestTreeTriangle>{{0, 1, 2, true}, {0, 2, 3, true}, {4, 5, 6, false}},
                                           std::vector<Math::Vector3>{{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}, {0, 2, 0}, {0, 2, 8}, {8, 2, 0}});
    tree->Fixed();
    return tree;
}

// Runs SimpleShadow on a small scene. Ground puts a receiver with a collision tree into it, while
// Caster makes a renderable with a cache that stays outside it. A case then casts directly with
// SceneCollide, or queues caches with AddToFrameList and runs UpdateFrame.
class SimpleShadowCastTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // 16 bytes are the single Vector4 that NewRenderable supplies as the parameter block.
        effect.params[Effect::PARAM_Renderable].dataSize = 16;
        effect.colorMulHandle = 0;
        material.effect = &effect;
        ASSERT_TRUE(scene.Create(sceneMem.data(), static_cast<int>(sceneMem.size()), 1, 8, 2));
        shadows.ClearCollisionQueue();
        shadows.ResetDrawQueue();
    }
    // The scene's light kit slots are fixture members: the destroy takes them out of the program's
    // light kit list before the fixture's memory goes back to the heap.
    void TearDown() override {
        scene.Destroy();
        EngineTest::TearDown();
    }
    // A static receiver over the fixed `tree`, placed by `place` (null: the identity), in the scene.
    Renderable3D& Ground(TestTree& tree, Renderable3DTransform* place = nullptr) {
        // Held by unique_ptr so that the objects stay put when the vectors grow; others keep plain
        // pointers to them.
        builders.push_back(std::make_unique<StaticBuilder>());
        builders.back()->colltree = tree.Tree();
        geoms.push_back(std::make_unique<StaticGeometry>());
        StaticGeometry& g = *geoms.back();
        g.material = &material;
        g.effect = &effect;
        g.staticBuilder = builders.back().get();
        // Radius 20 encloses the tree: the floor's corners are sqrt(200) = 14.1 from the origin.
        g.boundSphere = Math::Vector4(0.0f, 0.0f, 0.0f, 20.0f);
        Renderable3D& r = NewRenderable(g);
        // The transform is kept by pointer, so it must outlive the casts, and a later change to it
        // moves the ground.
        if (place) r.SetTransform(place, true);
        // Either of the bits 0x10 and 0x20 makes a receiver; with neither set the cast does not
        // find the ground.
        r.projectShadowFlags = 0x10;
        r.SetViewAttrib(ViewAttrib{1});
        scene.AddRenderable(&r);
        return r;
    }
    Renderable3D& NewRenderable(Geometry& g) {
        rends.push_back(std::make_unique<Renderable3D>());
        blocks.push_back(std::make_unique<Math::Vector4>(1.0f, 1.0f, 1.0f, 1.0f));
        rends.back()->Create(&g, reinterpret_cast<Effect::ParamData*>(blocks.back().get()), nullptr);
        return *rends.back();
    }
    // A caster with a new cache (a full cast at its first update), its bound centred on (x, y, z).
    Renderable3D& Caster(float x, float y, float z) {
        casters.push_back(std::make_unique<Renderable3D>());
        caches.push_back(std::make_unique<ShadowSimpleCache>());
        links.push_back(std::make_unique<Renderable3DLink>());
        Renderable3D& r = *casters.back();
        ShadowSimpleCache& c = *caches.back();
        c = ShadowSimpleCache{};
        c.flags = ShadowSimpleCache::kFlagCastNext;
        c.shadowHeight = ShadowSimpleCache::kNever;
        c.width = c.length = 0.5f;
        // The cast reports its ground through this link, which the cache points to but does not
        // own.
        c.castOnPtr = links.back().get();
        c.frameListNext = ShadowSimpleCache::OffFrameList();
        r.simpleShadowCachePtr = &c;
        r.worldBound.lower = Math::Vector(x - 0.5f, y - 1.0f, z - 0.5f);
        r.worldBound.upper = Math::Vector(x + 0.5f, y + 1.0f, z + 0.5f);
        return r;
    }
    static ShadowSimpleCache& CacheOf(Renderable3D& r) { return *static_cast<ShadowSimpleCache*>(r.simpleShadowCachePtr); }

    Effect effect;
    Material material;
    alignas(16) std::array<unsigned char, 16384> sceneMem{};
    Scene scene;
    SimpleShadow shadows{};
    std::vector<std::unique_ptr<StaticBuilder>> builders;
    std::vector<std::unique_ptr<StaticGeometry>> geoms;
    std::vector<std::unique_ptr<Renderable3D>> rends, casters;
    std::vector<std::unique_ptr<Math::Vector4>> blocks;
    std::vector<std::unique_ptr<ShadowSimpleCache>> caches;
    std::vector<std::unique_ptr<Renderable3DLink>> links;
};

TEST_F(SimpleShadowCastTest, TheHighestUpwardTriangleBelowTheStartIsTheGround) {
    auto tree = GroundTree();
    Renderable3D& ground = Ground(*tree);
    struct Case {
        const char* name;
        float x, y, z; // the caster's bound centre
        float height;
    };
    // The ray starts 0.1 above the centre and reaches 10 down. Centre 5 starts at 5.1 and meets
    // the ledge at 2 before the floor; centre 1.5 starts at 1.6, under the ledge, so the floor
    // counts; centre 1.95 starts at 2.05, just enough for the ledge.
    const Case cases[] = {
        {"over the floor", -3.0f, 1.5f, -3.0f, 0.0f},
        {"over the ledge", 1.0f, 5.0f, 1.0f, 2.0f},
        {"under the ledge's height: the ledge is above the start", 1.0f, 1.5f, 1.0f, 0.0f},
        {"just above the ledge: the start is 0.1 higher", 1.0f, 1.95f, 1.0f, 2.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Renderable3D& caster = Caster(k.x, k.y, k.z);
        ShadowSimpleCache& c = CacheOf(caster);
        // Stale values on purpose: the cast has to bring the claim back to 0 and clear the mark
        // for moving ground.
        c.collPriority = 40;
        c.castOnEnt = 1;
        shadows.SceneCollide(&caster, &scene, kMask);
        EXPECT_FLOAT_EQ(c.shadowHeight, k.height);
        EXPECT_EQ(c.castOnPtr->rend, &ground);
        EXPECT_EQ(c.castOnEnt, 0); // the ground does not move
        EXPECT_EQ(c.collPriority, 0u);
        EXPECT_FLOAT_EQ(c.boundUpperY, k.y + 0.1f);
        EXPECT_FLOAT_EQ(c.rayStart.data.x, k.x);
        EXPECT_FLOAT_EQ(c.rayStart.data.y, k.y + 0.1f);
        EXPECT_FLOAT_EQ(c.boundHalf.GetScalarY(), 5.0f); // half the default cast depth of 10
        EXPECT_FLOAT_EQ(c.poly.vert[0].GetScalarY(), k.height);
        EXPECT_FLOAT_EQ(c.poly.norm.GetScalarY(), 1.0f);
    }
}

TEST_F(SimpleShadowCastTest, ABlobWhoseCastFoundNothingIsNotDrawn) {
    auto tree = GroundTree();
    Ground(*tree);
    // x = 30 is off the floor, which ends at 10.
    Renderable3D& beside = Caster(30.0f, 1.5f, 0.0f);
    // The ray runs from 15.1 down to 5.1, and z = -5 is clear of the ledge.
    Renderable3D& tooHigh = Caster(0.0f, 15.0f, -5.0f); // the floor is beyond the cast depth
    shadows.AddToFrameList(&CacheOf(beside), &beside);
    shadows.AddToFrameList(&CacheOf(tooHigh), &tooHigh);
    shadows.UpdateFrame(&scene, kMask);
    for (Renderable3D* r : {&beside, &tooHigh}) {
        EXPECT_EQ(CacheOf(*r).shadowHeight, ShadowSimpleCache::kNothingFound);
        EXPECT_EQ(CacheOf(*r).castOnPtr->rend, nullptr);
    }
    EXPECT_EQ(shadows.nextDrawIdx, 0);

    // Nor does a blob of a view without a scene.
    Renderable3D& sceneless = Caster(-3.0f, 1.5f, -3.0f);
    shadows.AddToFrameList(&CacheOf(sceneless), &sceneless);
    // The same spot finds the floor when a scene is given, so the miss comes from the null scene.
    shadows.UpdateFrame(nullptr, kMask);
    EXPECT_EQ(CacheOf(sceneless).shadowHeight, ShadowSimpleCache::kNothingFound);
    EXPECT_EQ(shadows.nextDrawIdx, 0);
}

TEST_F(SimpleShadowCastTest, TrianglesSteeperThanEightyFiveDegreesAreNotGround) {
    // A plane y = k x over x in [0, 1] above the floor: at x = 0.2 it stands 0.2 k high.
    struct Case {
        const char* name;
        float degrees;
        float height;
    };
    // Both slopes lie below the start at 3.1: at x = 0.2 the first stands 0.2 * 9.51 = 1.90 high
    // and the second 0.2 * 14.3 = 2.86. The steeper one is in reach and is passed over for its
    // angle, which leaves the floor at 0.
    const Case cases[] = {{"84 degrees", 84.0f, 0.2f * std::tan(84.0f * std::numbers::pi_v<float> / 180.0f)}, {"86 degrees", 86.0f, 0.0f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const float slope = std::tan(k.degrees * std::numbers::pi_v<float> / 180.0f);
        TestTree tree({}, {{0, 1, 2, true}, {0, 2, 3, true}, {4, 5, 6, false}},
                      {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}, {0, 0, -5}, {0, 0, 5}, {1, slope, 0}});
        // Each case gets a fresh scene over the same memory, so the ground of the case before is
        // not hit as well.
        scene.Destroy();
        ASSERT_TRUE(scene.Create(sceneMem.data(), static_cast<int>(sceneMem.size()), 1, 8, 2));
        Ground(tree.Fixed());
        Renderable3D& caster = Caster(0.2f, 3.0f, 0.0f);
        shadows.SceneCollide(&caster, &scene, kMask);
        EXPECT_NEAR(CacheOf(caster).shadowHeight, k.height, 1e-3f);
    }
}

TEST_F(SimpleShadowCastTest, GroundThatMayMoveIsHeldInItsOwnSpace) {
    auto tree = GroundTree();
    Renderable3DTransform raised;
    raised.worldMat.MakeIdentity();
    raised.worldMat.SetPos(0.0f, 1.0f, 0.0f);
    Renderable3D& ground = Ground(*tree, &raised);
    Renderable3D& caster = Caster(-3.0f, 3.0f, -5.0f);
    shadows.SceneCollide(&caster, &scene, kMask);
    ShadowSimpleCache& c = CacheOf(caster);
    // Without the cast-next flag the update below estimates from the held triangle instead of
    // casting again.
    c.flags = 0;
    EXPECT_FLOAT_EQ(c.shadowHeight, 1.0f);
    EXPECT_EQ(c.castOnPtr->rend, &ground);
    EXPECT_EQ(c.castOnEnt, 1);
    // The triangle stays at 0 in the ground's space while the blob's height is 1, the difference
    // being the ground's transform.
    EXPECT_FLOAT_EQ(c.poly.vert[0].GetScalarY(), 0.0f);

    // Standing on it, the blob is re-estimated every frame and its claim grows by 3.
    raised.worldMat.SetPos(0.0f, 1.5f, 0.0f);
    shadows.UpdateSimpleShadow(&caster, &scene, kMask);
    // The corner at 0 goes through the ground's current matrix, which gives 1.5 without a new
    // cast.
    EXPECT_FLOAT_EQ(c.shadowHeight, 1.5f);
    EXPECT_EQ(c.collPriority, 3u);
}

TEST_F(SimpleShadowCastTest, OnlyVisibleOpaqueReceiversOfOtherInstancesAreGround) {
    struct Case {
        const char* name;
        uint32_t receiveFlags;
        uint8_t spaceFilter;
        bool faded, ownInstance;
        unsigned mask;
        bool found;
    };
    // Each later case changes one field of the first, so a miss can be put down to that field
    // alone.
    const Case cases[] = {
        {"a receiver", 0x10, 1, false, false, kMask, true},
        {"the other receive bit", 0x20, 1, false, false, kMask, true},
        {"not a receiver", 0x07, 1, false, false, kMask, false},
        {"outside the world space", 0x10, 2, false, false, kMask, false},
        {"fading", 0x10, 1, true, false, kMask, false},
        {"the caster's own instance", 0x10, 1, false, true, kMask, false},
        {"seen by no caster viewport", 0x10, 1, false, false, VISIBILITY_MASK_SHADOW, false},
    };
    auto tree = GroundTree();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        scene.Destroy();
        ASSERT_TRUE(scene.Create(sceneMem.data(), static_cast<int>(sceneMem.size()), 1, 8, 2));
        Renderable3D& ground = Ground(*tree);
        Renderable3D& caster = Caster(-3.0f, 1.5f, -3.0f);
        ground.projectShadowFlags = k.receiveFlags;
        ground.SetViewAttrib(ViewAttrib{k.spaceFilter});
        if (k.faded) ground.sceneRef->flags |= RenderableSceneRef::kAlphaFaded;
        // Parts of one instance share a blob cache, so giving the ground the caster's cache makes
        // it count as the caster's own.
        if (k.ownInstance) ground.simpleShadowCachePtr = caster.simpleShadowCachePtr;
        shadows.SceneCollide(&caster, &scene, k.mask);
        EXPECT_EQ(CacheOf(caster).castOnPtr->rend != nullptr, k.found);
    }
}

TEST_F(SimpleShadowCastTest, AnInstanceLeavingTheSceneTakesItsBlobOffTheGround) {
    auto tree = GroundTree();
    Renderable3D& ground = Ground(*tree);
    World::ModelInstanceArticle instance;
    Geometry body;
    body.material = &material;
    body.effect = &effect;
    Renderable3D& head = NewRenderable(body);
    Renderable3D& feet = NewRenderable(body);
    Renderable3D& caster = Caster(-3.0f, 1.5f, -5.0f);
    // The cast now reports to the link inside the instance, the one that is cleared when its last
    // renderable leaves the scene.
    CacheOf(caster).castOnPtr = &instance.simpleShadowCastOn;
    for (Renderable3D* r : {&head, &feet}) {
        r->SetParentInstance(&instance);
        r->simpleShadowCachePtr = caster.simpleShadowCachePtr;
        scene.AddRenderable(r);
    }
    shadows.SceneCollide(&caster, &scene, kMask);
    ASSERT_EQ(instance.simpleShadowCastOn.rend, &ground);

    scene.RemoveRenderable(&head);
    EXPECT_EQ(instance.simpleShadowCastOn.rend, &ground); // still partly in the scene
    scene.RemoveRenderable(&feet);
    EXPECT_EQ(instance.simpleShadowCastOn.rend, nullptr);
    // The list is a ring through its head, so both pointers leading back to the head mean that no
    // link remains.
    EXPECT_EQ(ground.links.rendNext, &ground.links); // the ground's list is empty again
    EXPECT_EQ(ground.links.rendPrev, &ground.links);
}

// The first frame casts four new blobs; the second has one new blob beside those four with equal
// claims. Two of the four cast again, and the new blob does not use up either place.
TEST_F(SimpleShadowCastTest, ANewBlobCastsAtOnceWhileOnlyTwoOthersCastAgain) {
    auto tree = GroundTree();
    Ground(*tree);
    std::vector<Renderable3D*> old;
    for (int i = 0; i < 4; ++i) {
        Renderable3D& r = Caster(-5.0f + i, 1.5f, -5.0f);
        shadows.AddToFrameList(&CacheOf(r), &r);
        old.push_back(&r);
    }
    shadows.UpdateFrame(&scene, kMask); // their first casts
    EXPECT_EQ(shadows.nextDrawIdx, 4);

    // Without the reset the count would run on from 4, and the 5 expected below would be wrong.
    shadows.ResetDrawQueue();
    Renderable3D& fresh = Caster(5.0f, 1.5f, 5.0f);
    for (Renderable3D* r : old) {
        CacheOf(*r).collPriority = 10; // claims built up over earlier frames
        // UpdateFrame empties the frame list, so blobs have to be added again for each frame.
        shadows.AddToFrameList(&CacheOf(*r), r);
    }
    shadows.AddToFrameList(&CacheOf(fresh), &fresh);
    shadows.UpdateFrame(&scene, kMask);

    EXPECT_EQ(CacheOf(fresh).flags & ShadowSimpleCache::kFlagCastNext, 0);
    EXPECT_EQ(CacheOf(fresh).shadowHeight, 0.0f);
    int castAgain = 0;
    // A cast sets the claim to 0 and a waiting blob keeps a higher one, so the zeros count the
    // recasts.
    for (Renderable3D* r : old) castAgain += CacheOf(*r).collPriority == 0 ? 1 : 0;
    EXPECT_EQ(castAgain, 2);
    EXPECT_EQ(shadows.nextDrawIdx, 5); // every blob lies on the floor and is drawn
    EXPECT_EQ(shadows.sCollQueue[0].cache, nullptr);
    EXPECT_EQ(shadows.sCollQueue[1].cache, nullptr);
    EXPECT_EQ(shadows.frameList, nullptr);
    EXPECT_EQ(CacheOf(fresh).frameListNext, ShadowSimpleCache::OffFrameList());
}

TEST_F(SimpleShadowCastTest, BeyondTwoHundredBlobsTheRestAreNotDrawnThatFrame) {
    auto tree = GroundTree();
    Ground(*tree);
    for (int i = 0; i < 203; ++i) {
        // x runs from -9 to 1.1. The last few stand under the ledge, but their rays start at 1.6,
        // below its height of 2, so they too find the floor.
        Renderable3D& r = Caster(-9.0f + 0.05f * static_cast<float>(i), 1.5f, 0.0f);
        shadows.AddToFrameList(&CacheOf(r), &r);
    }
    shadows.UpdateFrame(&scene, kMask);
    // The draw queue stops at 200, so three of the 203 get no place in it.
    EXPECT_EQ(shadows.nextDrawIdx, 200);
    for (const auto& c : caches) EXPECT_EQ(c->shadowHeight, 0.0f); // all were cast nonetheless
}

} // namespace
} // namespace Graphics
