// The biplane's flight model and chase camera: speeds by model, the cruise relaxation, goal pitches
// near the vertical, the arena's bound, stall and ceiling, the motion constants, the chase camera and
// its field of view by viewport layout, the boost pull-back, a special move ending upside down, the
// special-move camera angle, and steps that must never make a NaN.
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zCamBiplaneCrash.h"
#include "Engine/Game/zCamBiplaneGlide.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/View.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "tests/Engine/Game/zVYRNPlayerTestSupport.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kGlideDt = 1.0f / 60.0f;

// The at row of the rotation is the direction of the nose, so tests can compare headings without
// reading quaternion components.
xVec3 GlideForward(const xQuat& q) {
    xMat3x3 m;
    xQuatToMat(&q, &m);
    return m.at;
}

// Flies a real player and its own flying camera without the game loop. The camera holds the flight
// state as well as the view, so most tests write its fields directly, step it and read the result
// back.
class zCamBiplaneGlideTest : public PlayerRigTest<zBiplanePlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        globals.players = {{&p_}, 1};
        // The viewport count is a global that the field of view depends on. It is saved here and
        // put back in TearDown, so a test may change it freely.
        savedViewports_ = zViewportNS::splitscreenCount;
        zViewportNS::splitscreenCount = 1;
        record_ = Zozu::xEntPlayerAsset{};
        p_.Init(&record_);
        p_.ogModel = &model_;
        p_.frame = &frame_;
        cam_ = p_.GetFlyingCam();
        // As the fly-and-shoot action sets it up.
        cam_->create();
        // The player must be attached before reset, which takes the starting speed from the
        // player's model; the starting transform then places the plane.
        cam_->player = &p_;
        cam_->reset();
        cam_->SetStartingTransform(Identity());
    }
    void TearDown() override {
        zViewportNS::splitscreenCount = savedViewports_;
        // The player exits while Havok is still running, undoing the order of SetUp.
        p_.Exit();
        Physics::HavokShutdown();
        PlayerRigTest::TearDown();
    }
    // One frame is three steps in this order: the flight state moves first, then the player's
    // matrix and the chase view are brought up to date with it.
    void Fly(int frames) {
        for (int i = 0; i < frames; ++i) {
            cam_->UpdateFlightTransfrom(kGlideDt);
            cam_->UpdatePlayerMat(kGlideDt);
            cam_->UpdateCamTransform(kGlideDt);
        }
    }

    Zozu::xEntPlayerAsset record_{};
    zCamBiplaneGlide* cam_ = nullptr;
    int savedViewports_ = 0;
};

TEST_F(zCamBiplaneGlideTest, EachModelStartsBoostsAndBrakesAtItsOwnSpeeds) {
    struct Case {
        eBiplaneModelType model;
        float start, boost, brake;
    };
    // The last row is a model number outside the named ones listed here; it gets the same speeds
    // as eBMT_Generic.
    const Case cases[] = {{eBMT_Generic, 35, 55, 25}, {eBMT_Osric, 30, 50, 25}, {eBMT_Jory, 30, 50, 25},
                          {eBMT_Bosk, 35, 55, 25},    {eBMT_Quib, 50, 65, 25},  {eBMT_Alpha, 45, 60, 25},
                          {eBMT_Beta, 30, 50, 25},    {eBMT_Gamma, 25, 45, 25}, {eBMT_Grell, 20, 40, 20},
                          {static_cast<eBiplaneModelType>(12), 35, 55, 25}};
    for (const Case& c : cases) {
        // The model has to be set before reset, because the starting speed is chosen there and not
        // looked up again when the test reads it.
        p_.modelType = c.model;
        cam_->reset();
        cam_->SetStartingTransform(Identity());
        EXPECT_EQ(cam_->speed, c.start) << c.model;
        cam_->boosting = true;
        // Boosting and braking set the speed outright within a single step, with no ramp, hence
        // the exact comparisons.
        cam_->UpdateFlightTransfrom(kGlideDt);
        EXPECT_EQ(cam_->speed, c.boost) << c.model;
        cam_->boosting = false;
        cam_->braking = true;
        cam_->UpdateFlightTransfrom(kGlideDt);
        EXPECT_EQ(cam_->speed, c.brake) << c.model;
        EXPECT_FLOAT_EQ(p_.engineSound.parameter.mGoal, 0.01f);
    }
}

