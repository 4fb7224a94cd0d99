/*
 * Runs the follow camera of viewport 0 behind a single player and checks where it stands, how it
 * follows and what it does when something is in the way. Most tests place the player, call the
 * scene setup or a reset, then step whole frames through the viewport camera. Others call a single
 * step such as update_goal with chosen motion, so that one rule can be read off its result. The
 * follow camera, the follow targets, the tweaks and the player list are global, so setup and
 * teardown have to put them back. The later tests swap in a camera with scripted collision
 * answers, or add a physics world with slabs to cast rays against.
 */
#include "Engine/Game/zCamFollow.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zCamFollowRest.h"
#include "Engine/Game/zCamFollowTarget.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zCameraTweak.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "TestSupport.h"

#include <cmath>

namespace {

using zCamFollowNS::playerFollowTargets;

constexpr float kFollowTestPi = 3.14159265f;
constexpr float kFollowTestDeg = kFollowTestPi / 180.0f;
constexpr float kFollowTestFrame = 1.0f / 60.0f;

// Viewport 0's game camera with one player standing at (2, 1, 3) and facing +z.
class zCamFollowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Differs from the follow camera's own 1.4835, so the traced field of view of 1.5 shows
        // that the group's value is the one in use.
        globals.settings.CameraFOV = 1.5f;
        // Tweaks are global and add to the rest position, so they are cleared both here and in
        // TearDown.
        zCameraTweakGlobal_Init();
        saved = zViewportNS::viewports[0].zcam;
        // Code that looks up viewport 0 has to find this test's camera; the former one is put back
        // at the end.
        zViewportNS::viewports[0].zcam = &cam;
        frame.mat.at = {0.0f, 0.0f, 1.0f};
        player.frame = &frame;
        player.viewportIndex = 0;
        player.zPlayerFlags = kPlayerFlagCameraFocus;
        Place({2.0f, 1.0f, 3.0f});
        globals.players = {{&player}, 1};
        cam.camGroup.viewportIndex = 0;
        cam.camGroup.viewport = &viewport;
        // The scene setup is left to the tests, because several change the player's place, flags
        // or viewport before the camera first looks at them.
        cam.SceneEnter(nullptr);
    }
    void TearDown() override {
        // The camera leaves the scene while it is still the viewport's camera and the player list
        // is still filled.
        cam.SceneExit();
        zViewportNS::viewports[0].zcam = saved;
        globals.players = {};
        zCameraTweakGlobal_Init();
        EngineTest::TearDown();
    }
    void Place(const xVec3& p) { player.position[0] = p.x, player.position[1] = p.y, player.position[2] = p.z; }
    // Goes through the viewport camera, so targets, goal, collision and the final view are all
    // stepped as in a real frame.
    void Frames(int n, float dt = kFollowTestFrame) {
        for (int i = 0; i < n; ++i) cam.zCamUpdate(dt);
    }
    // A tweak in full effect (angles in degrees).
    static void Tweak(float pitch, float dist, float pivot) {
        zCameraTweakGlobal_Add(0x77, 1.0f, 0.001f, pitch, dist, pivot, 0.0f, 0.0f, 180.0f, 0.0f, 90.0f, 0.0f);
        zCameraTweakGlobal_Update(1.0f);
    }
    // This is one static object for every test. What a test leaves in it stays until a scene setup
    // or reset starts it afresh.
    static zCamFollow& follow() { return zCamNS::defaultCam[0]; }

    Graphics::Viewport viewport;
    zCam cam;
    zCam* saved = nullptr;
    zPlayer player;
    xEntFrame frame{};
};

TEST_F(zCamFollowTest, TheDefaultCameraIsTheViewportsFollowCamera) {
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Camera));
    testing::internal::CaptureStdout();
    cam.zCamSceneSetup();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "camera vp=0 switch follow cut 0\n");
    ASSERT_EQ(cam.camGroup.primary, &follow());
    EXPECT_TRUE(cam.IsFollowCamera());
    EXPECT_EQ(follow().owner, 0x5A43414Du);
    // Masked, so that only these three bits are required and others may be set.
    EXPECT_EQ(follow().flags & 0x902, 0x902);
    EXPECT_EQ(follow().coord_type, XCAM_COORD_SPHERE);
    // The group gives a camera it starts its own field of view; a made camera has 85 degrees.
    zCamFollow fresh;
    fresh.create();
    EXPECT_EQ(fresh.fov, 1.4835298f);
    EXPECT_EQ(fresh.blendValues, &zCamFollowNS::tweak::followBlendValues);
}

