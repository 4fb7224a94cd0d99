// Blob shadows without casting: re-estimating the height on the held triangle, laying the quad on
// the ground, the frame list, the two cast slots and the draw queue.
#include "Source/Engine/Graphics/ShadowSimpleCache.h"

#include "Source/Engine/Graphics/Renderable3D.h"
#include "TestSupport.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace Graphics {
namespace {

constexpr float kEps = 1e-5f;

// A blob over the ground triangle (0, 0, 0), (0, 0, 10), (10, 5, 0) of plane y = x / 2 (normal
// (-1, 2, 0) / sqrt 5), which `ground` places in the world.
class SimpleShadowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        groundPlace.worldMat.MakeIdentity();
        groundPlace.recipScale = Math::Vector4(1.0f, 1.0f, 1.0f, 1.0f);
        ground.xform = &groundPlace;
        shadows.ClearCollisionQueue();
        shadows.ResetDrawQueue();
    }
    // A caster with its own cache, its bound centred on (x, y, z).
    Renderable3D& Caster(float x, float y, float z) {
        casters.push_back(std::make_unique<Renderable3D>());
        caches.push_back(std::make_unique<ShadowSimpleCache>());
        links.push_back(std::make_unique<Renderable3DLink>());
        Renderable3D& r = *casters.back();
        ShadowSimpleCache& c = *caches.back();
        c = ShadowSimpleCache{};
        c.castOnPtr = links.back().get();
        c.frameListNext = ShadowSimpleCache::OffFrameList();
        r.simpleShadowCachePtr = &c;
        MoveTo(r, x, y, z);
        return r;
    }
    static ShadowSimpleCache& CacheOf(Renderable3D& r) { return *static_cast<ShadowSimpleCache*>(r.simpleShadowCachePtr); }
    static void MoveTo(Renderable3D& r, float x, float y, float z) {
        r.worldBound.lower = Math::Vector(x - 0.5f, y - 1.0f, z - 0.5f);
        r.worldBound.upper = Math::Vector(x + 0.5f, y + 1.0f, z + 0.5f);
    }
    // The cache holds the sloped triangle and lies on the ground renderable.
    void OnSlope(ShadowSimpleCache& c) {
        c.poly.vert[0] = Math::Vector(0.0f, 0.0f, 0.0f);
        c.poly.vert[1] = Math::Vector(0.0f, 0.0f, 10.0f);
        c.poly.vert[2] = Math::Vector(10.0f, 5.0f, 0.0f);
        const float s = 1.0f / std::sqrt(5.0f);
        c.poly.norm = Math::Vector(-s, 2.0f * s, 0.0f);
        c.castOnPtr->SetLink(&ground);
        c.shadowHeight = 0.0f;
    }

    Renderable3DTransform groundPlace;
    Renderable3D ground;
    SimpleShadow shadows{};
    std::vector<std::unique_ptr<Renderable3D>> casters;
    std::vector<std::unique_ptr<ShadowSimpleCache>> caches;
    std::vector<std::unique_ptr<Renderable3DLink>> links;
};