TEST_F(zCamBiplaneGlideTest, TheSpeedRelaxesTowardCruise) {
    // Bosk cruises at 35: from 25, one step of dt gives 25 + dt * 20 * (1 - 625 / 1225).
    cam_->speed = 25.0f;
    cam_->UpdateFlightTransfrom(0.1f);
    // The bracket is about 0.49, so the speed gains about 0.98 and reaches 25.98. The gain shrinks
    // as the squared ratio nears 1, and is zero at 35.
    EXPECT_NEAR(cam_->speed, 25.0f + 0.1f * 20.0f * (1.0f - 625.0f / 1225.0f), 1e-4f);
    EXPECT_FLOAT_EQ(p_.engineSound.parameter.mGoal, 0.45f);
    // And the plane moved forward by its speed.
    EXPECT_GT(cam_->flightPos.z, cam_->prevFlightPos.z);
}

TEST_F(zCamBiplaneGlideTest, APlaneBankedLeftTurnsLeft) {
    // Starting at +z with +x on its right, a positive roll lifts the right wing.
    cam_->goalRoll = 0.5f;
    // Two seconds of flight give the roll time to build up and the heading time to follow it. Left
    // is -x here, so the yaw, the nose and the position must all go negative.
    Fly(120);
    xMat3x3 flight;
    xQuatToMat(&cam_->flightOrientation, &flight);
    EXPECT_GT(flight.right.y, 0.0f);
    EXPECT_LT(cam_->yaw, 0.0f);
    EXPECT_LT(flight.at.x, -0.1f);
    EXPECT_LT(cam_->flightPos.x, 0.0f);
}

TEST_F(zCamBiplaneGlideTest, AGoalPitchBeyondPointNineFiveIsTheVertical) {
    // Goals are fractions of the 90 degree maximum pitch: 0.96 is 86.4 degrees and snaps to 1. The
    // comparison is strict, so exactly 0.95 is left as it is.
    cam_->goalPitch = 0.96f;
    cam_->UpdateFlightTransfrom(kGlideDt);
    EXPECT_EQ(cam_->goalPitch, 1.0f);
    cam_->goalPitch = -0.951f;
    cam_->UpdateFlightTransfrom(kGlideDt);
    EXPECT_EQ(cam_->goalPitch, -1.0f);
    cam_->goalPitch = 0.95f;
    cam_->UpdateFlightTransfrom(kGlideDt);
    EXPECT_EQ(cam_->goalPitch, 0.95f);
}

TEST_F(zCamBiplaneGlideTest, BeyondTheArenaBoundThePlaneTurnsBackIgnoringInput) {
    // The world's box is 3200 wide: the bound lies 1280 from the centre. The plane flies outward.
    xMat4x3 start = Identity();
    // Right and at are turned together to keep the frame orthonormal: with up still +y, a nose
    // along +x puts the right wing at -z.
    start.right = {0.0f, 0.0f, -1.0f};
    start.at = {1.0f, 0.0f, 0.0f};
    // The plane itself is placed 17.5 behind this point, at about 1282.5, which is still just
    // beyond the bound of 1280.
    start.pos = {1300.0f, 100.0f, 0.0f};
    cam_->SetStartingTransform(start);
    // Full roll and pitch goals stand in for a player holding the stick over; the zeros checked
    // after 20 frames show that they had no effect.
    cam_->goalRoll = 1.0f;
    cam_->goalPitch = -1.0f;
    const float firstOut = GlideForward(cam_->flightOrientation).x;
    Fly(20);
    EXPECT_EQ(cam_->roll, 0.0f);
    EXPECT_EQ(cam_->pitch, 0.0f);
    EXPECT_EQ(cam_->yaw, 0.0f);
    EXPECT_LT(GlideForward(cam_->flightOrientation).x, firstOut);
    // Once inside it keeps the heading it turned to.
    Fly(600);
    // Distance is measured in the horizontal plane only. The negative dot product below means that
    // the nose points back toward the centre and not merely along the bound.
    EXPECT_LT(std::hypot(cam_->flightPos.x, cam_->flightPos.z), 1280.0f);
    const xVec3 forward = GlideForward(cam_->flightOrientation);
    EXPECT_LT(forward.x * cam_->flightPos.x + forward.z * cam_->flightPos.z, 0.0f);
}

