// Lens flares seen from the first viewport's camera at the origin looking down +z: the centre and
// rim sample points, the falloff strength, the ray verdicts and what blocks them, the budget of five
// rays a frame rotating over the flares, showing and hiding, and records with unusual counts.
#include "Engine/Game/zLensFlare.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/xBSP.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGradientCurve.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/View.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace zLensFlareTests {

// Tests that load several flares number them upward from kLensFlareTestFirst. The largest set, ten
// flares, takes 0xF20 to 0xF29 and stays clear of the curve's 0xF10.
constexpr uint64_t kLensFlareTestCurve = 0xF10, kLensFlareTestFirst = 0xF20;

// The defaults describe the simplest flare that shows: straight ahead of the camera, its centre as
// the only sample point, and no falloff curve. It costs one ray and reaches alpha 1, so a test
// sets just the fields it is about.
struct LensFlareTestSpec {
    uint64_t id = kLensFlareTestFirst;
    xVec3 center{0.0f, 0.0f, 20.0f};
    float radius = 1.0f;
    int numPts = 0;
    int alphaType = 0;
    uint64_t curve = 0;
    float falloffMin = 0.0f, falloffMax = 100.0f;
    std::vector<uint64_t> spots; ///< three ids per element: prototype, size curve, rotation curve
};

// Writes the fields in the order and with the padding of the record's layout, so a line moved or
// resized here shifts every field after it. The spots label carries the flare's id because several
// flares share one scene description and their labels must differ.
std::string LensFlareTestDescribe(const LensFlareTestSpec& s) {
    std::ostringstream d;
    d << "blob " << s.id << " LensFlareSpawnPt\n  u64 " << s.id << "\n  type LensFlareSpawnPt\n  u16 0\n  u16 1\n  u8 " << s.alphaType
      << " 0 0 0\n  f32 " << s.center.x << " " << s.center.y << " " << s.center.z << "\n  f32 0 0 0\n  f32 " << s.radius << "\n  s32 " << s.numPts
      << "\n  pad 4\n  u64 " << s.curve << "\n  f32 " << s.falloffMin << " " << s.falloffMax << "\n";
    // Without elements the count is 0, and the second 0 fills the place where the pointer would
    // be, so no label is needed.
    if (s.spots.empty()) return d.str() + "  u32 0 0\n";
    d << "  u32 " << s.spots.size() / 3 << "\n  ptr spots" << s.id << "\n  label spots" << s.id << "\n";
    // Only whole groups of three are written, which matches the count of size / 3 above: seven ids
    // would give two elements and leave the seventh out.
    for (size_t i = 0; i + 2 < s.spots.size(); i += 3)
        d << "  u64 " << s.spots[i] << "\n  pad 16\n  u64 " << s.spots[i + 1] << "\n  pad 8\n  u64 " << s.spots[i + 2] << "\n  pad 8\n";
    return d.str();
}

/// A linear gradient curve from 0 to 1: its table holds j / 512 at entry j.
TestRecord LensFlareTestRamp(uint64_t id) { return {id, "GradientCurve", 1, "f32 0 1\n  u8 0 0 0 0\n  u32 0 0", "pad 4", {}, ""}; }

// One call of the draw hook. The flare pointer is borrowed from the loaded scene and is good only
// while that scene is.
struct LensFlareTestDraw {
    const zLensFlareSpawnPt* flare;
    int viewport;
    xVec2 screenPt;
    float alpha;
};
// The hook's signature has no context argument, so the recorded draws have to live in a global.
// SetUp, TearDown and Pass clear it to keep one pass or test from counting another's draws.
std::vector<LensFlareTestDraw> gLensFlareTestDraws;

// Stands in for the game's drawing through zLensFlareSetDrawHook, so a test sees which flares
// would be drawn, where and how strongly, without any rendering.
void LensFlareTestRecordDraw(const zLensFlareSpawnPt& flare, int viewport, const xVec2& screenPt, float alpha) {
    gLensFlareTestDraws.push_back({&flare, viewport, screenPt, alpha});
}

