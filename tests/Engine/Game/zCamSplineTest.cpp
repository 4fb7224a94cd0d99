// The rail camera on a curve camera's curves: placed at the camera-curve point the lone player's
// progress picks, looking 2.0 above the floor mount, holding back while the player is out of view,
// keeping its lead inside the view and mounting the viewport's targets on the floor.
#include "Engine/Game/zCamSpline.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerConstrainer.h"
#include "Engine/Game/zViewport.h"
#include "tests/Engine/Game/zCameraCurveTestSupport.h"

#include <cmath>
#include <string>

namespace {

constexpr uint64_t kRail = 0xD1;
constexpr uint64_t kRailFloorOff = 0xD2;
constexpr uint64_t kRailLook50 = 0xD3;
constexpr uint64_t kRailLook100 = 0xD4;
constexpr uint64_t kRailLook150 = 0xD5;
constexpr uint64_t kRailNearWall = 0xD6; // a near wall of 0.5: the player beside the rail is in view
constexpr uint64_t kRailCentred = 0xD7;

// A player whose last good footing the test decides.
class RailTestPlayer : public zPlayer {
public:
    float GetLastGoodY() override { return lastGoodY; }
    float lastGoodY = 0.0f;
};

class zCamSplineTest : public CurveCameraTest {
protected:
    void SetUp() override {
        CurveCameraTest::SetUp();
        const std::string nearWall = "0 0.1 0 0 0 0 0 0 0 0 0";
        ASSERT_TRUE(LoadCurveScene({
            CurveCameraRecord(kRail, 1, {Bead(0, 0), Bead(1, 1)}),
            CurveCameraRecord(kRailFloorOff, 1, {Bead(0, 0), Bead(1, 1)}, {.floorMountOff = 1}),
            CurveCameraRecord(kRailLook50, 1, {Bead(0, 0), Bead(1, 1)}, {.lookCurve = 50}),
            CurveCameraRecord(kRailLook100, 1, {Bead(0, 0), Bead(1, 1)}, {.lookCurve = 100}),
            CurveCameraRecord(kRailLook150, 1, {Bead(0, 0), Bead(1, 1)}, {.lookCurve = 150}),
            CurveCameraRecord(kRailNearWall, 1, {Bead(0, 0, nearWall), Bead(1, 1, nearWall)}),
            CurveCameraRecord(kRailCentred, 1, {Bead(0, 0), Bead(1, 1)}, {.curveAsCenter = 1}),
        }));
        sCamCurveRailPool.mNextCamera = 0;
        player.viewportIndex = 0;
        player.zPlayerFlags = 0x10000; // the camera's focus
        Place(0.0f, 0.0f, 5.0f);
        globals.players = {{&player}, 1};
        EnterViewports();
    }
    void TearDown() override {
        ExitViewports();
        globals.players = {};
        zPlayerConstrainer::SetConstraints(zPlayerConstrainer::kDefaultNearWall, zPlayerConstrainer::kDefaultFarWall);
        CurveCameraTest::TearDown();
    }