TEST_F(zCamBiplaneGlideTest, AStallOrTheCeilingForcesTheNoseDown) {
    struct Case {
        float speed, height;
        bool forced;
    };
    // The starting transform adds 4.5 to the height, so the third case begins exactly at 800 and
    // is forced down, while the fourth begins at 794.5 and is not. Speed 1 counts as a stall and
    // 1.5 does not.
    const Case cases[] = {{1.0f, 100.0f, true}, {1.5f, 100.0f, false}, {35.0f, 800.0f - 4.5f, true}, {35.0f, 790.0f, false}};
    for (const Case& c : cases) {
        xMat4x3 start = Identity();
        start.pos = {0.0f, c.height, 0.0f};
        cam_->reset();
        cam_->SetStartingTransform(start);
        cam_->speed = c.speed;
        // Braking, a climbing goal and a roll are all set beforehand, so that a forced dive has
        // something to override.
        cam_->braking = true;
        cam_->goalPitch = -0.5f;
        cam_->roll = 0.7f;
        cam_->UpdateFlightTransfrom(kGlideDt);
        // Pitch 1 is the nose straight down, as the forward vector's y of -1 confirms. The
        // comparison works both ways: an unforced case fails if its pitch does become 1.
        EXPECT_EQ(cam_->pitch == 1.0f, c.forced) << c.speed << " " << c.height;
        if (c.forced) {
            EXPECT_EQ(cam_->roll, 0.0f);
            EXPECT_NEAR(GlideForward(cam_->flightOrientation).y, -1.0f, 1e-5f);
            EXPECT_FALSE(cam_->braking);
        }
    }
}

TEST_F(zCamBiplaneGlideTest, MotionConstantsForTheEnemyPlanes) {
    float v[11];
    // The results come back through eleven pointers, so their order is part of the contract. The
    // sixth and ninth are the same 90 and 75 that GetMaxPitch and GetMaxRoll return.
    zCamBiplaneGlide::GetMotionConstants(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10]);
    const float expected[11] = {30.0f, 3.0f, 60.0f, 3.0f, 1.0f, 90.0f, 14.0f, 3.6f, 75.0f, 35.0f, 25.0f};
    for (int i = 0; i < 11; ++i) EXPECT_FLOAT_EQ(v[i], expected[i]) << i;
    EXPECT_EQ(zCamBiplaneGlide::GetMaxPitch(), 90.0f);
    EXPECT_EQ(zCamBiplaneGlide::GetMaxRoll(), 75.0f);
    // An offset of a few millionths gives no turn direction at all, whereas a full unit toward +x
    // from a heading of +z gives +1.
    EXPECT_EQ(zCamBiplaneGlide::GetYawDir({1.0f, 0.0f, 0.0f}, {0.000005f, 0.0f}), 0.0f);
    EXPECT_EQ(zCamBiplaneGlide::GetYawDirAt({0.0f, 0.0f, 1.0f}, {1.0f, 0.0f}), 1.0f);
    // The tolerance is about 0.002: a difference of 0.0019 is within stopping range and 0.0021 is
    // not.
    EXPECT_TRUE(zCamBiplaneGlide::StoppingRange(1.0f, 1.0019f));
    EXPECT_FALSE(zCamBiplaneGlide::StoppingRange(1.0f, 1.0021f));
}