// Each test gets a fresh physics world, one active viewport and the recording hook. Loading comes
// next, through Load or LoadFlares, and then either Pass for a whole frame or ComputeLensFlare for
// a single flare and viewport.
class zLensFlareTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        Physics::HavokStartup();
        // The viewports are global, so they are copied before zViewportInit and the lines below
        // change them; TearDown puts the copies back.
        for (int i = 0; i < kViewportCount; ++i) saved_[i] = zViewportNS::viewports[i];
        view_.Create();
        zViewportInit(&view_);
        screen_.width = 640, screen_.height = 480;
        // With every viewport off but the first, a visible flare gives exactly one draw in a pass,
        // so the tests can read the number of draws as the number of flares.
        for (zViewport& v : zViewportNS::viewports) v.isActive = false;
        zViewport& first = zViewportNS::viewports[0];
        first.viewport3D.Refresh(&screen_);
        first.zcam = &camera_;
        first.isActive = true;
        // The matrix is cleared first and then given unit axes, so the view is unrotated: +x is
        // right, +y is up and +z is the view direction. A flare on the z axis thus projects to the
        // screen centre.
        camera_.camGroup.mat = {};
        camera_.camGroup.mat.right = {1.0f, 0.0f, 0.0f};
        camera_.camGroup.mat.up = {0.0f, 1.0f, 0.0f};
        camera_.camGroup.mat.at = {0.0f, 0.0f, 1.0f};
        gLensFlareTestDraws.clear();
        // The setter hands back the hook that was in place, which TearDown needs to undo this.
        savedHook_ = zLensFlareSetDrawHook(LensFlareTestRecordDraw);
    }
    // The scene is left while the viewports and the physics world still exist, and the physics
    // shuts down after it. The scene check covers tests whose load failed and left nothing to
    // exit.
    void TearDown() override {
        zLensFlareSetDrawHook(savedHook_);
        gLensFlareTestDraws.clear();
        if (globals.sceneCur) zSceneExit(0);
        // The first viewport points at camera_, a member of this fixture, so the old viewports
        // must be back before the fixture is destroyed.
        for (int i = 0; i < kViewportCount; ++i) zViewportNS::viewports[i] = saved_[i];
        Physics::HavokShutdown();
        LogicTest::TearDown();
    }

    /// Loads the flares (and the ramp curve) into a new scene; the flares in order.
    std::vector<zLensFlareSpawnPt*> LoadFlares(const std::vector<LensFlareTestSpec>& specs) {
        // The curve is part of every scene, but a flare uses it only if its spec names the curve's
        // id.
        std::string description = "domain logic\nparcel P\n" + Describe(LensFlareTestRamp(kLensFlareTestCurve));
        for (const auto& s : specs) description += LensFlareTestDescribe(s);
        std::vector<zLensFlareSpawnPt*> flares;
        // A failed load gives an empty list, which is why the tests compare the size with the
        // number of specs before they index.
        if (!LoadScene(description)) return flares;
        for (const auto& s : specs) flares.push_back(Find<zLensFlareSpawnPt>(s.id));
        return flares;
    }
    // Gives null when the scene did not load, so callers assert on the pointer first.
    zLensFlareSpawnPt* Load(const LensFlareTestSpec& s) {
        std::vector<zLensFlareSpawnPt*> flares = LoadFlares({s});
        return flares.empty() ? nullptr : flares[0];
    }
    /// One frame's pass over the flares; the draws it made.
    static std::vector<LensFlareTestDraw> Pass() {
        // Returns a copy of the draws, so a test may keep the result while later passes refill the
        // global. UpdateAll starts its ray count anew, which makes RayCastCount after a pass the
        // number of rays of that pass alone.
        gLensFlareTestDraws.clear();
        zLensFlareSpawnPt::UpdateAll(1.0f / 60.0f);
        return gLensFlareTestDraws;
    }
    /// A fixed box owned by `owner` (null: no owner object).
    static PhysicsKit::PhysicsBody* Box(const xVec3& at, const xVec3& half, const xBase* owner) {
        // The sizes are half extents: a half depth of 0.5 at z = 10 fills z from 9.5 to 10.5.
        PhysicsKit::PhysicsShape* shape = PhysicsKit::PhysicsShape::createBox(PhysicsKit::Vec3{half.x, half.y, half.z}, 0.0f);
        PhysicsKit::BodyInfo info;
        info.shape = shape;
        info.position = PhysicsKit::Vec3{at.x, at.y, at.z};
        info.motionType = PhysicsKit::MotionType::Fixed;
        PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
        // The shape and the body are reference counted. Each creation reference is dropped once
        // the next holder has its own, the body for the shape and the world for the body, so the
        // returned pointer is good only while the world keeps the body.
        shape->removeReference();
        // The owner travels as the body's user data, and it decides whether a hit counts as
        // blocking. It must be set to an xBase pointer or to null, since a ray's hit has nothing
        // else to tell it what was struck.
        body->setUserData(reinterpret_cast<uintptr_t>(owner));
        xHavok_GetWorld()->addBody(body);
        body->removeReference();
        return body;
    }
    /// A wall across every ray from the camera to a flare at z = 20 near the axis.
    static PhysicsKit::PhysicsBody* Wall(const xBase* owner) { return Box({0.0f, 0.0f, 10.0f}, {30.0f, 30.0f, 0.5f}, owner); }
    /// A shown entity.
    static void MakeVisibleEntity(xEnt& ent) {
        // Both marks matter: kBaseIsEntity says the owner is an entity at all, and kEntVisible
        // says it is shown. An owner lacking either one lets the view through.
        ent.baseFlags = kBaseEnabled | kBaseIsEntity;
        ent.flags = kEntVisible;
    }

    Graphics::ScreenView view_;
    Graphics::RenderTarget screen_;
    zCam camera_;
    // Holds the viewports as they were before SetUp, one for each slot.
    zViewport saved_[kViewportCount];
    zLensFlareDrawHook savedHook_ = nullptr;
};

} // namespace zLensFlareTests

