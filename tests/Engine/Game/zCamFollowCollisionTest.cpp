#include "Engine/Game/zCamFollowCollision.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zCamFollow.h"
#include "Engine/Game/zCamHelper.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zCameraTweak.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "TestSupport.h"

#include <cmath>

namespace {

constexpr float kWallPi = 3.14159265f;
constexpr float kWallDeg = kWallPi / 180.0f;
constexpr float kWallFrame = 1.0f / 60.0f;

// Viewport 0's follow camera with one player, in a physics world of walls made of two triangles
// each; the steps are run on bases the tests set up.
class zCamFollowWallTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Physics::HavokStartup();
        zCameraTweakGlobal_Init();
        saved = zViewportNS::viewports[0].zcam;
        zViewportNS::viewports[0].zcam = &cam;
        frame.mat.at = {0.0f, 0.0f, 1.0f};
        player.frame = &frame;
        player.viewportIndex = 0;
        player.zPlayerFlags = kPlayerFlagCameraFocus;
        globals.players = {{&player}, 1};
        cam.camGroup.viewportIndex = 0;
        cam.camGroup.viewport = &viewport;
        cam.SceneEnter(nullptr);
        cam.zCamSceneSetup();
        rest = follow().restConfig;
    }
    void TearDown() override {
        cam.SceneExit();
        Physics::HavokShutdown();
        zViewportNS::viewports[0].zcam = saved;
        globals.players = {};
        zCameraTweakGlobal_Init();
        EngineTest::TearDown();
    }
    static zCamFollow& follow() { return zCamNS::defaultCam[0]; }

    // A wall of two triangles through four corners in order.
    void Quad(const xVec3& a, const xVec3& b, const xVec3& c, const xVec3& d) {
        const PhysicsKit::Vec3 v[4] = {{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}, {d.x, d.y, d.z}};
        const uint32_t index[6] = {0, 1, 2, 0, 2, 3};
        PhysicsKit::PhysicsShape* shape = PhysicsKit::PhysicsShape::createTriangleMesh(v, 4, index, 2);
        PhysicsKit::BodyInfo info;
        info.shape = shape;
        info.motionType = PhysicsKit::MotionType::Fixed;
        info.filterInfo = eFixedLayer;
        PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
        xHavok_GetWorld()->addBody(body);
        body->removeReference();
        shape->removeReference();
    }
    // Walls across z and across x, spanning the given ranges.
    void WallZ(float z, float x0, float x1, float y0, float y1) { Quad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}); }
    void WallX(float x, float y0, float y1, float z0, float z1) { Quad({x, y0, z0}, {x, y0, z1}, {x, y1, z1}, {x, y1, z0}); }

    static zCamBasis Orbit(const xVec3& pivot, float theta, float phi, float dist) {
        zCamBasis b{};
        b.origin = pivot;
        b.theta = theta;
        b.phi = phi;
        b.dist = dist;
        b.polar_to_cart();
        return b;
    }
    // The collision step with the camera standing at its goal.
    bool Collide(zCamBasis& goal, zCamVelocity vel = {}) {
        zCamBasis current = goal;
        zCamRayHelper::rayInfo goalRay{};
        rayHelper.castRay(goal.origin, goal.loc, goalRay);
        bool cut = false;
        return follow().update_collision(kWallFrame, current, goalRay, rest, goal, vel, cut);
    }

    Graphics::Viewport viewport;
    zCam cam;
    zCam* saved = nullptr;
    zPlayer player;
    xEntFrame frame{};
    zCamRestConfig rest{};
};