TEST_F(zCamBiplaneGlideTest, TheChaseCameraTrailsInThePitchedFrameWithAFovByLayout) {
    // The angles below hold only for a 4:3 picture, so a widescreen state left by another test has
    // to stop this one early.
    ASSERT_FALSE(zViewportIsWidescreen());
    struct Case {
        int viewports;
        float degrees;
    };
    for (const Case c : {Case{1, 105.0f}, Case{2, 95.0f}, Case{4, 100.0f}}) {
        zViewportNS::splitscreenCount = c.viewports;
        xMat4x3 start = Identity();
        start.pos = {10.0f, 50.0f, 20.0f};
        cam_->reset();
        cam_->SetStartingTransform(start);
        // The plane starts 4.5 above and 17.5 behind the given place.
        EXPECT_NEAR(cam_->flightPos.y, 54.5f, 1e-4f);
        EXPECT_NEAR(cam_->flightPos.z, 2.5f, 1e-4f);
        cam_->UpdateCamTransform(kGlideDt);
        // One step after a reset the camera is already in its place, with no easing in: the plane
        // is at (10, 54.5, 2.5) and the camera at (10, 59, -15).
        EXPECT_NEAR(cam_->mat.pos.x, cam_->flightPos.x, 1e-4f);
        EXPECT_NEAR(cam_->mat.pos.y, cam_->flightPos.y + 4.5f, 1e-4f);
        EXPECT_NEAR(cam_->mat.pos.z, cam_->flightPos.z - 17.5f, 1e-4f);
        EXPECT_NEAR(cam_->fov, c.degrees * 3.14159265f / 180.0f, 1e-5f) << c.viewports;
    }
}

TEST_F(zCamBiplaneGlideTest, OnASixteenToNineConsoleTheChaseCameraShowsNinetyDegreesInEveryLayout) {
    struct Case {
        bool wide, pal;
        int viewports;
        float degrees;
    };
    // Only the wide flag matters: it gives 90 degrees whatever the layout, and PAL alone leaves
    // the 95 degrees of two viewports unchanged.
    const Case cases[] = {{false, false, 1, 105.0f}, {true, false, 1, 90.0f}, {true, true, 1, 90.0f},
                          {true, false, 2, 90.0f},   {true, false, 4, 90.0f}, {false, true, 2, 95.0f}};
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.wide << c.pal << c.viewports);
        Host::ConsoleSettings settings;
        settings.wideScreen = c.wide;
        settings.pal = c.pal;
        // The settings have to be in place before the display and the viewports are created from
        // them.
        Host::GetHarness().SetSettings(settings);
        // What the game module does at start-up: the display, then the viewports.
        Graphics::Display::Create();
        Graphics::ScreenView view;
        view.Create();
        zViewportInit(&view);
        // Set after the viewports are initialised, so that the case's own layout is the one in
        // force when the field of view is worked out.
        zViewportNS::splitscreenCount = c.viewports;
        cam_->reset();
        cam_->SetStartingTransform(Identity());
        cam_->UpdateCamTransform(kGlideDt);
        EXPECT_NEAR(cam_->fov, c.degrees * 3.14159265f / 180.0f, 1e-5f);
        Graphics::Display::Destroy();
    }
    // The viewports as a 4:3 console leaves them.
    Host::GetHarness().SetSettings({});
    Graphics::ScreenView view;
    view.Create();
    zViewportInit(&view);
}