using namespace zLensFlareTests;

// The record's numPts counts the rim only; the centre is added in front as point 0.
TEST_F(zLensFlareTest, TheCentreAndNumPtsRimPointsLieOnTheDiscAroundTheSource) {
    LensFlareTestSpec s;
    s.numPts = 4;
    s.radius = 2.0f;
    s.center = {1.0f, 2.0f, 20.0f};
    zLensFlareSpawnPt* flare = Load(s);
    ASSERT_NE(flare, nullptr);
    // Four rim points and the centre make 5.
    ASSERT_EQ(flare->numPoints, 5u);
    EXPECT_FLOAT_EQ(flare->points[0].pos.x, 1.0f);
    EXPECT_FLOAT_EQ(flare->points[0].pos.y, 2.0f);
    EXPECT_FLOAT_EQ(flare->points[0].pos.z, 20.0f);
    // Unrotated, the disc's right row is +x and the points turn about +z, a quarter turn apart.
    EXPECT_NEAR(flare->points[1].pos.x, 3.0f, 1e-5f);
    EXPECT_NEAR(flare->points[1].pos.y, 2.0f, 1e-5f);
    // Point 3 is half a turn from point 1, so with centre x = 1 and radius 2 it lies at 1 - 2 =
    // -1.
    EXPECT_NEAR(flare->points[3].pos.x, -1.0f, 1e-4f);
    // Holds for each rim point whatever its angle: it is one radius from the centre and at the
    // centre's depth, as the disc is not tilted.
    for (uint32_t k = 1; k < 5; ++k) {
        const xVec3& p = flare->points[k].pos;
        EXPECT_NEAR(std::hypot(p.x - 1.0f, p.y - 2.0f), 2.0f, 1e-4f) << k;
        EXPECT_FLOAT_EQ(p.z, 20.0f) << k;
    }
    // A quarter turn puts point 2 straight above or below the centre. The absolute value leaves
    // open which way round the points go.
    EXPECT_NEAR(flare->points[2].pos.x, 1.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(flare->points[2].pos.y - 2.0f), 2.0f, 1e-4f);
    // A flare is shown from the start, but its alpha stays 0 until it has been computed for a
    // viewport.
    EXPECT_TRUE(flare->visible);
    EXPECT_EQ(flare->alpha, 0.0f);
}

