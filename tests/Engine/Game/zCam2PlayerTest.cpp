// The two-player camera on viewport 0: its rest orbit and springs, the players kept in view, the
// push back from a player too near, the secondary point of interest, the orbit it takes over and
// its steps round what blocks the rest position.
#include "Engine/Game/zCam2Player.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zCameraTweak.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerConstrainer.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "TestSupport.h"

#include <cmath>

namespace {

constexpr float kTwoPi2 = 3.14159265f;
constexpr float kTwoDeg = kTwoPi2 / 180.0f;
constexpr float kTwoFov = 85.0f * kTwoDeg;
constexpr float kTwoFrame = 1.0f / 60.0f;
constexpr float kTwoRestPhi = 0.2617994f;

// A two-player camera on viewport 0, whose look-at point and floor the tests set; the pivot stands
// at (0, 2, 0), the camera behind it toward -z looking along +z.
class zCam2PlayerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Physics::HavokStartup();
        zCameraTweakGlobal_Init();
        saved = zViewportNS::viewports[0].zcam;
        zViewportNS::viewports[0].zcam = &vp;
        for (int i = 0; i < 2; ++i) {
            frames[i].mat.at = {0.0f, 0.0f, 1.0f};
            players[i].frame = &frames[i];
            players[i].zPlayerFlags = kPlayerFlagCameraFocus;
        }
        globals.players = {};
        vp.cameraLookAt = {0.0f, 1.0f, 0.0f};
        vp.blendedFloorMount.mResult = {0.0f, 0.0f, 0.0f};
        cam.create();
        cam.fov = kTwoFov;
        cam.mat.at = {0.0f, 0.0f, 1.0f};
        cam.start();
        cam.reset();
    }
    void TearDown() override {
        Physics::HavokShutdown();
        zViewportNS::viewports[0].zcam = saved;
        globals.players = {};
        zPlayerConstrainer::SetConstraints(zPlayerConstrainer::kDefaultNearWall, zPlayerConstrainer::kDefaultFarWall);
        EngineTest::TearDown();
    }

    void UsePlayers(int count) {
        globals.players = {};
        for (int i = 0; i < count; ++i) globals.players.playerArray[i] = &players[i];
        globals.players.numPlayers = count;
    }
    // Player i at heading `heading` (radians, from +z toward +x) and `dist` from the goal camera
    // location, at its height.
    void PlacePlayer(int i, float heading, float dist) {
        xVec3 loc;
        zCam2Player::polar_to_cart(loc, cam.mBasis.origin.mGoal, cam.mBasis.theta.mGoal, cam.mBasis.phi.mGoal, cam.mBasis.dist.mGoal);
        frames[i].mat.pos = {loc.x + dist * std::sin(heading), loc.y, loc.z + dist * std::cos(heading)};
    }
    // A wall across z (a fixed body of two triangles) spanning x0..x1 and y0..y1.
    static void WallZ(float z, float x0, float x1, float y0, float y1) {
        const PhysicsKit::Vec3 v[4] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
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

    zCam vp;
    zCam* saved = nullptr;
    zPlayer players[2];
    xEntFrame frames[2];
    zCam2Player cam;
};