TEST_F(zCamFollowTest, AResetPutsTheCameraEightUnitsBehindThePlayerThirteenDegreesUp) {
    struct Case {
        xVec3 facing;
        float pivotTweak;
        float theta; // the orbit angle behind the facing
    };
    // The orbit angle is the facing angle plus half a turn, with x = sin and z = cos: facing +x is
    // pi/2, which puts the camera at 1.5 pi, where the sine is -1.
    for (const Case& c : {Case{{0.0f, 0.0f, 1.0f}, 0.0f, kFollowTestPi}, Case{{1.0f, 0.0f, 0.0f}, 0.0f, 1.5f * kFollowTestPi},
                          Case{{0.0f, 0.0f, -1.0f}, 1.25f, 0.0f}}) {
        // Cleared for each case, or a pivot tweak would carry over into the ones after it.
        zCameraTweakGlobal_Init();
        if (c.pivotTweak != 0.0f) Tweak(0.0f, 0.0f, c.pivotTweak);
        frame.mat.at = c.facing;
        cam.zCamReset(true);
        const zCamBasis& b = follow().basis;
        // The pivot is half a unit above the player plus the tweak: 1 + 1.25 + 0.5 = 2.75 in the
        // last case.
        const float pivotY = 1.0f + c.pivotTweak + 0.5f;
        EXPECT_NEAR(b.origin.x, 2.0f, 1e-6f);
        EXPECT_NEAR(b.origin.y, pivotY, 1e-6f);
        EXPECT_NEAR(b.dist, 8.0f, 1e-6f);
        EXPECT_NEAR(b.phi, 13.0f * kFollowTestDeg, 1e-6f);
        // Reduces a whole turn to zero: facing -z is the angle pi, and half a turn more makes 2
        // pi.
        EXPECT_NEAR(std::fmod(b.theta, 2 * kFollowTestPi), c.theta, 1e-5f);
        // Eight units at 13 degrees leave 7.795 on the ground plane, so facing +x puts the camera
        // at x = 2 - 7.795 = -5.795.
        EXPECT_NEAR(b.loc.x, 2.0f + 8.0f * std::cos(13.0f * kFollowTestDeg) * std::sin(c.theta), 1e-4f);
        EXPECT_NEAR(b.loc.y, pivotY + 8.0f * std::sin(13.0f * kFollowTestDeg), 1e-4f);
        EXPECT_NEAR(b.loc.z, 3.0f + 8.0f * std::cos(13.0f * kFollowTestDeg) * std::cos(c.theta), 1e-4f);
        EXPECT_EQ(follow().resetComponents, 0);
    }
}

TEST_F(zCamFollowTest, AFrameTracesTheViewFromBehindThePlayer) {
    // Set up before the traces are on, so that its switch line is not part of the captured text.
    cam.zCamSceneSetup();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Camera));
    testing::internal::CaptureStdout();
    cam.zCamUpdate(kFollowTestFrame);
    // 8 cos 13 = 7.7950 back, 0.5 + 8 sin 13 = 2.2996 up; aimed 13 - 15 = -2 degrees (slightly up).
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "camera vp=0 primary=follow owner=0x5A43414D pos=(2.0000,3.2996,-4.7950) at=(0.0000,0.0349,0.9994) fov=1.5000\n");
}

TEST_F(zCamFollowTest, AStandingPlayerLeavesTheCameraAtRest) {
    cam.zCamSceneSetup();
    const xVec3 rest = follow().basis.loc;
    // A full minute, well past the ten idle seconds after which the camera may return to the
    // centre, so that neither this nor a small error per frame may move it.
    Frames(3600);
    const xVec3 now = follow().basis.loc;
    EXPECT_NEAR(now.x, rest.x, 1e-4f);
    EXPECT_NEAR(now.y, rest.y, 1e-4f);
    EXPECT_NEAR(now.z, rest.z, 1e-4f);
}