TEST_F(zLensFlareTest, ZeroOrNegativeRimCountsLeaveTheCentreAlone) {
    std::vector<LensFlareTestSpec> specs;
    // The last value is close to the lowest an int can hold, so a negative count taken as a huge
    // unsigned one would show up in numPoints.
    for (int numPts : {0, -1, -2147483647}) {
        LensFlareTestSpec s;
        s.id = kLensFlareTestFirst + specs.size();
        s.numPts = numPts;
        specs.push_back(s);
    }
    const std::vector<zLensFlareSpawnPt*> flares = LoadFlares(specs);
    ASSERT_EQ(flares.size(), specs.size());
    for (size_t i = 0; i < flares.size(); ++i) {
        ASSERT_NE(flares[i], nullptr) << specs[i].numPts;
        EXPECT_EQ(flares[i]->numPoints, 1u) << specs[i].numPts;
        // The centre alone is enough for a flare to show.
        EXPECT_TRUE(flares[i]->ComputeLensFlare(0, true)) << specs[i].numPts;
        EXPECT_NEAR(flares[i]->alpha, 1.0f, 1e-5f) << specs[i].numPts;
    }
}

// The centre makes the total 2147483647 + 1 = 2147483648, which is more than a signed 32-bit int
// holds. The message must print that exact number, so the sum may not wrap to a negative one.
TEST_F(zLensFlareTest, ARimCountTooLargeForMemoryIsRefusedWithAMessageAndTheFlareStaysOff) {
    LensFlareTestSpec s;
    s.numPts = 2147483647;
    zLensFlareSpawnPt* flare = Load(s);
    ASSERT_NE(flare, nullptr);
    EXPECT_EQ(flare->numPoints, 0u);
    EXPECT_NE(Captured().find("no room for 2147483648 sample points"), std::string::npos) << Captured();
    // The flare object still exists, but with no sample points it neither draws nor costs a ray.
    EXPECT_TRUE(Pass().empty());
    EXPECT_EQ(zLensFlareSpawnPt::RayCastCount(), 0);
}

TEST_F(zLensFlareTest, AClearSourceAtTheScreenCentreDrawsAtFullAlphaInTheFirstViewport) {
    zLensFlareSpawnPt* flare = Load({});
    ASSERT_NE(flare, nullptr);
    // No curve, a clear ray and a central position leave nothing to weaken the flare, so this is
    // the baseline of alpha 1 that other tests reduce.
    const std::vector<LensFlareTestDraw> draws = Pass();
    EXPECT_EQ(zLensFlareSpawnPt::RayCastCount(), 1);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].flare, flare);
    EXPECT_EQ(draws[0].viewport, 0);
    EXPECT_NEAR(draws[0].alpha, 1.0f, 1e-5f);
    // Screen points are measured from the middle of the screen, so a source on the view axis gives
    // (0, 0).
    EXPECT_NEAR(draws[0].screenPt.x, 0.0f, 1e-5f);
    EXPECT_NEAR(draws[0].screenPt.y, 0.0f, 1e-5f);
    // A true verdict means that the ray reached the sample point without being blocked.
    EXPECT_TRUE(flare->points[0].lastRayCastValue[0]);
}

TEST_F(zLensFlareTest, NearTheScreenEdgeTheSameFlareFades) {
    xVec2 s{};
    // Walk the source sideways until it sits near the edge but still on the screen.
    float x = 0.0f;
    // The loop has no body: its condition projects the point and leaves the result in s. It stops
    // at the first step where s.x reaches 0.8, and the bound of 40 ends it if that never happens.
    for (; x < 40.0f && zViewportWorldToScreen(0, {x, 0.0f, 20.0f}, s) && std::fabs(s.x) < 0.8f; x += 0.5f) {}
    // The loop also stops when the point leaves the screen, so the position is projected once
    // more. This proves that it is visible and makes s belong to the final x.
    ASSERT_TRUE(zViewportWorldToScreen(0, {x, 0.0f, 20.0f}, s));
    LensFlareTestSpec centred, aside;
    aside.id = kLensFlareTestFirst + 1;
    aside.center = {x, 0.0f, 20.0f};
    const std::vector<zLensFlareSpawnPt*> flares = LoadFlares({centred, aside});
    ASSERT_EQ(flares.size(), 2u);
    ASSERT_TRUE(flares[0]->ComputeLensFlare(0, true));
    ASSERT_TRUE(flares[1]->ComputeLensFlare(0, true));
    EXPECT_NEAR(flares[0]->alpha, 1.0f, 1e-5f);
    // The fade is the distance left to the edge: with s.x at 0.8, for example, alpha is 1 - 0.8 =
    // 0.2.
    EXPECT_NEAR(flares[1]->alpha, 1.0f - std::fabs(s.x), 1e-5f);
    EXPECT_NEAR(flares[1]->screenPt.x, s.x, 1e-6f);
}