TEST_F(zCamBiplaneGlideTest, ReleasingTheBoostLetsThePullBackDecay) {
    cam_->boosting = true;
    // One second of boosting is enough to reach the full pull-back of exactly 8.
    for (int i = 0; i < 60; ++i) cam_->UpdateCamTransform(kGlideDt);
    EXPECT_EQ(cam_->boostOffset, 8.0f);
    cam_->boosting = false;
    cam_->UpdateCamTransform(0.01f);
    // The loss is proportional to what is left: 0.01 * 1.875 * 8 = 0.15, leaving 7.85. At 60 Hz
    // each frame keeps 0.96875 of the offset, so 600 frames bring it close to zero without
    // crossing it.
    EXPECT_NEAR(cam_->boostOffset, 8.0f - 0.01f * 1.875f * 8.0f, 1e-5f);
    for (int i = 0; i < 600; ++i) cam_->UpdateCamTransform(kGlideDt);
    EXPECT_GT(cam_->boostOffset, 0.0f);
    EXPECT_LT(cam_->boostOffset, 0.01f);
}

TEST_F(zCamBiplaneGlideTest, ASpecialMoveEndingUpsideDownFlipsUprightAndTurnsBack) {
    // The last stage has flown: 150 degrees of pitch and 150 of roll, both past the vertical.
    cam_->perfSpecialMove = true;
    // Stage -1 marks that no stage is left to fly, so the next flight update finishes the move.
    cam_->currentMoveStage = -1;
    cam_->pitch = 150.0f / 90.0f;
    cam_->roll = 2.0f;
    cam_->goalPitch = cam_->goalRoll = 0.0f;
    // A step of zero time lets the finishing logic run without any flight motion blurring the
    // numbers.
    cam_->UpdateFlightTransfrom(0.0f);
    EXPECT_FALSE(cam_->perfSpecialMove);
    EXPECT_EQ(cam_->currentMove, nullptr);
    EXPECT_NEAR(cam_->pitch, 2.0f - 150.0f / 90.0f, 1e-5f);
    // Roll is in units of 75 degrees, so half a turn is 2.4 and a full one 4.8: 2 + 2.4 = 4.4
    // wraps to -0.4, or -30 degrees. With the pitch now 30 degrees and the heading reversed, this
    // is the same attitude as before.
    EXPECT_NEAR(cam_->roll, 4.4f - 4.8f, 1e-5f);
    // The heading turned half a turn: the heading-only frame now looks along -z.
    EXPECT_NEAR(GlideForward(cam_->flightCamOrientation).z, -1.0f, 1e-5f);
}