    void Place(float x, float y, float z) {
        player.position[0] = x, player.position[1] = y, player.position[2] = z;
        player.floor_pos = {x, y, z};
        player.lastGoodY = y;
    }
    static zCam& View() { return *zViewportGetCamera(0); }
    static zCamSpline* Rail() {
        xCam* shown = View().camGroup.primary;
        return shown && shown->IsRail() ? static_cast<zCamSpline*>(shown) : nullptr;
    }
    RailTestPlayer player;
};

TEST_F(zCamSplineTest, ASwitchShowsTheRailAtTheCameraCurvePointLookingTwoAboveTheMount) {
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Camera));
    testing::internal::CaptureStdout();
    View().zCamSetCamera(kRail, true);
    const std::string trace = testing::internal::GetCapturedStdout();
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(trace, "camera vp=0 switch rail cut 0\n");

    zCamSpline* rail = Rail();
    ASSERT_NE(rail, nullptr);
    EXPECT_EQ(rail->owner, kRail);
    EXPECT_EQ(rail->cfg_common.priority, 0x81);
    EXPECT_TRUE(rail->flags & kCamSeparateCollision);
    EXPECT_EQ(rail->mTargetyOffset, 2.0f);
    for (float response : {rail->mMountY.mResponse, rail->mXOffset.mResponse, rail->mYOffset.mResponse, rail->mYaw.mResponse, rail->mPitch.mResponse,
                           rail->mRoll.mResponse})
        EXPECT_EQ(response, 10.0f);
    // The player at (0, 0, 5) is halfway along the player curve: the rail stands at (5, 3, 5) and
    // looks toward (0, 2, 5): yaw 3pi/2, pitch asin(1/sqrt 26); shown and goal frames alike.
    EXPECT_NEAR(rail->mYaw.mGoal, 4.712389f, 1e-5f);
    EXPECT_NEAR(rail->mPitch.mGoal, 0.1973956f, 1e-5f);
    for (const xMat4x3* m : {&rail->mat, &rail->coll_mat}) {
        EXPECT_NEAR(m->pos.x, 5.0f, 1e-4f);
        EXPECT_NEAR(m->pos.y, 3.0f, 1e-4f);
        EXPECT_NEAR(m->pos.z, 5.0f, 1e-4f);
        EXPECT_NEAR(m->at.x, -0.9805807f, 1e-4f);
        EXPECT_NEAR(m->at.y, -0.1961161f, 1e-4f);
        EXPECT_NEAR(m->at.z, 0.0f, 1e-4f);
    }

    // A frame: the bead's field of view, and the trace names the rail where it stands.
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Camera));
    testing::internal::CaptureStdout();
    View().zCamUpdate(0.0f);
    const std::string frame = testing::internal::GetCapturedStdout();
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(frame.rfind("camera vp=0 primary=rail owner=0xD1 pos=(5.0000,3.0000,5.0000)", 0), 0u) << frame;
    EXPECT_NEAR(View().camGroup.fov, 1.5707964f, 1e-6f);
}

TEST_F(zCamSplineTest, ALookAtPointAtTheCameraGivesAPitchGoalOfZero) {
    View().zCamSetCamera(kRail, true);
    zCamSpline* rail = Rail();
    ASSERT_NE(rail, nullptr);
    const xVec3 L = View().cameraLookAt;
    rail->CalcOrientGoals({L.x, rail->mMountY.mCurrent + 2.0f, L.z});
    EXPECT_EQ(rail->mPitch.mGoal, 0.0f);
}

TEST_F(zCamSplineTest, PlayersOutOfViewHoldTheFollowerBackToNineTenthsOfTheirMove) {
    const struct {
        uint64_t record;
        float firstU, secondU; // after one frame at z = 6, and after another
    } cases[] = {
        {kRail, 0.59f, 0.599f},      // nearer than the near wall of 5: out of view
        {kRailNearWall, 0.6f, 0.6f}, // in view: the follower keeps up
    };
    for (const auto& c : cases) {
        Place(0.0f, 0.0f, 5.0f);
        View().zCamSetCamera(c.record, true);
        zCamSpline* rail = Rail();
        ASSERT_NE(rail, nullptr);
        Place(0.0f, 0.0f, 6.0f);
        View().zCamUpdate(1.0f / 60.0f);
        EXPECT_NEAR(rail->mCurveFollower.mInfo.mCurveU[eCamCurve_Player], c.firstU, 1e-4f) << c.record;
        EXPECT_NEAR(rail->mCurveFollower.mInfo.mCurveU[eCamCurve_Camera], c.firstU, 1e-4f) << c.record;
        View().zCamUpdate(1.0f / 60.0f);
        EXPECT_NEAR(rail->mCurveFollower.mInfo.mCurveU[eCamCurve_Player], c.secondU, 1e-4f) << c.record;
        View().zCamSetCamera(0, true);
    }
}