TEST_F(zLensFlareTest, AFlareBehindTheCameraIsOffAndCastsNoRay) {
    LensFlareTestSpec s;
    s.center = {0.0f, 0.0f, -20.0f};
    // With five sample points, a count of 0 shows that none of them is tested, not just the
    // centre.
    s.numPts = 4;
    zLensFlareSpawnPt* flare = Load(s);
    ASSERT_NE(flare, nullptr);
    EXPECT_TRUE(Pass().empty());
    EXPECT_EQ(zLensFlareSpawnPt::RayCastCount(), 0);
    EXPECT_FALSE(flare->ComputeLensFlare(0, true));
    EXPECT_EQ(zLensFlareSpawnPt::RayCastCount(), 0);
}

TEST_F(zLensFlareTest, TheFalloffCurveScalesAlphaAndAStrengthOf0Point003OrLessIsOff) {
    // The distance is mapped to t between min and max, held to 0..1, and looked up. A distance of
    // 20 in 19.8..100 gives t = 0.2 / 80.2 and entry trunc(1.27) = 1, so 1 / 512 = 0.00195 is too
    // weak. In 19.6..100 it gives 0.4 / 80.4 and entry 2, so 2 / 512 = 0.0039 shows. Equal ends
    // leave no range to divide by and pick one end of the table.
    struct Case {
        const char* what;
        float center, min, max;
        bool shows;
        float strength;
    };
    // Table entry trunc(511 t) of the ramp holds entry / 512.
    const Case cases[] = {
        {"a fifth of the way: entry 102", 20.0f, 0.0f, 100.0f, true, 102.0f / 512.0f},
        {"beyond the far end: entry 511", 200.0f, 0.0f, 100.0f, true, 511.0f / 512.0f},
        {"at the near end: entry 0 is 0", 20.0f, 20.0f, 100.0f, false, 0.0f},
        {"entry 1 is 1/512, below 0.003", 20.0f, 19.8f, 100.0f, false, 1.0f / 512.0f},
        {"entry 2 is 2/512, above 0.003", 20.0f, 19.6f, 100.0f, true, 2.0f / 512.0f},
        {"equal ends, beyond them: the far end", 20.0f, 10.0f, 10.0f, true, 511.0f / 512.0f},
        {"equal ends, before them: the near end", 20.0f, 30.0f, 30.0f, false, 0.0f},
        {"equal ends, right at them: the far end", 20.0f, 20.0f, 20.0f, true, 511.0f / 512.0f},
    };
    std::vector<LensFlareTestSpec> specs;
    for (const Case& c : cases) {
        LensFlareTestSpec s;
        s.id = kLensFlareTestFirst + specs.size();
        s.center = {0.0f, 0.0f, c.center};
        s.curve = kLensFlareTestCurve;
        s.falloffMin = c.min;
        s.falloffMax = c.max;
        specs.push_back(s);
    }
    const std::vector<zLensFlareSpawnPt*> flares = LoadFlares(specs);
    ASSERT_EQ(flares.size(), specs.size());
    for (size_t i = 0; i < flares.size(); ++i) {
        const Case& c = cases[i];
        zLensFlareSpawnPt* flare = flares[i];
        ASSERT_NE(flare, nullptr) << c.what;
        // A flare without a curve has full strength, so the id must have resolved before the
        // strengths below mean anything.
        ASSERT_NE(flare->alphaFalloffCurve, nullptr) << c.what;
        // The flares lie on the view axis of a camera at the origin, so the z of each centre is
        // also its distance.
        EXPECT_NEAR(flare->Strength(c.center), c.strength, 1e-6f) << c.what;
        xVec2 s0{};
        // Past the far plane the point cannot be drawn: the strength alone is checked.
        if (!zViewportWorldToScreen(0, flare->points[0].pos, s0)) continue;
        // Direct calls to ComputeLensFlare add to the running count, so the rays of one call are
        // found as a difference.
        const int before = zLensFlareSpawnPt::RayCastCount();
        EXPECT_EQ(flare->ComputeLensFlare(0, true), c.shows) << c.what;
        // On the axis there is no edge fade, so alpha is the curve's strength alone.
        if (c.shows) EXPECT_NEAR(flare->alpha, c.strength, 1e-6f) << c.what;
        else EXPECT_EQ(zLensFlareSpawnPt::RayCastCount(), before) << c.what << ": no ray for a flare too weak";
    }
}