TEST_F(zCamFollowWallTest, ConeRaysWidenWithTheDistanceAndRaysTooShortNeverHit) {
    WallZ(5.0f, -10.0f, 10.0f, -10.0f, 10.0f);
    struct Case {
        float dist, scale;
    };
    // (0.5 up, 1 left) around a base 10 out: the offset grows by 0.05 a unit beyond 8.
    for (const Case c : {Case{8.0f, 1.0f}, Case{18.0f, 1.5f}, Case{1.6f, 0.68f}}) {
        zCamRayHelper::rayInfo info{};
        EXPECT_TRUE(zCamFollowNS::castConeRay(0.5f, -1.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, c.dist, {0.0f, 1.0f, 0.0f},
                                              {1.0f, 0.0f, 0.0f}, info));
        EXPECT_NEAR(info.endpoint.x, -c.scale, 1e-5f) << c.dist;
        EXPECT_NEAR(info.endpoint.y, 0.5f * c.scale, 1e-5f) << c.dist;
        EXPECT_EQ(info.endpoint.z, 10.0f);
    }
    struct Ray {
        float length;
        bool hit;
    };
    // Rays across the wall's face.
    for (const Ray r : {Ray{0.000009f, false}, Ray{0.00002f, true}}) {
        const xVec3 from{0.0f, 0.0f, 5.0f - 0.5f * r.length}, to{0.0f, 0.0f, 5.0f + 0.5f * r.length};
        float hitDist = -1.0f;
        EXPECT_EQ(zCamDriver::CastCameraRay(&from, &to, hitDist, 0.0f), r.hit) << r.length;
    }
    // The camera's own phantom surrounds the camera where its rays start.
    ASSERT_NE(cam.camGroup.phantomCamera, nullptr);
    PhysicsKit::Vec3 low, high;
    cam.camGroup.phantomCamera->getAabb(low, high);
    const xVec3 at{0.5f * (low.x + high.x), 0.5f * (low.y + high.y), 0.5f * (low.z + high.z)}, ahead{at.x, at.y, at.z + 4.0f};
    float hitDist = -1.0f;
    EXPECT_FALSE(zCamDriver::CastCameraRay(&at, &ahead, hitDist, 0.0f));
}

TEST_F(zCamFollowWallTest, TheDistanceStaysAtLeastOnePointSixUnlessAWallBehindIsCloser) {
    const xVec3 pivot{0.0f, 10.0f, 0.0f};
    struct Case {
        float dist;
        float wall; // from the pivot, behind the camera; 0 for none
        float limited;
    };
    // Level with the pivot the margin behind the camera is 0.2: a wall h beyond it caps the
    // distance at dist + h - 0.2 + 0.05, after the minimum.
    const Case cases[] = {{1.0f, 0.0f, 1.6f}, {5.0f, 0.0f, 5.0f}, {5.0f, 5.1f, 4.95f}, {1.0f, 1.1f, 0.95f}};
    for (const Case& c : cases) {
        Physics::HavokShutdown();
        Physics::HavokStartup();
        if (c.wall != 0.0f) WallZ(-c.wall, -20.0f, 20.0f, -10.0f, 30.0f);
        rest = follow().restConfig;
        zCamBasis goal = Orbit(pivot, kWallPi, 0.0f, c.dist);
        EXPECT_FALSE(Collide(goal)) << c.dist << " " << c.wall;
        EXPECT_NEAR(goal.dist, c.limited, 1e-4f) << c.dist << " " << c.wall;
        EXPECT_NEAR(goal.theta, kWallPi, 1e-4f);
        EXPECT_NEAR(goal.phi, 0.0f, 1e-4f);
        if (c.limited == c.dist) continue;
        // The rest distance heads for it from 8 at the collision's rate (at most 0.1 a frame).
        EXPECT_NEAR(rest.dist, 7.9f, 1e-5f);
        EXPECT_TRUE(rest.overrideDist);
    }
}

TEST_F(zCamFollowWallTest, BoxedInWithAWallBehindTheCameraRisesThreeDegreesButNeverAbove69) {
    const xVec3 pivot{0.0f, 0.0f, 0.0f};
    struct Case {
        float phiDeg, expectedDeg;
    };
    for (const Case c : {Case{40.0f, 42.0f}, Case{67.5f, 69.0f}}) {
        Physics::HavokShutdown();
        Physics::HavokStartup();
        zCamBasis goal = Orbit(pivot, kWallPi, c.phiDeg * kWallDeg, 8.0f);
        const float phi = goal.phi;
        // Walls on both sides inside the side rays' reach (cos phi at 8 units), and a strip 0.3
        // behind the camera across the ray that looks for a wall behind it.
        const float side = 0.75f * std::cos(phi);
        WallX(side, -20.0f, 30.0f, -30.0f, 30.0f);
        WallX(-side, -20.0f, 30.0f, -30.0f, 30.0f);
        const float stripY = goal.loc.y + 0.3f * std::tan(phi);
        WallZ(goal.loc.z - 0.3f, -1.0f, 1.0f, stripY - 0.15f, stripY + 0.15f);
        rest = follow().restConfig;
        EXPECT_FALSE(Collide(goal)) << c.phiDeg;
        // Three degrees, less the one of the dead zone.
        EXPECT_NEAR(goal.phi, c.expectedDeg * kWallDeg, 1e-4f) << c.phiDeg;
        EXPECT_NEAR(goal.theta, kWallPi, 1e-4f) << c.phiDeg;
        EXPECT_NEAR(goal.dist, 8.0f + 0.3f / std::cos(phi) - (0.2f + std::tan(phi)) + 0.05f, 1e-3f) << c.phiDeg;
        EXPECT_NEAR(rest.vOffset, (c.expectedDeg - 13.0f) / 56.0f, 1e-4f) << c.phiDeg;
        EXPECT_TRUE(rest.holdStill);
    }
}