TEST_F(zCamFollowTest, TheTargetFiltersThePlayerByFourTenthsAFrameWhateverTheFrameTime) {
    for (const float dt : {kFollowTestFrame, 1.0f / 30.0f}) {
        // Put back before the setup, which starts the filter at the player's position.
        Place({2.0f, 1.0f, 3.0f});
        cam.zCamSceneSetup();
        Place({3.0f, 1.0f, 3.0f});
        for (const float expected : {2.4f, 2.64f, 2.784f}) {
            Frames(1, dt);
            EXPECT_FLOAT_EQ(playerFollowTargets[0].loc_base.x, expected) << dt;
        }
    }
}

TEST_F(zCamFollowTest, AJumpOfOverFifteenUnitsSnapsTheCamera) {
    struct Case {
        float jump;
        bool snaps;
    };
    for (const Case c : {Case{14.9f, false}, Case{15.1f, true}}) {
        Place({2.0f, 1.0f, 3.0f});
        cam.zCamSceneSetup();
        Frames(3);
        Place({2.0f + c.jump, 1.0f, 3.0f});
        Frames(1);
        const zCamFollow& f = follow();
        // A snap shows in four places at once: the filtered target is on the player, the camera on
        // its goal, the look point on the pivot, and the target history starts again with one
        // point. Without a snap the target covers only 0.4 of 14.9 and reaches 7.96.
        EXPECT_EQ(playerFollowTargets[0].loc_base.x == 2.0f + c.jump, c.snaps) << c.jump;
        EXPECT_EQ(zCamLength(zCamSub(f.basis.loc, f.goalBasis.loc)) < 0.001f, c.snaps) << c.jump;
        EXPECT_EQ(f.lookLoc.x == f.basis.origin.x, c.snaps) << c.jump;
        EXPECT_EQ(f.targetHistory.indexCount == 1, c.snaps) << c.jump;
    }
}

TEST_F(zCamFollowTest, TheRestParameterSelectsElevationDistanceAndPitchOffset) {
    struct Case {
        float v;
        bool closeup;
        float phiDeg, dist, pitchDeg;
    };
    // The values run in straight lines from -1 to 0 and from 0 to 1. At 0.5 that gives 13 + 0.5 x
    // 56 = 41 degrees, 8 + 0.5 x 0.5 = 8.25 units and 15 - 0.5 x 7 = 11.5 degrees. A close-up
    // changes just the elevation and distance of the middle point.
    const Case cases[] = {
        {-1.0f, false, -7.0f, 3.5f, 11.0f}, {0.0f, false, 13.0f, 8.0f, 15.0f}, {1.0f, false, 69.0f, 8.5f, 8.0f},
        {0.5f, false, 41.0f, 8.25f, 11.5f}, {-1.0f, true, -7.0f, 3.5f, 11.0f}, {0.0f, true, 1.0f, 2.4f, 15.0f},
        {1.0f, true, 69.0f, 8.5f, 8.0f},
    };
    for (const Case& c : cases) {
        zCamRestConfig rest{};
        rest.vOffset = c.v;
        rest.doCloseup = c.closeup;
        EXPECT_NEAR(zCamFollowNS::getRestPhi(rest), c.phiDeg * kFollowTestDeg, 1e-5f) << c.v << c.closeup;
        EXPECT_NEAR(zCamFollowNS::getCurrentDefaultDistance(rest, 0), c.dist, 1e-5f) << c.v << c.closeup;
        EXPECT_NEAR(zCamFollowNS::getRestPitchOffset(rest), c.pitchDeg * kFollowTestDeg, 1e-5f) << c.v << c.closeup;
        // The way back from elevation to parameter: (41 - 13) / 56 = 0.5. It needs the same
        // close-up setting, since 1 degree is the middle of a close-up but (1 - 13) / 20 = -0.6
        // otherwise.
        zCamRestConfig back{};
        back.doCloseup = c.closeup;
        zCamFollowNS::adjustRestPosition(c.phiDeg * kFollowTestDeg, back);
        EXPECT_NEAR(back.vOffset, c.closeup && c.v == 0.0f ? 0.0f : c.v, 1e-5f);
        EXPECT_TRUE(back.holdStill);
    }
    // The distance and pitch tweaks add to the normal rest (not to the close-up distance).
    Tweak(10.0f, 2.0f, 0.0f);
    zCamRestConfig rest{};
    EXPECT_NEAR(zCamFollowNS::getCurrentDefaultDistance(rest, 0), 10.0f, 1e-5f);
    EXPECT_NEAR(zCamFollowNS::getRestPitchOffset(rest), 25.0f * kFollowTestDeg, 1e-5f);
    rest.doCloseup = true;
    EXPECT_NEAR(zCamFollowNS::getCurrentDefaultDistance(rest, 0), 2.4f, 1e-5f);
    // An elevation above the 69 degrees at the top is clamped to the end of the range.
    zCamFollowNS::adjustRestPosition(100.0f * kFollowTestDeg, rest);
    EXPECT_EQ(rest.vOffset, 1.0f);
}