TEST_F(zLensFlareTest, AlphaType1GivesFullAlphaFromOneClearPointWhereOtherTypesAverage) {
    // Rays cross z = 10 half-way: the centre at (0, 0), the rim at (+-0.5, 0) and (0, +-0.5). The box
    // covers all but (0.5, 0).
    xEnt blocker;
    MakeVisibleEntity(blocker);
    // The box reaches from x = -1.0 to 0.3 and from y = -1 to 1. That stops the rays through x = 0
    // and x = -0.5 and lets the one through x = 0.5 pass.
    Box({-0.35f, 0.0f, 10.0f}, {0.65f, 1.0f, 0.5f}, &blocker);
    std::vector<LensFlareTestSpec> specs;
    for (int alphaType : {1, 0, 2}) {
        LensFlareTestSpec s;
        s.id = kLensFlareTestFirst + specs.size();
        s.numPts = 4;
        s.alphaType = alphaType;
        specs.push_back(s);
    }
    const std::vector<zLensFlareSpawnPt*> flares = LoadFlares(specs);
    ASSERT_EQ(flares.size(), specs.size());
    for (size_t i = 0; i < flares.size(); ++i) {
        zLensFlareSpawnPt* flare = flares[i];
        const int alphaType = specs[i].alphaType;
        const int before = zLensFlareSpawnPt::RayCastCount();
        ASSERT_TRUE(flare->ComputeLensFlare(0, true)) << alphaType;
        const int casts = zLensFlareSpawnPt::RayCastCount() - before;
        int clear = 0;
        // Type 1 ends early, and the points it did not reach still have their initial false
        // verdict, so the count is 1 for every type.
        for (uint32_t k = 0; k < flare->numPoints; ++k) clear += flare->points[k].lastRayCastValue[0] ? 1 : 0;
        EXPECT_EQ(clear, 1) << alphaType;
        // Type 1 takes full alpha from the first clear point and ignores the edge fade of that
        // point, although it lies off the screen centre. Its two rays are the blocked centre and
        // the clear first rim point.
        if (alphaType == 1) {
            EXPECT_FLOAT_EQ(flare->alpha, 1.0f);
            // The clear rim point is the first one: nothing after it is tested.
            EXPECT_EQ(casts, 2);
        } else {
            xVec2 rim{};
            ASSERT_TRUE(zViewportWorldToScreen(0, flare->points[1].pos, rim));
            // The clear point adds its own edge fade, the four blocked ones add 0, and the sum is
            // divided by all five points. With rim.x at 0.1, for example, that is 0.9 / 5 = 0.18.
            EXPECT_NEAR(flare->alpha, (1.0f - std::fabs(rim.x)) / 5.0f, 1e-5f) << alphaType;
            EXPECT_EQ(casts, 5) << alphaType;
        }
    }
}

TEST_F(zLensFlareTest, OnlyShownEntitiesBlockTheView) {
    xEnt shown, hidden;
    MakeVisibleEntity(shown);
    MakeVisibleEntity(hidden);
    // The entity mark stays set, so only the missing visible flag can let the ray through.
    hidden.flags = 0;
    xBase notEntity;
    notEntity.baseFlags = kBaseEnabled;
    struct Case {
        const char* what;
        const xBase* owner;
        bool blocks;
    };
    const Case cases[] = {
        {"a shown entity", &shown, true},
        {"a hidden entity", &hidden, false},
        {"an object that is no entity", &notEntity, false},
        {"a body without an owner", nullptr, false},
    };
    zLensFlareSpawnPt* flare = Load({});
    ASSERT_NE(flare, nullptr);
    for (const Case& c : cases) {
        // Restarting the physics empties the world, so the wall of the previous case cannot block
        // this one. The flare stays loaded and is tested again each time.
        Physics::HavokShutdown();
        Physics::HavokStartup();
        Wall(c.owner);
        EXPECT_EQ(Pass().size(), c.blocks ? 0u : 1u) << c.what;
        // The ray is cast in every case; the owner only changes what its hit means.
        EXPECT_EQ(zLensFlareSpawnPt::RayCastCount(), 1) << c.what;
        EXPECT_EQ(flare->points[0].lastRayCastValue[0], !c.blocks) << c.what;
    }
}