TEST_F(zCamBiplaneGlideTest, TheSpecialMoveCameraAngleFromItsOffset) {
    using zCamBiplaneGlideNS::GoalCamTheta;
    // A first offset this small counts as zero, and the sign of the second then picks between half
    // a turn and 0. With both at zero there is no direction, and the third argument comes back
    // unchanged.
    EXPECT_FLOAT_EQ(GoalCamTheta(0.00001f, 5.0f, 0.3f), 3.1415927f);
    EXPECT_FLOAT_EQ(GoalCamTheta(-0.00001f, -5.0f, 0.3f), 0.0f);
    EXPECT_FLOAT_EQ(GoalCamTheta(0.0f, 0.0f, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(GoalCamTheta(5.0f, 0.0f, 0.3f), 3.1415927f / 2.0f);
    EXPECT_FLOAT_EQ(GoalCamTheta(-5.0f, 0.0f, 0.3f), -3.1415927f / 2.0f);
    EXPECT_NEAR(GoalCamTheta(1.0f, -1.0f, 0.0f), -3.1415927f / 4.0f + 3.1415927f, 1e-6f);
}

TEST_F(zCamBiplaneGlideTest, AZeroBounceNormalOrATurnTargetOnThePlaneMakesNoNaN) {
    p_.bouncing = true;
    // Neither a zero normal nor a target at the plane's own position has a direction, so dividing
    // by its length would spread NaN through the flight state.
    p_.bounceNormal = {0.0f, 0.0f, 0.0f};
    p_.turningTowards = true;
    p_.turnToDest = cam_->flightPos;
    p_.InitActions();
    // The action can be looked up only after InitActions has filled the manager; it is made
    // current directly, without running a transition.
    p_.actionManager.currentAction = p_.actionManager.GetAction(zBiplanePlayerNS::kFlyAndShootAction);
    ASSERT_NE(p_.actionManager.currentAction, nullptr);
    Fly(3);
    p_.actionManager.currentAction = nullptr;
    EXPECT_FALSE(p_.bouncing);
    // The values cover all three steps of a frame: the flight state, the player's matrix and the
    // chase view with its field of view.
    for (float v : {cam_->pitch, cam_->roll, cam_->yaw, cam_->goalYaw, cam_->goalPitch, cam_->flightPos.x, cam_->flightPos.y, cam_->flightPos.z,
                    cam_->playerMat.pos.x, cam_->mat.pos.x, cam_->fov})
        EXPECT_FALSE(std::isnan(v));
}

// The crash camera: what it is made as, and how it turns a fifth of the way toward the falling plane
// each frame without moving.
constexpr float kCrashDeg = std::numbers::pi_v<float> / 180.0f;

class zCamBiplaneCrashTest : public testing::Test {
protected:
    void SetUp() override {
        plane.frame = &frame;
        cam.create();
        // The pose is written between create and start, because start builds the camera's matrix
        // from it.
        cam.spatial.coord.cart = {0.0f, 2.0f, 0.0f};
        cam.spatial.orient.quat = {{0.0f, 0.0f, 0.0f}, 1.0f}; // looking along +z
        cam.player = &plane;
        cam.start();
    }
    // The plane only borrows the fixture's frame, so it is detached before the plane is destroyed.
    void TearDown() override { plane.frame = nullptr; }

    xEntFrame frame{};
    xEnt plane;
    zCamBiplaneCrash cam;
};

TEST_F(zCamBiplaneCrashTest, ItIsABiplaneCameraOwnedByTheCrashTag) {
    EXPECT_EQ(cam.owner, 0x43525348u); // 'CRSH'
    EXPECT_EQ(cam.flags & 0x2000u, 0x2000u);
    EXPECT_EQ(cam.coord_type, 0);
    EXPECT_EQ(cam.orient_type, 0);
    EXPECT_TRUE(cam.flags & kCamRunning);
    // No update has run yet, so these values show that start alone carried the pose into the
    // matrix.
    EXPECT_FLOAT_EQ(cam.mat.pos.y, 2.0f);
    EXPECT_FLOAT_EQ(cam.mat.at.z, 1.0f);
}

TEST_F(zCamBiplaneCrashTest, EachFrameItTurnsAFifthOfTheWayTowardThePlaneAndStaysPut) {
    // The plane falls past a quarter turn to the camera's side, level with it.
    frame.mat.pos = {10.0f, 2.0f, 0.0f};
    // The angle left to turn goes 90, 72, 57.6, 46.08, and each entry is 90 less that remainder.
    const float turned[] = {18.0f, 32.4f, 43.92f}; // 90 degrees less four fifths of what is left, frame by frame
    for (const float degrees : turned) {
        cam.update(nullptr, 1.0f / 60.0f);
        // The heading is measured from +z toward +x, hence the sine in x and the cosine in z.
        EXPECT_NEAR(cam.mat.at.x, std::sin(degrees * kCrashDeg), 1e-5f) << degrees;
        EXPECT_NEAR(cam.mat.at.z, std::cos(degrees * kCrashDeg), 1e-5f) << degrees;
        EXPECT_NEAR(cam.mat.up.y, 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(cam.mat.pos.x, 0.0f);
        EXPECT_FLOAT_EQ(cam.mat.pos.y, 2.0f);
        EXPECT_FLOAT_EQ(cam.mat.pos.z, 0.0f);
    }
}

TEST_F(zCamBiplaneCrashTest, WithoutAPlaneTheViewHoldsStill) {
    // With no plane to look at, an update must neither follow the null pointer nor disturb the
    // pose made by start.
    cam.player = nullptr;
    cam.update(nullptr, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(cam.mat.at.z, 1.0f);
    EXPECT_FLOAT_EQ(cam.mat.pos.y, 2.0f);
}

} // namespace