TEST_F(zCamFollowWallTest, APillarToTheRightTurnsTheCameraByItsAngleLessOneDegreeAndTheStickIntoItSlidesInstead) {
    // The camera 8 behind a pivot level with it looking along +z; its right is -x. A wall at x = -0.6
    // from z = -12 to -3 meets the right cone ray (to 1 right of the camera) at z = -4.8; the line from
    // the camera to that ray's end meets it at z = -8. Seen from the pivot the two are
    // atan(1/8) - atan(0.6/8) apart.
    WallX(-0.6f, 0.0f, 20.0f, -12.0f, -3.0f);
    const xVec3 pivot{0.0f, 10.0f, 0.0f};
    const float turn = std::atan(1.0f / 8.0f) - std::atan(0.6f / 8.0f) - kWallDeg;
    struct Case {
        float stick; // the orbit rate: + turns the camera toward -x, into the wall
        float rateAfter;
        float theta, dist;
        bool restDistTaken;
    };
    const Case cases[] = {
        {0.0f, 0.0f, kWallPi - turn, 8.0f, false},
        {-0.5f, -0.5f, kWallPi - turn, 8.0f, false},
        // Blocked: the rate is cancelled and the camera slides by it along the way from the camera's
        // sight of the wall to the ray's, toward the pivot.
        {0.5f, 0.0f, kWallPi, 7.5f, true},
    };
    for (const Case& c : cases) {
        follow().updateRestDist = false;
        rest = follow().restConfig;
        zCamBasis goal = Orbit(pivot, kWallPi, 0.0f, 8.0f);
        zCamVelocity vel{};
        vel.theta = c.stick;
        zCamBasis current = goal;
        zCamRayHelper::rayInfo goalRay{};
        rayHelper.castRay(pivot, goal.loc, goalRay);
        bool cut = false;
        EXPECT_FALSE(follow().update_collision(kWallFrame, current, goalRay, rest, goal, vel, cut)) << c.stick;
        EXPECT_EQ(vel.theta, c.rateAfter) << c.stick;
        EXPECT_NEAR(goal.theta, c.theta, 1e-4f) << c.stick;
        EXPECT_NEAR(goal.dist, c.dist, 1e-4f) << c.stick;
        EXPECT_NEAR(goal.phi, 0.0f, 1e-4f) << c.stick;
        EXPECT_EQ(follow().updateRestDist, c.restDistTaken) << c.stick;
    }
}

TEST_F(zCamFollowWallTest, ACameraPushedOutTooFarCountsAsOccludedFromOneAndAQuarterToOnePointOhFiveTimesItsDistance) {
    const xVec3 pivot{0.0f, 10.0f, 0.0f};
    struct Step {
        float dist;
        bool occluded;
    };
    // The default distance is 8.
    for (const Step s : {Step{9.99f, false}, Step{10.0f, true}, Step{8.41f, true}, Step{8.39f, false}, Step{9.99f, false}}) {
        zCamBasis goal = Orbit(pivot, kWallPi, 0.0f, s.dist);
        EXPECT_EQ(Collide(goal), s.occluded) << s.dist;
        EXPECT_EQ(follow().distOccludeOn, s.occluded) << s.dist;
    }
    // Only for a mounted player outside cheat mode, without a pivot height tweak or a close-up;
    // without a player the flag keeps its value.
    struct Condition {
        void (*set)(zPlayer&, zCamRestConfig&);
        bool occluded;
    };
    const Condition conditions[] = {
        {[](zPlayer& p, zCamRestConfig&) { p.cheatMode = true; }, false},
        {[](zPlayer& p, zCamRestConfig&) { p.unmounted = true; }, false},
        {[](zPlayer&, zCamRestConfig& r) { r.doCloseup = true; }, false},
        {[](zPlayer& p, zCamRestConfig&) { p.viewportIndex = 1; }, true},
        {[](zPlayer& p, zCamRestConfig&) { p.hidden = true; }, true}, // a hidden player is no viewport's
    };
    const auto onAtTen = [&] {
        player.cheatMode = player.hidden = player.unmounted = false;
        player.viewportIndex = 0;
        rest = follow().restConfig;
        zCamBasis goal = Orbit(pivot, kWallPi, 0.0f, 10.0f);
        EXPECT_TRUE(Collide(goal));
    };
    for (const Condition& c : conditions) {
        onAtTen();
        c.set(player, rest);
        zCamBasis goal = Orbit(pivot, kWallPi, 0.0f, 10.0f);
        EXPECT_EQ(Collide(goal), c.occluded);
    }
    onAtTen();
    zCameraTweakGlobal_Add(0x79, 1.0f, 0.001f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 180.0f, 0.0f, 90.0f, 0.0f);
    zCameraTweakGlobal_Update(1.0f);
    rest = follow().restConfig;
    zCamBasis goal = Orbit(pivot, kWallPi, 0.0f, 10.0f);
    EXPECT_FALSE(Collide(goal));
}