TEST_F(zLensFlareTest, AfterFiveRaysLaterFlaresKeepTheirLastVerdictsAndTheStartMovesOnByOne) {
    // Ten flares of five points each: one flare casts a frame, the first of the rotation.
    std::vector<LensFlareTestSpec> specs;
    for (int i = 0; i < 10; ++i) {
        LensFlareTestSpec s;
        s.id = kLensFlareTestFirst + static_cast<uint64_t>(i);
        s.numPts = 4;
        // The sources stand at x = -2.0 to 2.5, close enough to the axis for all ten to be on the
        // screen.
        s.center = {static_cast<float>(i) * 0.5f - 2.0f, 0.0f, 20.0f};
        specs.push_back(s);
    }
    std::vector<zLensFlareSpawnPt*> flares = LoadFlares(specs);
    ASSERT_EQ(flares.size(), 10u);
    std::vector<int> order;
    std::vector<bool> drawn(10, false);
    for (int frame = 0; frame < 10; ++frame) {
        const std::vector<LensFlareTestDraw> draws = Pass();
        EXPECT_EQ(zLensFlareSpawnPt::RayCastCount(), 5) << frame;
        // A flare that has never cast has only false verdicts and is not drawn, while one that has
        // cast keeps its clear verdicts. Frame 0 therefore draws 1 flare, frame 1 draws 2, and
        // frame 9 draws all 10.
        ASSERT_EQ(draws.size(), static_cast<size_t>(frame + 1)) << "one more flare has been cast for each frame";
        for (const LensFlareTestDraw& d : draws) {
            for (int i = 0; i < 10; ++i) {
                // Notes a flare only at its first appearance, so order lists the flares in the
                // order in which they got their rays.
                if (d.flare != flares[i] || drawn[i]) continue;
                drawn[i] = true;
                order.push_back(i);
            }
        }
    }
    ASSERT_EQ(order.size(), 10u);
    // The starting flare is left open; only the step of one, wrapping from 9 to 0, is required.
    for (size_t k = 1; k < order.size(); ++k) EXPECT_EQ(order[k], (order[k - 1] + 1) % 10) << "the start moves on by one flare";
    // A wall now: only the next flare of the rotation sees it this frame.
    xEnt blocker;
    MakeVisibleEntity(blocker);
    Wall(&blocker);
    // All ten flares were drawn before the wall. Each pass gives one of them a fresh, blocked
    // verdict and the others keep their old clear ones, hence 9 and then 8.
    EXPECT_EQ(Pass().size(), 9u);
    EXPECT_EQ(Pass().size(), 8u);
}

TEST_F(zLensFlareTest, AFlareMayTakeTheCountPastFiveAndTheLimitStartsAtTheNext) {
    // Two rays a flare: the third flare takes the count to 6, the fourth casts none.
    std::vector<LensFlareTestSpec> specs;
    for (int i = 0; i < 4; ++i) {
        LensFlareTestSpec s;
        s.id = kLensFlareTestFirst + static_cast<uint64_t>(i);
        // One rim point and the centre make two rays.
        s.numPts = 1;
        specs.push_back(s);
    }
    ASSERT_EQ(LoadFlares(specs).size(), 4u);
    // The limit is checked before a flare, not between its rays: counts of 0, 2 and 4 let a flare
    // start, 6 does not. The fourth flare has no verdict yet and is not drawn.
    EXPECT_EQ(Pass().size(), 3u);
    EXPECT_EQ(zLensFlareSpawnPt::RayCastCount(), 6);
    // The start has moved on by one, so the three flares that cast now include the one left out
    // before, and the first keeps its verdict.
    EXPECT_EQ(Pass().size(), 4u);
}