TEST_F(zCamSplineTest, TheLeadStaysInsideTheSideMarginsWhileTheLookAtPointIsNotBlending) {
    View().zCamSetCamera(kRailNearWall, true);
    zCamSpline* rail = Rail();
    ASSERT_NE(rail, nullptr);
    View().zCamUpdate(0.0f); // the bead's field of view
    OOBExtent extent;
    zPlayerConstrainer::PlayersOOB(extent, *rail, &rail->coll_mat.at, kOOBCalcMargins);
    ASSERT_LT(extent.rightXMargin, 40.0f);
    ASSERT_LT(extent.leftXMargin, 40.0f);
    const struct {
        float lead;
        bool blending;
        float goal;
    } cases[] = {{40.0f, false, extent.rightXMargin}, {-40.0f, false, -extent.leftXMargin}, {40.0f, true, 40.0f}, {-40.0f, true, -40.0f}, {0.5f, false, 0.5f}};
    for (const auto& c : cases) {
        View().blendedLookat.mBlending = c.blending;
        rail->CalcXOffsetGoal(c.lead);
        EXPECT_FLOAT_EQ(rail->mXOffset.mGoal, c.goal) << c.lead << " " << c.blending;
    }
    View().blendedLookat.mBlending = false;
}

TEST_F(zCamSplineTest, ALonePlayersTargetIsDrawnTowardThePlayerCurveByLookCurvePercent) {
    Place(2.0f, 1.0f, 5.0f);
    player.lastGoodY = 0.8f;
    const struct {
        uint64_t record;
        xVec3 pos0, pos1;
    } cases[] = {
        {kRail, {2.0f, 0.8f, 5.0f}, {2.0f, 0.8f, 5.0f}},        {kRailLook50, {1.0f, 0.4f, 5.0f}, {1.0f, 0.4f, 5.0f}},
        {kRailLook100, {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 5.0f}}, {kRailLook150, {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 5.0f}},
        {kRailCentred, {0.0f, 0.0f, 5.0f}, {2.0f, 0.8f, 5.0f}},
    };
    for (const auto& c : cases) {
        zCamSpline rail;
        rail.create();
        rail.SetCurves(0, Find<zCameraCurve>(c.record));
        rail.mCurveAsCenter = rail.mCurveInfo->mAsset->CurveAsCenter != 0;
        xVec3 pos0{}, pos1{};
        rail.GetTargets(&pos0, &pos1);
        EXPECT_NEAR(pos0.x, c.pos0.x, 1e-3f) << c.record;
        EXPECT_NEAR(pos0.y, c.pos0.y, 1e-3f) << c.record;
        EXPECT_NEAR(pos0.z, c.pos0.z, 1e-3f) << c.record;
        EXPECT_NEAR(pos1.x, c.pos1.x, 1e-3f) << c.record;
        EXPECT_NEAR(pos1.y, c.pos1.y, 1e-3f) << c.record;
    }
}

TEST_F(zCamSplineTest, ARailLookingAtThePlayerMountsTheTargetsOnTheFloor) {
    const struct {
        uint64_t record;
        float y, floorY, lastGoodY;
        bool cheat, tracking;
        float mounted;
    } cases[] = {
        {kRail, 1.0f, 0.5f, 0.9f, false, false, 0.5f},         // on the floor
        {kRail, 5.0f, 0.5f, 4.2f, false, false, 4.2f},         // more than 3.5 above it: the last good footing
        {kRail, 0.0f, 0.5f, 0.3f, false, false, 0.5f},         // below it
        {kRail, 0.0f, 0.5f, 0.3f, true, false, 0.3f},          // below it in cheat mode
        {kRail, 0.0f, 0.5f, 0.3f, false, true, 0.3f},          // below it with tracking below the floor
        {kRailFloorOff, 1.0f, 0.5f, 0.9f, false, false, 1.0f}, // floor mount off: the player's own height
        {kRailLook50, 1.0f, 0.5f, 0.9f, false, false, 1.0f},   // not looking at the player's own point
    };
    for (const auto& c : cases) {
        View().zCamSetCamera(c.record, true);
        ASSERT_NE(Rail(), nullptr);
        player.position[1] = c.y;
        player.floor_pos.y = c.floorY;
        player.lastGoodY = c.lastGoodY;
        player.cheatMode = c.cheat;
        View().sYTrackingBelowFloorEnabled = c.tracking;
        View().UpdateBlendedTargets({0.0f, c.y, 5.0f}, {0.0f, c.y, 5.0f}, 0.0f);
        EXPECT_FLOAT_EQ(View().blendedFloorMount.mResult.y, c.mounted) << c.record << " " << c.y;
        EXPECT_FLOAT_EQ(View().cameraLookAt.y, c.mounted) << c.record << " " << c.y;
        View().zCamSetCamera(0, true);
    }
    player.cheatMode = false;
}

} // namespace