TEST_F(zCamFollowWallTest, TheOcclusionStepApproachesTheCandidateBehindABreadcrumbAtMostHalfAUnitPerSixtiethOfASecond) {
    zCamFollow& f = follow();
    // The newest point and one breadcrumb 10 behind it: past the 8.2 of the walk's reach the base
    // is the breadcrumb itself, at rest parameter +1 (69 degrees), 10 sin 69 above it.
    const xVec3 p0{0.0f, 1.0f, 0.0f}, q{0.0f, 1.0f, -10.0f};
    const xVec3 candidate{q.x, q.y + 10.0f * std::sin(69.0f * kWallDeg), q.z};
    struct Case {
        float away; // the camera's distance from the candidate, along -x
        float dt;
        float step;
    };
    const Case cases[] = {{3.0f, kWallFrame, 0.5f}, {3.0f, 2.0f * kWallFrame, 1.0f}, {0.4f, kWallFrame, 0.7f * 0.4f}};
    for (const Case& c : cases) {
        f.targetHistory.restart(q);
        f.targetHistory.add(p0);
        ASSERT_EQ(f.targetHistory.indexCount, 2);
        zCamBasis current{};
        current.origin = p0;
        current.loc = {candidate.x - c.away, candidate.y, candidate.z};
        current.cart_to_polar();
        zCamBasis goal = current;
        rest = f.restConfig;
        xVec3 newPivot{};
        EXPECT_FALSE(f.update_occlude(c.dt, current, rest, goal, newPivot));
        EXPECT_NEAR(goal.loc.x - current.loc.x, c.step, 1e-4f) << c.away << " " << c.dt;
        EXPECT_NEAR(goal.loc.y, current.loc.y, 1e-4f);
        EXPECT_NEAR(goal.loc.z, current.loc.z, 1e-4f);
        EXPECT_EQ(newPivot.z, p0.z);
        EXPECT_TRUE(rest.holdStill);
    }
}

TEST_F(zCamFollowWallTest, TheCutTriesThirtyToNinetyThenOneEightyDownToAHundredDegreesAddedBeforeSubtracted) {
    const xVec3 pivot{0.0f, 0.0f, 0.0f};
    struct Case {
        bool wallRight, wallLeft, wallAhead; // at x = -1 and +1, z = +2
        bool cut;
        float thetaDeg, phiDeg, dist;
    };
    // From 180 degrees, 40 up and 5 away: a candidate turned by a comes a/180 of the way to 13 up, 8 away.
    const Case cases[] = {
        {false, true, false, true, 210.0f, 35.5f, 5.5f},
        {true, false, false, true, 150.0f, 35.5f, 5.5f},
        {true, true, false, true, 0.0f, 13.0f, 8.0f},
        {true, true, true, false, 180.0f, 40.0f, 5.0f},
    };
    for (const Case& c : cases) {
        Physics::HavokShutdown();
        Physics::HavokStartup();
        if (c.wallRight) WallX(-1.0f, -20.0f, 30.0f, -30.0f, 30.0f);
        if (c.wallLeft) WallX(1.0f, -20.0f, 30.0f, -30.0f, 30.0f);
        if (c.wallAhead) WallZ(2.0f, -2.0f, 2.0f, -20.0f, 30.0f);
        const zCamBasis start = Orbit(pivot, kWallPi, 40.0f * kWallDeg, 5.0f);
        zCamBasis goal = start;
        rest = follow().restConfig;
        rest.holdStill = rest.returnToCenter = true;
        EXPECT_EQ(follow().performCut(start, goal, rest), c.cut) << c.thetaDeg;
        EXPECT_NEAR(std::remainder(goal.theta - c.thetaDeg * kWallDeg, 2.0f * kWallPi), 0.0f, 1e-4f) << c.thetaDeg;
        EXPECT_NEAR(goal.phi, c.phiDeg * kWallDeg, 1e-4f) << c.thetaDeg;
        EXPECT_NEAR(goal.dist, c.dist, 1e-4f) << c.thetaDeg;
        EXPECT_EQ(rest.holdStill, !c.cut);
        EXPECT_EQ(rest.returnToCenter, !c.cut);
    }
}