TEST_F(zCam2PlayerTest, ItRestsNineAwayAtFifteenDegreesOnSpringsAboveTheFloorMount) {
    const zCam2Player::basis_traits& b = cam.mBasis;
    EXPECT_FLOAT_EQ(cam.rest.dist, 9.0f);
    EXPECT_FLOAT_EQ(cam.rest.input_center_phi, kTwoRestPhi);
    EXPECT_FLOAT_EQ(b.origin.mGoal.y, 2.0f);
    EXPECT_FLOAT_EQ(b.phi.mCurrent, kTwoRestPhi);
    EXPECT_FLOAT_EQ(b.dist.mCurrent, 9.0f);
    EXPECT_NEAR(b.theta.mCurrent, kTwoPi2, 1e-5f);
    EXPECT_NEAR(b.yaw.mCurrent, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(b.origin.mResponse, 10.0f);
    EXPECT_FLOAT_EQ(b.phiRestore.mResponse, 10.0f);
    EXPECT_FLOAT_EQ(b.distRestore.mResponse, 10.0f);
    EXPECT_FLOAT_EQ(b.thetaRestore.mResponse, 15.0f);
    EXPECT_FLOAT_EQ(cam.mMountY.mResponse, 17.5f);
    for (const xSpringyF32* s : {static_cast<const xSpringyF32*>(&b.yaw), static_cast<const xSpringyF32*>(&b.theta), &b.dist}) {
        EXPECT_FLOAT_EQ(s->mResponse, 10.0f);
        EXPECT_FLOAT_EQ(s->mVelocityMax, 2.0f);
    }
    EXPECT_EQ(cam.flags & kCamSeparateCollision, kCamSeparateCollision);
    EXPECT_STREQ(xCamKindName(cam), "2player");
    // The camera stands 9 behind the pivot, 9 sin 15 degrees above it.
    cam.apply_basis();
    EXPECT_NEAR(cam.mat.pos.y, 2.0f + 9.0f * std::sin(kTwoRestPhi), 1e-4f);
    EXPECT_NEAR(cam.mat.pos.z, -9.0f * std::cos(kTwoRestPhi), 1e-4f);
}

TEST_F(zCam2PlayerTest, PlayersOnBothSidesFitWithinTheMarginsOrHoldThePivotBack) {
    UsePlayers(2);
    const struct {
        float share; ///< of the half field of view, each side of the look direction
        int expected;
    } cases[] = {{0.6f, 0}, {1.1f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        PlacePlayer(0, c.share * 0.5f * kTwoFov, 10.0f);
        PlacePlayer(1, -c.share * 0.5f * kTwoFov, 10.0f);
        float excess = 1.0f;
        EXPECT_EQ(cam.yaw_past_limit(excess, 6.0f * kTwoDeg), c.expected);
        // Symmetric about the look direction: nothing to turn.
        EXPECT_NEAR(excess, 0.0f, 1e-5f);
    }
    // Not fitting, the pivot that moved 3 sideways stays where it was; the camera says it held.
    cam.mFirstFrame = true;
    cam.update(nullptr, kTwoFrame);
    EXPECT_TRUE(cam.mIsLocked);
    vp.cameraLookAt = {3.0f, 1.0f, 0.0f};
    cam.update(nullptr, kTwoFrame);
    EXPECT_NEAR(cam.mBasis.origin.mGoal.x, 0.0f, 1e-5f);
    EXPECT_TRUE(cam.mIsLocked);
}

TEST_F(zCam2PlayerTest, APlayerOnOneSideTurnsTheViewByHowFarPastTheMarginHeStands) {
    UsePlayers(1);
    PlacePlayer(0, 40.0f * kTwoDeg, 10.0f);
    float excess = 0.0f;
    ASSERT_EQ(cam.yaw_past_limit(excess, 6.0f * kTwoDeg), 1);
    // d = 0 - 40 degrees; the edge lies at 42.5 - 6 degrees, the player 0.0649 wide.
    EXPECT_NEAR(excess, -(40.0f * kTwoDeg + std::atan2(0.65f, 10.0f) - 36.5f * kTwoDeg), 1e-5f);
    globals.players.playerArray[0]->hidden = true;
    EXPECT_EQ(cam.yaw_past_limit(excess, 6.0f * kTwoDeg), 0);
}

TEST_F(zCam2PlayerTest, APlayerNearTheCameraPushesTheDistanceOutByTheShortfallOverCosPhiUpToFifteen) {
    UsePlayers(1);
    const struct {
        float depth; ///< in front of the camera plane, straight ahead
        float expected;
    } cases[] = {{3.0f, 9.0f + 2.0f / std::cos(kTwoRestPhi)}, {-1.0f, 15.0f}, {6.0f, 9.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        cam.reset();
        PlacePlayer(0, 0.0f, c.depth);
        cam.clamp_players_nearwall();
        EXPECT_NEAR(cam.mBasis.dist.mGoal, c.expected, 1e-4f);
        EXPECT_NEAR(cam.mBasis.distRestore.mCurrent, c.expected, 1e-4f);
    }
}

TEST_F(zCam2PlayerTest, ASecondaryWiderThanTheViewIsLookedAtAcrossThePivot) {
    cam.mHaveSecondary = true;
    cam.mSecondary = {nullptr, {10.0f, 2.0f, 0.0f}, 100.0f, 0.0f};
    cam.clamp_secondary(kTwoFrame);
    EXPECT_NEAR(cam.mBasis.yaw.mGoal, 0.5f * kTwoPi2, 1e-5f);
    EXPECT_NEAR(cam.mBasis.thetaRestore.mGoal, 1.5f * kTwoPi2, 1e-5f);
}

TEST_F(zCam2PlayerTest, TakingOverACameraMeasuresItsOrbitAndOnThePivotKeepsTheElevation) {
    const struct {
        xVec3 offset; ///< of the camera from the pivot
        float theta, phi, dist;
    } cases[] = {
        {{0.0f, 3.0f, 4.0f}, 0.0f, 0.6435011f, 5.0f},
        {{0.0f, 0.0f, 0.0f}, 0.0f, 0.3f, 0.0f},
    };
    for (const auto& c : cases) {
        cam.mBasis.phi.mGoal = 0.3f;
        cam.coll_mat.pos = {c.offset.x, 2.0f + c.offset.y, c.offset.z};
        cam.coll_mat.at = {0.0f, 0.0f, -1.0f};
        cam.inherit_basis();
        const zCam2Player::basis_traits& b = cam.mBasis;
        EXPECT_NEAR(b.theta.mCurrent, c.theta, 1e-5f);
        EXPECT_FALSE(std::isnan(b.phi.mCurrent));
        EXPECT_NEAR(b.phi.mCurrent, c.phi, 1e-5f);
        EXPECT_NEAR(b.phiRestore.mCurrent, c.phi, 1e-5f);
        EXPECT_NEAR(b.dist.mCurrent, c.dist, 1e-5f);
        EXPECT_NEAR(b.yaw.mCurrent, kTwoPi2, 1e-5f);
    }
}

TEST_F(zCam2PlayerTest, AWallBehindTheRestPositionLiftsTheCameraByTenthsOfARadian) {
    // Across the rest ray 6 behind the pivot, too wide to step round, up to 5.4.
    WallZ(-6.0f, -20.0f, 20.0f, -10.0f, 5.4f);
    const struct {
        COLLISION_AVOID_METHOD method;
        float value;
    } frames[] = {{increase_phi, 0.1f}, {increase_phi, 0.2f}, {increase_phi, 0.3f}, {increase_phi, 0.3f}};
    cam.mFirstFrame = true;
    for (const auto& f : frames) {
        cam.update(nullptr, kTwoFrame);
        EXPECT_EQ(cam.mCollisionAvoidMethod, f.method);
        EXPECT_NEAR(cam.mCollisionAvoidValue, f.value, 1e-5f);
        EXPECT_NEAR(cam.mBasis.phiRestore.mGoal, kTwoRestPhi + f.value, 1e-5f);
    }
}

TEST_F(zCam2PlayerTest, APostBehindTheRestPositionIsSteppedRoundByATenth) {
    WallZ(-6.0f, -0.8f, 0.8f, -10.0f, 20.0f);
    cam.mFirstFrame = true;
    cam.update(nullptr, kTwoFrame);
    EXPECT_EQ(cam.mCollisionAvoidMethod, increase_theta);
    EXPECT_NEAR(cam.mBasis.thetaRestore.mGoal, kTwoPi2 + 0.1f, 1e-5f);
    cam.update(nullptr, kTwoFrame);
    cam.update(nullptr, kTwoFrame);
    EXPECT_EQ(cam.mCollisionAvoidMethod, no_collision);
    EXPECT_NEAR(cam.mBasis.thetaRestore.mGoal, kTwoPi2 + 0.2f, 1e-5f);
}

} // namespace