TEST_F(zLensFlareTest, AHiddenFlareIsSkippedAndKeepsItsVerdicts) {
    zLensFlareSpawnPt* flare = Load({});
    ASSERT_NE(flare, nullptr);
    // Gives the flare a clear verdict to keep before it is hidden.
    ASSERT_EQ(Pass().size(), 1u);
    zEntEvent(flare, zLensFlareSpawnPt::kEventHide, nullptr);
    EXPECT_FALSE(flare->visible);
    xEnt blocker;
    MakeVisibleEntity(blocker);
    // The wall goes up only after the flare is hidden, so a verdict that is still true proves that
    // no ray was cast meanwhile.
    Wall(&blocker);
    EXPECT_TRUE(Pass().empty());
    EXPECT_EQ(zLensFlareSpawnPt::RayCastCount(), 0);
    EXPECT_TRUE(flare->points[0].lastRayCastValue[0]) << "its verdict is the one from before it was hidden";
    zEntEvent(flare, 0x12345678, nullptr);
    EXPECT_FALSE(flare->visible) << "other events are ignored";
    zEntEvent(flare, zLensFlareSpawnPt::kEventShow, nullptr);
    EXPECT_TRUE(flare->visible);
    EXPECT_TRUE(Pass().empty()) << "shown again, it casts and finds the wall";
    // A visibility group switches it as well.
    EXPECT_TRUE(xBSPUpdateVisibilityRefGroup_ForEverythingElse(flare, false));
    EXPECT_FALSE(flare->visible);
    EXPECT_TRUE(xBSPUpdateVisibilityRefGroup_ForEverythingElse(flare, true));
    EXPECT_TRUE(flare->visible);
}

TEST_F(zLensFlareTest, InactiveViewportsAreSkippedAndEachActiveOneIsComputedFromTheHighest) {
    zLensFlareSpawnPt* flare = Load({});
    ASSERT_NE(flare, nullptr);
    zViewport& second = zViewportNS::viewports[1];
    // The second viewport shares the screen and the camera of the first, so the flare is visible
    // in both and only the order of the draws can differ.
    second.viewport3D.Refresh(&screen_);
    second.zcam = &camera_;
    second.isActive = true;
    const std::vector<LensFlareTestDraw> draws = Pass();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].viewport, 1);
    EXPECT_EQ(draws[1].viewport, 0);
    // Viewport 2 exists but is inactive, while kViewportCount is one past the last slot. Both are
    // refused with false, the latter without touching the array.
    EXPECT_FALSE(flare->ComputeLensFlare(2, true));
    EXPECT_FALSE(flare->ComputeLensFlare(kViewportCount, true));
}

TEST_F(zLensFlareTest, ElementsResolveTheirPrototypeAndCurvesAndUnknownIdsGiveNone) {
    LensFlareTestSpec s;
    // Two elements put a zero and an unknown id in different places, so each field is seen both
    // resolved and unresolved, except the prototype, which never resolves.
    s.spots = {0, kLensFlareTestCurve, 0x9999, 0x9999, 0, kLensFlareTestCurve};
    zLensFlareSpawnPt* flare = Load(s);
    ASSERT_NE(flare, nullptr);
    ASSERT_EQ(flare->numSpots, 2u);
    const ::GradientCurve::zGradientCurve* ramp = ::GradientCurve::zGradientCurve::Find(kLensFlareTestCurve);
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(flare->spots[0].ent, nullptr);
    EXPECT_EQ(flare->spots[0].sizeCurve, ramp);
    EXPECT_EQ(flare->spots[0].rotCurve, nullptr);
    EXPECT_EQ(flare->spots[1].ent, nullptr);
    EXPECT_EQ(flare->spots[1].sizeCurve, nullptr);
    EXPECT_EQ(flare->spots[1].rotCurve, ramp);
    // The game's own drawing skips elements without a prototype.
    zLensFlareSetDrawHook(nullptr);
    EXPECT_TRUE(gLensFlareTestDraws.empty());
    // With the hook null the pass goes to the game's own drawing, where both elements have a null
    // prototype. The empty list only shows that the recorder was not called; the rest of the check
    // is that the pass gets through.
    Pass();
    EXPECT_TRUE(gLensFlareTestDraws.empty());
    zLensFlareSetDrawHook(LensFlareTestRecordDraw);
}