TEST_F(zCamFollowTest, TheRestBoundsNarrowToAnOffsetAndTheOtherFollowsPastIt) {
    zCamRestConfig rest{};
    rest.vOffsetMin = -1.0f, rest.vOffsetMax = 1.0f, rest.offsetReturnTimer = 3.0f;
    zCamFollowNS::adjustRestMaxOffset(0.5f, rest);
    EXPECT_EQ(rest.vOffsetMax, 0.5f);
    EXPECT_EQ(rest.vOffsetMin, -1.0f);
    EXPECT_EQ(rest.offsetReturnTimer, 0.0f);
    // The minimum is kept from passing the maximum: raised to 0.75 it takes the maximum of 0.5
    // along, and the maximum lowered to -0.25 then takes the minimum down with it.
    zCamFollowNS::adjustRestMinOffset(0.75f, rest);
    EXPECT_EQ(rest.vOffsetMin, 0.75f);
    EXPECT_EQ(rest.vOffsetMax, 0.75f);
    zCamFollowNS::adjustRestMaxOffset(-0.25f, rest);
    EXPECT_EQ(rest.vOffsetMax, -0.25f);
    EXPECT_EQ(rest.vOffsetMin, -0.25f);
}

TEST_F(zCamFollowTest, TenSecondsIdleWithoutAUserPlacementReturnToTheCentre) {
    for (const bool userPlaced : {false, true}) {
        cam.zCamSceneSetup();
        follow().restConfig.vOffset = 0.5f;
        follow().restConfig.userPlaced = userPlaced;
        // One frame short of ten seconds, so that rounding in the summed time cannot decide the
        // result.
        Frames(99, 0.1f); // 9.9 s
        EXPECT_EQ(follow().restConfig.vOffset, 0.5f) << userPlaced;
        EXPECT_FALSE(follow().restConfig.returnToCenter);
        // Now 11.9 seconds: the return has begun, but the parameter is not at the centre yet.
        Frames(20, 0.1f);
        EXPECT_EQ(follow().restConfig.returnToCenter, !userPlaced);
        EXPECT_EQ(follow().restConfig.vOffset < 0.5f, !userPlaced);
        // A minute more lets the return finish, after which its flag clears itself. A placement by
        // the user keeps 0.5 throughout.
        Frames(600, 0.1f);
        EXPECT_EQ(std::fabs(follow().restConfig.vOffset) < 0.01f, !userPlaced);
        EXPECT_FALSE(follow().restConfig.returnToCenter);
    }
}

TEST_F(zCamFollowTest, OnlyATargetFasterThanSixUnitsASecondSwingsTheCameraBehind) {
    cam.zCamSceneSetup();
    zCamFollow& f = follow();
    // Running across the view (+x) with the camera behind on -z: c = 0, t = 0.9659 / 1.9659.
    const float t = 0.9659f / 1.9659f;
    // Eased by a cube: t = 0.4913 gives 1 - 0.5087 cubed = 0.868. Running the other way gives the
    // same rate with the sign turned.
    const float swing = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    struct Case {
        float motionX;
        bool userPlaced;
        float autoTheta;
    };
    for (const Case c : {Case{3.0f, false, 0.0f}, Case{3.01f, false, swing}, Case{-3.01f, false, -swing}, Case{3.01f, true, 0.0f}}) {
        // A copy for each case, so that the camera's own rest settings stay as the setup left
        // them.
        zCamRestConfig rest = f.restConfig;
        rest.userPlaced = c.userPlaced;
        zCamVelocity vel{};
        // Starts off zero, so that an expected rate of 0 proves the step overwrites the old one.
        vel.auto_theta = 0.5f;
        zCamBasis goal{};
        // Half a second: 3 units are 6.0 units a second.
        f.update_goal(0.5f, f.basis, rest, f.targets, f.targetCount, f.targetLoc, {c.motionX, 0.0f, 0.0f}, vel, goal);
        EXPECT_NEAR(vel.auto_theta, c.autoTheta, 1e-5f) << c.motionX << c.userPlaced;
    }
}