TEST_F(SimpleShadowTest, NudgeFollowsThePlaneOfTheHeldTriangleAndChargesLeavingIt) {
    struct Case {
        const char* name;
        float groundLift; // the ground renderable raised by this much
        float x, z;
        float height;
        uint32_t priority;
    };
    const Case cases[] = {
        {"inside", 0.0f, 2.0f, 3.0f, 1.0f, 0},
        {"inside, ground raised", 2.0f, 2.0f, 3.0f, 3.0f, 0},
        {"beyond the long edge, extrapolated", 0.0f, 8.0f, 8.0f, 4.0f, 5},
        {"behind the first edge", 0.0f, -2.0f, 3.0f, -1.0f, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Renderable3D& caster = Caster(k.x, 9.0f, k.z);
        ShadowSimpleCache& c = CacheOf(caster);
        OnSlope(c);
        groundPlace.worldMat.SetPos(0.0f, k.groundLift, 0.0f);
        shadows.NudgeIt(&c, Math::Vector(k.x, 9.0f, k.z));
        EXPECT_NEAR(c.dydx, 0.5f, kEps);
        EXPECT_NEAR(c.dydz, 0.0f, kEps);
        EXPECT_NEAR(c.shadowHeight, k.height, 1e-4f);
        EXPECT_EQ(c.collPriority, k.priority);
    }
}

TEST_F(SimpleShadowTest, NudgeWithoutAGroundRenderableUsesTheStoredTriangleAndSlope) {
    ShadowSimpleCache& c = CacheOf(Caster(2.0f, 9.0f, 3.0f));
    OnSlope(c);
    c.castOnPtr->Clear();
    c.dydx = 0.25f;
    c.dydz = 0.0f;
    shadows.NudgeIt(&c, Math::Vector(2.0f, 9.0f, 3.0f));
    EXPECT_NEAR(c.shadowHeight, 0.5f, kEps);

    // No triangle held: nothing changes.
    c.poly.vert[0].x() = ShadowSimpleCache::kNever;
    c.shadowHeight = 7.0f;
    shadows.NudgeIt(&c, Math::Vector(2.0f, 9.0f, 3.0f));
    EXPECT_EQ(c.shadowHeight, 7.0f);
    EXPECT_EQ(c.collPriority, 0u);
}

TEST_F(SimpleShadowTest, CornersMakeADiamondOnTheGroundPlaneScaledAfterTheTurn) {
    const float h = std::numbers::sqrt2_v<float> / 2.0f;
    struct Case {
        const char* name;
        bool rotate;
        float yaw; // the caster turned about y
        bool sloped;
        Math::Vector3 corner[4];
    };
    // Width 1, length 2, centre (5, 3, 7) offset by (0.5, -0.5): P = (5.5, 0.02 + ground, 6.5).
    const Case cases[] = {
        {"flat, unturned", false, 0.0f, false, {{6.5f, 0.02f, 6.5f}, {5.5f, 0.02f, 8.5f}, {5.5f, 0.02f, 4.5f}, {4.5f, 0.02f, 6.5f}}},
        {"flat, turn ignored without the flag", false, 0.5f, false,
         {{6.5f, 0.02f, 6.5f}, {5.5f, 0.02f, 8.5f}, {5.5f, 0.02f, 4.5f}, {4.5f, 0.02f, 6.5f}}},
        // A = (width X.x, length X.z) = (0, -2), B = (width Z.x, length Z.z) = (1, 0).
        {"flat, turned a quarter", true, std::numbers::pi_v<float> / 2.0f, false,
         {{5.5f, 0.02f, 4.5f}, {6.5f, 0.02f, 6.5f}, {4.5f, 0.02f, 6.5f}, {5.5f, 0.02f, 8.5f}}},
        // A = (h, -2h), B = (h, 2h): not a turned rectangle.
        {"flat, turned an eighth", true, std::numbers::pi_v<float> / 4.0f, false,
         {{5.5f + h, 0.02f, 6.5f - 2 * h}, {5.5f + h, 0.02f, 6.5f + 2 * h}, {5.5f - h, 0.02f, 6.5f - 2 * h}, {5.5f - h, 0.02f, 6.5f + 2 * h}}},
        // On y = x / 2 the ground under P is at 0 (the stored height) and each corner rises by A.x / 2.
        {"sloped, unturned", false, 0.0f, true, {{6.5f, 0.52f, 6.5f}, {5.5f, 0.02f, 8.5f}, {5.5f, 0.02f, 4.5f}, {4.5f, -0.48f, 6.5f}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Renderable3D& caster = Caster(5.0f, 3.0f, 7.0f);
        ShadowSimpleCache& c = CacheOf(caster);
        OnSlope(c);
        if (!k.sloped) c.poly.norm = Math::Vector(0.0f, 1.0f, 0.0f);
        c.width = 1.0f;
        c.length = 2.0f;
        c.offsetX = 0.5f;
        c.offsetZ = -0.5f;
        c.boundCenter = Math::Vector(5.0f, 3.0f, 7.0f);
        c.flags = k.rotate ? ShadowSimpleCache::kFlagRotate : 0;
        Math::Matrix43 world;
        world.MakeIdentity();
        world.MakeEulerInternal(k.yaw, 0.0f, 0.0f);
        ASSERT_TRUE(shadows.CalcCorners(&c, &world));
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(c.corner[i].x, k.corner[i].x, 1e-4f);
            EXPECT_NEAR(c.corner[i].y, k.corner[i].y, 1e-4f);
            EXPECT_NEAR(c.corner[i].z, k.corner[i].z, 1e-4f);
        }
    }
}

TEST_F(SimpleShadowTest, ABlobWithoutGroundIsNotPlaced) {
    Math::Matrix43 world;
    world.MakeIdentity();
    ShadowSimpleCache& never = CacheOf(Caster(0.0f, 1.0f, 0.0f));
    OnSlope(never);
    never.shadowHeight = ShadowSimpleCache::kNever;
    EXPECT_FALSE(shadows.CalcCorners(&never, &world));

    // A cast that found nothing leaves no link.
    ShadowSimpleCache& nothing = CacheOf(Caster(0.0f, 1.0f, 0.0f));
    nothing.shadowHeight = ShadowSimpleCache::kNothingFound;
    EXPECT_FALSE(shadows.CalcCorners(&nothing, &world));
}

TEST_F(SimpleShadowTest, TheFrameListTakesACacheOnceAndHandsThemOutNewestFirst) {
    Renderable3D& a = Caster(2.0f, 9.0f, 3.0f);
    Renderable3D& a2 = Caster(2.0f, 9.0f, 3.0f);
    Renderable3D& b = Caster(4.0f, 9.0f, 1.0f);
    a2.simpleShadowCachePtr = a.simpleShadowCachePtr; // a second renderable of a's instance
    shadows.AddToFrameList(&CacheOf(a), &a);
    shadows.AddToFrameList(&CacheOf(a2), &a2);
    shadows.AddToFrameList(&CacheOf(b), &b);
    EXPECT_EQ(shadows.frameList, &CacheOf(b));
    EXPECT_EQ(CacheOf(b).frameListNext, &CacheOf(a));
    EXPECT_EQ(CacheOf(a).frameListNext, nullptr);
    EXPECT_EQ(CacheOf(a).firstRenderable, &a);
}

TEST_F(SimpleShadowTest, TheDrawQueueHoldsTwoHundredAndDropsTheRest) {
    ShadowSimpleCache& c = CacheOf(Caster(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < 205; ++i) shadows.QueueDraw(&c);
    EXPECT_EQ(shadows.nextDrawIdx, 200);
    shadows.ResetDrawQueue();
    EXPECT_EQ(shadows.nextDrawIdx, 0);
}

// Updates of casters that have been cast before (their first cast is made at once, see the cast
// tests): what each claims, and which two hold the frame's casts.
TEST_F(SimpleShadowTest, StandingStillOnMovableGroundOrMovingEachRaiseTheClaim) {
    struct Case {
        const char* name;
        uint16_t flags;
        float tolerance;
        bool onMovable;
        float dx, dy, dz; // the move since the last update
        uint32_t claim;
    };
    const Case cases[] = {
        {"still", 0, 0.0f, false, 0.0f, 0.0f, 0.0f, 2},
        {"still on movable ground", 0, 0.0f, true, 0.0f, 0.0f, 0.0f, 3},
        {"moved along z", 0, 0.0f, false, 0.0f, 0.0f, 0.1f, 6},
        {"moved only in height", 0, 0.0f, false, 0.0f, 0.5f, 0.0f, 2},
        // Tolerance 0.5 compares the length of the x, y move with 0.25.
        {"tolerant, 0.3 in x", ShadowSimpleCache::kFlagTolerance, 0.5f, false, 0.3f, 0.0f, 0.0f, 6},
        {"tolerant, 0.2 in y", ShadowSimpleCache::kFlagTolerance, 0.5f, false, 0.0f, 0.2f, 0.0f, 2},
        {"tolerant, 3 in z", ShadowSimpleCache::kFlagTolerance, 0.5f, false, 0.0f, 0.0f, 3.0f, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        shadows.ClearCollisionQueue();
        Renderable3D& caster = Caster(1.0f, 9.0f, 1.0f);
        ShadowSimpleCache& c = CacheOf(caster);
        OnSlope(c);
        c.flags = k.flags;
        c.tol_movement = k.tolerance;
        c.castOnEnt = k.onMovable ? 1 : 0;
        c.boundCenter = Math::Vector(1.0f - k.dx, 9.0f - k.dy, 1.0f - k.dz);
        shadows.UpdateSimpleShadow(&caster, nullptr, 1);
        EXPECT_EQ(c.collPriority, k.claim);
        EXPECT_EQ(c.boundCenter.GetScalarX(), 1.0f);
        EXPECT_EQ(c.boundCenter.GetScalarZ(), 1.0f);
        EXPECT_EQ(shadows.sCollQueue[0].cache, &c);
    }
}

TEST_F(SimpleShadowTest, WithoutGroundTheMovableMarkIsDropped) {
    Renderable3D& caster = Caster(1.0f, 9.0f, 1.0f);
    ShadowSimpleCache& c = CacheOf(caster);
    c.castOnEnt = 1;
    c.boundCenter = Math::Vector(1.0f, 9.0f, 1.0f);
    shadows.UpdateSimpleShadow(&caster, nullptr, 1);
    EXPECT_EQ(c.castOnEnt, 0);
    EXPECT_EQ(c.collPriority, 2u);
}

TEST_F(SimpleShadowTest, TheTwoHighestClaimsHoldTheCastsAndTheOthersAreDrawnWhereTheyLie) {
    // Claims after this update: 12, 22, 7, 32 (each still, +2).
    const uint32_t before[] = {10, 20, 5, 30};
    std::vector<Renderable3D*> rends;
    for (uint32_t p : before) {
        Renderable3D& r = Caster(1.0f, 9.0f, 1.0f);
        ShadowSimpleCache& c = CacheOf(r);
        OnSlope(c);
        c.boundCenter = Math::Vector(1.0f, 9.0f, 1.0f);
        c.collPriority = p;
        rends.push_back(&r);
    }
    struct Step {
        ShadowSimpleCache* slot0;
        ShadowSimpleCache* slot1;
        int queued;
    };
    const Step steps[] = {
        {&CacheOf(*rends[0]), nullptr, 0},
        {&CacheOf(*rends[1]), &CacheOf(*rends[0]), 0},
        {&CacheOf(*rends[1]), &CacheOf(*rends[0]), 1}, // the third claim is too low: drawn without a cast
        {&CacheOf(*rends[3]), &CacheOf(*rends[1]), 2}, // the highest displaces both; the lowest slot is evicted and drawn
    };
    for (size_t i = 0; i < rends.size(); ++i) {
        SCOPED_TRACE(i);
        shadows.UpdateSimpleShadow(rends[i], nullptr, 1);
        EXPECT_EQ(shadows.sCollQueue[0].cache, steps[i].slot0);
        EXPECT_EQ(shadows.sCollQueue[1].cache, steps[i].slot1);
        EXPECT_EQ(shadows.nextDrawIdx, steps[i].queued);
    }
    EXPECT_EQ(shadows.sDrawQueue[0], &CacheOf(*rends[2]));
    EXPECT_EQ(shadows.sDrawQueue[1], &CacheOf(*rends[0]));
    EXPECT_EQ(shadows.sCollQueue[0].priority, 32u);
    EXPECT_EQ(shadows.sCollQueue[0].castRend, rends[3]);
}

} // namespace
} // namespace Graphics