TEST_F(zCamFollowWallTest, AStickRunningAgainstACorrectionIsBlockedAndOneAlongItPushes) {
    struct Case {
        float cur, goal;
        float rate, autoRate;
        float rateAfter, autoAfter;
        bool blocked, pushed;
    };
    const Case cases[] = {
        {1.0f, 1.2f, -0.5f, -0.3f, 0.0f, 0.0f, true, false},
        {1.0f, 1.2f, 0.5f, 0.3f, 0.5f, 0.3f, false, true},
        {0.1f, 6.2f, 0.5f, 0.0f, 0.0f, 0.0f, true, false}, // the short way round is negative
        {1.0f, 1.0000005f, -0.5f, -0.3f, -0.5f, -0.3f, false, false},
        {1.0f, 1.2f, 0.000005f, 0.0f, 0.000005f, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        zCamVelocity vel{};
        vel.theta = vel.phi = c.rate;
        vel.auto_theta = vel.auto_phi = c.autoRate;
        bool blocked = false, pushed = false;
        zCamHelperNS::adjustInputTheta(c.cur, c.goal, vel, blocked, pushed);
        EXPECT_EQ(vel.theta, c.rateAfter) << c.cur << " " << c.goal << " " << c.rate;
        EXPECT_EQ(vel.auto_theta, c.autoAfter);
        EXPECT_EQ(blocked, c.blocked);
        EXPECT_EQ(pushed, c.pushed);
    }
    // The height is kept only for a correction upward with the stick pulling down no harder than 0.25.
    struct Height {
        float cur, goal, rate;
        bool keep, blocked;
    };
    for (const Height h : {Height{0.2f, 0.3f, -0.25f, true, true}, Height{0.2f, 0.3f, -0.3f, false, true}, Height{0.3f, 0.2f, 0.1f, false, true},
                           Height{0.2f, 0.3f, 0.1f, true, false}}) {
        zCamVelocity vel{};
        vel.phi = h.rate;
        bool blocked = false, pushed = false, keep = true;
        zCamHelperNS::adjustInputPhi(h.cur, h.goal, vel, blocked, pushed, keep);
        EXPECT_EQ(keep, h.keep) << h.cur << " " << h.goal << " " << h.rate;
        EXPECT_EQ(blocked, h.blocked) << h.cur << " " << h.goal << " " << h.rate;
        EXPECT_EQ(pushed, !h.blocked);
    }
}

TEST_F(zCamFollowWallTest, TheApproachOfTheNearerHitWinsAndTheSecondOnATie) {
    const xVec3 a{1.0f, 0.0f, 0.0f}, b{0.0f, 0.0f, 1.0f}, before{0.0f, 1.0f, 0.0f};
    struct Case {
        bool hitA;
        float distA;
        bool hitB;
        float distB;
        xVec3 out;
    };
    const Case cases[] = {{true, 1.0f, true, 2.0f, a}, {true, 2.0f, true, 1.0f, b}, {true, 1.0f, true, 1.0f, b},
                          {true, 3.0f, false, 1.0f, a}, {false, 1.0f, true, 3.0f, b}, {false, 1.0f, false, 1.0f, before}};
    for (const Case& c : cases) {
        zCamRayHelper::rayInfo A{}, B{};
        A.hit = c.hitA, A.hitDist = c.distA, B.hit = c.hitB, B.hitDist = c.distB;
        xVec3 out = before;
        zCamFollowNS::combineApproach(A, a, B, b, out);
        EXPECT_EQ(out.x, c.out.x);
        EXPECT_EQ(out.y, c.out.y);
        EXPECT_EQ(out.z, c.out.z);
    }
}

} // namespace