TEST_F(zCamFollowTest, MotionBlurFollowsTheSpeedMeasure) {
    cam.zCamSceneSetup();
    struct Case {
        float dOffset;
        bool enabled;
        float mask;
    };
    // The mask scale falls by 1.7 for each unit of the measure: 4 - 0.5 x 1.7 = 3.15. It stays at
    // 2.3 from 1 upward, and a negative measure turns the blur off.
    for (const Case c : {Case{-0.5f, false, 0.0f}, Case{0.0f, true, 4.0f}, Case{0.5f, true, 3.15f}, Case{1.0f, true, 2.3f}, Case{3.0f, true, 2.3f}}) {
        zCamRestConfig rest{};
        rest.dOffset = c.dOffset;
        follow().post_process(follow().basis, follow().lookLoc, rest);
        const Graphics::Viewport::MoBlurSettings& s = zViewportGet3DViewport(0)->moBlurSettings;
        EXPECT_EQ(s.enabled, c.enabled) << c.dOffset;
        if (!c.enabled) continue;
        EXPECT_FLOAT_EQ(s.blurMaskScale, c.mask) << c.dOffset;
        EXPECT_EQ(s.blurAmt, 0.5f);
        EXPECT_EQ(s.zoomAmt, 1.0f);
    }
}

TEST_F(zCamFollowTest, TargetsAreAddedOncePerPlayerAndTheLastFillsARemovedOnesPlace) {
    cam.zCamSceneSetup();
    zCamFollow& f = follow();
    ASSERT_EQ(f.targetCount, 1);
    f.AddTarget(0);
    EXPECT_EQ(f.targetCount, 1);
    // Players 1, 2 and 3 join player 0 from the setup; the repeated ones are ignored, which leaves
    // four.
    for (int i : {1, 2, 3, 3, 2}) f.AddTarget(i);
    ASSERT_EQ(f.targetCount, 4);
    // The order of the list is not kept: player 3, the last, moves into the gap. Removing player 1
    // again finds nothing and changes nothing.
    f.RemoveTarget(1);
    ASSERT_EQ(f.targetCount, 3);
    EXPECT_EQ(f.targets[1], &playerFollowTargets[3]);
    f.RemoveTarget(1);
    EXPECT_EQ(f.targetCount, 3);
    // Players joining through the viewport reach the primary; one kept out of the cameras does not.
    zPlayer second;
    second.viewportIndex = 0;
    second.zPlayerFlags = kPlayerFlagNotCameraTarget;
    globals.players = {{&player, &second}, 2};
    zViewportRemovePlayer(0, 0);
    EXPECT_EQ(f.targetCount, 2);
    zViewportAddPlayer(0, 0);
    EXPECT_EQ(f.targetCount, 3);
    // A reset builds the list anew from the players. The targets added by hand go, and the second
    // player's flag keeps him out, so one remains.
    cam.zCamReset(true);
    EXPECT_EQ(f.targetCount, 1);
}

TEST_F(zCamFollowTest, WithoutTargetsTheCameraHoldsItsView) {
    // With its only player on viewport 1, viewport 0 has nobody to follow.
    player.viewportIndex = 1;
    cam.zCamSceneSetup();
    EXPECT_EQ(follow().targetCount, 0);
    const xMat4x3 before = follow().mat;
    Frames(5);
    EXPECT_EQ(follow().mat.pos.x, before.pos.x);
    EXPECT_EQ(follow().mat.pos.z, before.pos.z);
}

TEST_F(zCamFollowTest, TheRootedTargetStaysAtTheFloorOfAJumpAndADeeperDropDragsIt) {
    struct Case {
        float y;
        bool cheat;
        float rooted;
    };
    // Standing on a floor at height 1, then held in the air at y.
    const Case cases[] = {
        {3.0f, false, 1.0f},  // a jump: the camera frames the floor
        {6.0f, false, 2.8f},  // more than 3.2 above it: dragged along, 3.2 below the player
        {-1.0f, false, -1.0f}, // below the floor: the rooted point never rises above the player
        {3.0f, true, 3.0f},   // in cheat mode the player itself
    };
    for (const Case& c : cases) {
        Place({2.0f, 1.0f, 3.0f});
        player.cheatMode = c.cheat;
        player.zPlayerFlags = kPlayerFlagCameraFocus | kPlayerFlagGroundSupport | kPlayerFlagFloorReady;
        cam.zCamSceneSetup();
        // On the ground first, so that the rooted point has settled at the floor before the
        // support flags are taken away.
        Frames(10);
        player.zPlayerFlags = kPlayerFlagCameraFocus;
        Place({2.0f, c.y, 3.0f});
        // Long enough for the filtered heights to arrive, since they close in on the player by a
        // share of the rest each frame.
        Frames(300);
        const zCamFollowTarget& t = playerFollowTargets[0];
        EXPECT_NEAR(t.loc.y, c.rooted, 1e-3f) << c.y << c.cheat;
        EXPECT_NEAR(t.loc_unrooted.y, c.y, 1e-3f) << c.y;
        EXPECT_LE(t.mount_offset, 0.0f);
        EXPECT_GE(t.mount_offset, -3.2f);
    }
}

TEST_F(zCamFollowTest, AtSpeedTheElevationReturnsTowardThirteenDegrees) {
    cam.zCamSceneSetup();
    zCamFollow& f = follow();
    // Resting at 41 degrees: 28 beyond the aim, 5 of them tolerated.
    const float excess = (28.0f - 5.0f) * kFollowTestDeg / (kFollowTestPi / 2 - 5.0f * kFollowTestDeg);
    const float lowering = -(1.0f - (1.0f - excess) * (1.0f - excess) * (1.0f - excess)) * 0.1f;
    struct Case {
        float motionZ;
        bool closeup;
        float autoPhi;
    };
    // Three units in half a second are exactly the limit of 6 a second and do nothing yet. A
    // close-up turns the correction off even above it.
    for (const Case c : {Case{3.01f, false, lowering}, Case{3.0f, false, 0.0f}, Case{3.01f, true, 0.0f}}) {
        zCamRestConfig rest = f.restConfig;
        rest.phi = 41.0f * kFollowTestDeg;
        rest.doCloseup = c.closeup;
        zCamVelocity vel{};
        vel.auto_phi = 0.5f;
        zCamBasis goal{};
        f.update_goal(0.5f, f.basis, rest, f.targets, f.targetCount, f.targetLoc, {0.0f, 0.0f, c.motionZ}, vel, goal);
        EXPECT_NEAR(vel.auto_phi, c.autoPhi, 1e-5f) << c.motionZ << c.closeup;
    }
}

TEST_F(zCamFollowTest, ATweaksPreferredDirectionPullsTheOrbitWithinItsRange) {
    cam.zCamSceneSetup();
    zCamFollow& f = follow();
    // Prefer yaw 90 (kept as -90 degrees) within 10 degrees, fully rigid.
    zCameraTweakGlobal_Add(0x78, 1.0f, 0.001f, 0.0f, 0.0f, 0.0f, 0.0f, 90.0f, 10.0f, 0.0f, 90.0f, 1.0f);
    zCameraTweakGlobal_Update(1.0f);
    // Fully rigid, a single step goes the whole 80 degrees to the edge of the range. A placement
    // by the user turns the pull off and the orbit stays at 180.
    for (const bool userPlaced : {false, true}) {
        zCamRestConfig rest = f.restConfig;
        rest.userPlaced = userPlaced;
        zCamVelocity vel{};
        zCamBasis goal{};
        f.update_goal(0.5f, f.basis, rest, f.targets, f.targetCount, f.targetLoc, {0.0f, 0.0f, 0.0f}, vel, goal);
        // Behind the player the orbit is at 180 degrees, 90 from the preferred 270: pulled to 260.
        EXPECT_NEAR(goal.theta, userPlaced ? kFollowTestPi : 260.0f * kFollowTestDeg, 1e-4f) << userPlaced;
    }
}

// A follow camera whose collision and occlusion steps answer as the test says.
class ScriptedCollisionCam : public zCamFollow {
public:
    bool update_collision(float, zCamBasis&, zCamRayHelper::rayInfo, zCamRestConfig&, zCamBasis&, zCamVelocity&, bool&) override {
        // Counted because the number of calls per frame shows whether the driver asked again after
        // an occlusion. The goal is left as the driver made it.
        ++collisionCalls;
        return collide;
    }
    bool update_occlude(float, zCamBasis& current, zCamRestConfig&, zCamBasis&, xVec3& newPivot) override {
        // The driver builds its bases around this point when the occlusion is unresolved, so it
        // must be filled in; the present pivot leaves them where they were.
        newPivot = current.origin;
        return resolve;
    }
    bool collide = false, resolve = false;
    int collisionCalls = 0;
};

TEST_F(zCamFollowTest, ACollisionStopsTheStickAndAResolvedOcclusionPlacesTheCameraAtOnce) {
    struct Case {
        bool collide, resolve;
        bool stickKept, occluded, snapped;
    };
    // Any collision stops the stick. If the occlusion step then resolves it, the camera is placed
    // on its goal at once; if not, it stays marked as occluded and moves there over time.
    const Case cases[] = {
        {false, false, true, false, false},
        {true, true, false, false, true},
        {true, false, false, true, false},
    };
    for (const Case& c : cases) {
        ScriptedCollisionCam scripted;
        scripted.create();
        scripted.collide = c.collide;
        scripted.resolve = c.resolve;
        ASSERT_TRUE(cam.camGroup.transition_to(scripted, nullptr, true, true));
        // The stick held right while the camera is pulled in from its rest.
        scripted.analog = {1.0f, 0.0f};
        // Moved 3 units off its goal, with the look point away from the pivot's x of 2, so that a
        // snap can be told from a camera that was there already.
        scripted.basis.loc = xVec3Sum(scripted.basis.loc, {0.0f, 0.0f, 3.0f});
        scripted.lookLoc = {0.0f, 0.0f, 0.0f};
        scripted.update(nullptr, kFollowTestFrame);
        EXPECT_EQ(scripted.userVel.theta != 0.0f, c.stickKept) << c.collide << c.resolve;
        EXPECT_EQ(scripted.wasOccluded, c.occluded) << c.collide << c.resolve;
        // Time under occlusion counts from the first frame with a collision, whether or not it was
        // resolved.
        EXPECT_FLOAT_EQ(scripted.occludeTimer, c.collide ? kFollowTestFrame : 0.0f);
        EXPECT_EQ(zCamLength(zCamSub(scripted.basis.loc, scripted.goalBasis.loc)) < 0.001f, c.snapped) << c.collide << c.resolve;
        EXPECT_EQ(scripted.lookLoc.x == scripted.basis.origin.x, c.snapped);
        // An unresolved occlusion asks the collision step again about the bases rebuilt around the
        // new pivot; with nothing blocking the goal ray the occlusion ends with the next frame.
        scripted.update(nullptr, kFollowTestFrame);
        EXPECT_EQ(scripted.collisionCalls, c.occluded ? 4 : 2);
        // The scripted camera dies with this pass of the loop, so the group has to let go of it
        // first.
        cam.camGroup.reset();
    }
}

// The same with a physics world holding slabs of 10 x 10 x 1 across the z axis.
class zCamFollowRayTest : public zCamFollowTest {
protected:
    void SetUp() override {
        // The camera enters the scene before there is a physics world, and TearDown takes the two
        // down in the opposite order.
        zCamFollowTest::SetUp();
        Physics::HavokStartup();
        // The box is given by half sizes, so a slab's faces lie 0.5 before and behind its centre.
        // The fixture holds its own reference because one shape serves all slabs.
        slab = PhysicsKit::PhysicsShape::createBox(PhysicsKit::Vec3{5, 5, 0.5f}, 0.0f);
    }
    void TearDown() override {
        slab->removeReference();
        Physics::HavokShutdown();
        zCamFollowTest::TearDown();
    }
    void AddSlab(float z, int layer) {
        PhysicsKit::BodyInfo info;
        info.shape = slab;
        info.position = PhysicsKit::Vec3{0, 0, z};
        info.motionType = PhysicsKit::MotionType::Fixed;
        info.filterInfo = static_cast<uint32_t>(layer);
        PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
        xHavok_GetWorld()->addBody(body);
        // The world keeps the body from here on, so the reference from its creation is given up.
        body->removeReference();
    }
    PhysicsKit::PhysicsShape* slab = nullptr;
};

TEST_F(zCamFollowRayTest, CameraRaysStopAtCameraCollisionPastTheirMinimumDistance) {
    AddSlab(5.0f, eFixedNoCamLayer);
    AddSlab(10.0f, eFixedLayer);
    struct Case {
        xVec3 end;
        float minDist;
        bool hit;
        float hitDist;
    };
    // The slab at 10 has its near face at 9.5, and that is the distance reported. A minimum of 9.6
    // drops this hit, and a ray ending at 9 stops short of it.
    const Case cases[] = {
        {{0.0f, 0.0f, 20.0f}, 0.0f, true, 9.5f},  // the no-camera slab is passed
        {{0.0f, 0.0f, 20.0f}, 9.6f, false, -1.0f}, // hits nearer than the minimum are ignored
        {{0.0f, 0.0f, 9.0f}, 0.0f, false, -1.0f},
        {{0.0f, 0.0f, 0.000001f}, 0.0f, false, -1.0f}, // too short to cast
    };
    const xVec3 start{0.0f, 0.0f, 0.0f};
    for (const Case& c : cases) {
        // A miss leaves the distance as it was, so -1 shows that nothing was written.
        float hitDist = -1.0f;
        EXPECT_EQ(zCamDriver::CastCameraRay(&start, &c.end, hitDist, c.minDist), c.hit) << c.end.z << " " << c.minDist;
        EXPECT_NEAR(hitDist, c.hitDist, 1e-4f) << c.end.z;
    }
    zCamRayHelper::rayInfo info{};
    // The same cast through the ray helper, whose result is turned back into a point: 9.5 along
    // the ray from the start.
    rayHelper.castRay(start, {0.0f, 0.0f, 20.0f}, info);
    ASSERT_TRUE(info.hit);
    EXPECT_NEAR(zCamHelperNS::calcRayIntersection(start, info).z, 9.5f, 1e-4f);
}

TEST_F(zCamFollowRayTest, AWallBetweenCameraAndGoalStopsTheGoalShortOfItUnlessCheating) {
    // The camera (on -z behind the player) pulled back to z = -20 behind a wall whose face is at
    // z = -12.5; the goal lies 7.795 behind the player.
    AddSlab(-12.0f, eFixedLayer);
    // At the origin the player, the slab, the camera and its goal share x = 0, so that the
    // expected distances can be read from z alone.
    Place({0.0f, 0.0f, 0.0f});
    struct Case {
        bool cheat;
        float goalZ;
    };
    // From -20 the wall's face is 7.5 away, and the goal stops at 0.9 of that: -20 + 6.75 =
    // -13.25. In cheat mode the wall is ignored and the goal keeps its 7.795 behind the player.
    for (const Case c : {Case{false, -20.0f + 0.9f * 7.5f}, Case{true, -8.0f * std::cos(13.0f * kFollowTestDeg)}}) {
        player.cheatMode = c.cheat;
        // The driver's own step alone: this camera's collision step reports nothing.
        ScriptedCollisionCam f;
        f.create();
        ASSERT_TRUE(cam.camGroup.transition_to(f, nullptr, true, true));
        // The current and the blended goal position are moved together, at an unchanged height, so
        // that the step starts from behind the wall and looks along a level line.
        f.basis.loc = f.blendedGoalBasis.loc = {0.0f, f.basis.loc.y, -20.0f};
        f.update(nullptr, kFollowTestFrame);
        EXPECT_NEAR(f.goalBasis.loc.z, c.goalZ, 1e-3f) << c.cheat;
        cam.camGroup.reset();
    }
}

} // namespace
