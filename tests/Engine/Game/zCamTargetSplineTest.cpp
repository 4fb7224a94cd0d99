// The curve look-at camera: a two-player camera borrowed by a curve camera of type 0 that keeps the
// camera-curve point the players' progress picks in view beside them, its orbit, turn, walls, field
// of view and height taken from the beads there.
#include "Engine/Game/zCamTargetSpline.h"

#include "Engine/Game/zCamPlaced.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerConstrainer.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/EventAny.h"
#include "tests/Engine/Game/zCameraCurveTestSupport.h"

#include <cmath>
#include <sstream>
#include <string>

namespace {

constexpr uint64_t kLookAt = 0xE1;        // every bead setting blank
constexpr uint64_t kLookAtFar = 0xE2;     // DistanceScale 2
constexpr uint64_t kLookAtCancels = 0xE3; // LeadOffset 10 and YawOffset -10
constexpr uint64_t kLookAtTurned = 0xE4;  // lead 10, yaw 5, pitch 15, roll 20, walls 0.5 and 2, height 1.5, radius 3, margin -10, fov 60
constexpr uint64_t kLookAtCentred = 0xE5; // centred on the player curve
constexpr float kLookAtDeg = 3.14159265f / 180.0f;

class zCamTargetSplineTest : public CurveCameraTest {
protected:
    void SetUp() override {
        CurveCameraTest::SetUp();
        ClearCaptured();
        const std::string far = "0 0 0 2 0 0 0 0 0 0 0";
        const std::string cancels = "10 0 0 0 -10 0 0 0 0 0 0";
        const std::string turned = "10 0.5 2 0 5 15 20 1.5 3 -10 60";
        ASSERT_TRUE(LoadCurveScene({
            CurveCameraRecord(kLookAt, 0, {Bead(0, 0), Bead(1, 1)}),
            CurveCameraRecord(kLookAtFar, 0, {Bead(0, 0, far), Bead(1, 1, far)}),
            CurveCameraRecord(kLookAtCancels, 0, {Bead(0, 0, cancels), Bead(1, 1, cancels)}),
            CurveCameraRecord(kLookAtTurned, 0, {Bead(0, 0, turned), Bead(1, 1, turned)}),
            CurveCameraRecord(kLookAtCentred, 0, {Bead(0, 0), Bead(1, 1)}, {.curveAsCenter = 1}),
        }));
        std::istringstream report(Captured());
        for (std::string line; std::getline(report, line);)
            if (line.rfind("curve camera", 0) == 0) loadReport += line + "\n";
        sCamCurvePOIPool.mNextCamera = 0;
        player.viewportIndex = 0;
        player.zPlayerFlags = 0x10000; // the camera's focus
        Place(0.0f, 0.0f, 5.0f);
        globals.players = {{&player}, 1};
        EnterViewports();
        // A frame of the follow camera: the viewport knows where the players are before a switch.
        View().zCamUpdate(0.0f);
    }
    void TearDown() override {
        ExitViewports();
        globals.players = {};
        zCam2PlayerNS::tweak::rest::yaw_offset = 0.0f;
        zPlayerConstrainer::SetConstraints(zPlayerConstrainer::kDefaultNearWall, zPlayerConstrainer::kDefaultFarWall);
        CurveCameraTest::TearDown();
    }

    void Place(float x, float y, float z) {
        player.position[0] = x, player.position[1] = y, player.position[2] = z;
        player.floor_pos = {x, y, z};
    }
    static zCam& View() { return *zViewportGetCamera(0); }
    static void Switch(uint64_t id) {
        Zozu::EventActionSwitch s{};
        s.viewport = 1;
        zEntEvent(id, kEventPlacedCameraSwitch, &s);
    }
    static zCamTargetSpline* Shown() {
        xCam* shown = View().camGroup.primary;
        return sCamCurvePOIPool.Holds(shown) ? static_cast<zCamTargetSpline*>(shown) : nullptr;
    }
    static std::string Traced(void (*run)()) {
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Camera));
        testing::internal::CaptureStdout();
        run();
        Host::GetHarness().SetTraces(0);
        return testing::internal::GetCapturedStdout();
    }

    zPlayer player;
    std::string loadReport;
};

TEST_F(zCamTargetSplineTest, ALookAtRecordBorrowsACameraThatTheTraceNamesLookat) {
    EXPECT_EQ(loadReport, "");
    EXPECT_EQ(sCamCurvePOIPool.mNumCameras, 6);
    EXPECT_EQ(Find<zCameraCurve>(kLookAt)->mCamPool, &sCamCurvePOIPool);
    EXPECT_EQ(Traced([] { Switch(kLookAt); }), "camera vp=0 switch lookat cut 0\n");
    zCamTargetSpline* cam = Shown();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->owner, kLookAt);
    EXPECT_EQ(cam->cfg_common.priority, 0x81);
    EXPECT_TRUE(cam->flags & kCamSeparateCollision);
    EXPECT_EQ(cam->mPivotYOffset, 2.0f);
    EXPECT_TRUE(cam->mFirstFrame);
    EXPECT_FALSE(cam->mCurveAsCenter);
    EXPECT_EQ(cam->mYOffset.mResponse, 10.0f);
    // The player halfway along the player curve: the secondary target is the camera-curve point
    // (5, 3, 5), with the default radius 2 and margin -20 degrees.
    ASSERT_TRUE(cam->mHaveSecondary);
    EXPECT_EQ(cam->mSecondary.ent, nullptr);
    EXPECT_NEAR(cam->mSecondary.position.x, 5.0f, 1e-4f);
    EXPECT_NEAR(cam->mSecondary.position.y, 3.0f, 1e-4f);
    EXPECT_NEAR(cam->mSecondary.position.z, 5.0f, 1e-4f);
    EXPECT_EQ(cam->mSecondary.radius, 2.0f);
    EXPECT_NEAR(cam->mSecondary.marginAngle, -20.0f * kLookAtDeg, 1e-6f);
    // It looks from the pivot (0, 2, 5) toward the secondary, 9 back at 15 degrees.
    for (const xMat4x3* m : {&cam->mat, &cam->coll_mat}) {
        EXPECT_NEAR(m->pos.x, -8.693332f, 1e-3f);
        EXPECT_NEAR(m->pos.y, 4.329371f, 1e-3f);
        EXPECT_NEAR(m->pos.z, 5.0f, 1e-3f);
    }
    const std::string frame = Traced([] { View().zCamUpdate(0.0f); });
    EXPECT_EQ(frame.rfind("camera vp=0 primary=lookat owner=0xE1 pos=(-8.6933,4.3294,5.0000)", 0), 0u) << frame;
    EXPECT_NEAR(View().camGroup.fov, 1.5707964f, 1e-6f);
}

TEST_F(zCamTargetSplineTest, TheBeadsScaleTheRestOrbitAndTurnItByYawPlusLead) {
    zCam2PlayerNS::tweak::rest::yaw_offset = 0.1f;
    const struct {
        uint64_t record;
        float dist, phi, yaw, roll;
    } cases[] = {
        {kLookAt, 9.0f, 0.2617994f, 0.1f, 0.0f},
        {kLookAtFar, 18.0f, 0.2617994f, 0.1f, 0.0f},
        {kLookAtCancels, 9.0f, 0.2617994f, 0.1f, 0.0f},
        {kLookAtTurned, 9.0f, 0.5235988f, 0.1f + 15.0f * kLookAtDeg, 20.0f * kLookAtDeg},
    };
    for (const auto& c : cases) {
        Switch(c.record);
        const zCamTargetSpline* cam = Shown();
        ASSERT_NE(cam, nullptr) << c.record;
        EXPECT_FLOAT_EQ(cam->rest.dist, c.dist) << c.record;
        EXPECT_NEAR(cam->rest.input_center_phi, c.phi, 1e-6f) << c.record;
        EXPECT_NEAR(cam->rest.yaw_offset, c.yaw, 1e-6f) << c.record;
        EXPECT_NEAR(cam->rest.roll_offset, c.roll, 1e-6f) << c.record;
    }
    // The turned beads' walls, field of view, target and height: 9 at 30 degrees above the pivot's
    // 2, raised by 1.5.
    const zCamTargetSpline* cam = Shown();
    EXPECT_FLOAT_EQ(zPlayerConstrainer::sNearWall, 2.5f);
    EXPECT_FLOAT_EQ(zPlayerConstrainer::sFarWall, 60.0f);
    EXPECT_NEAR(cam->fov, 60.0f * kLookAtDeg, 1e-6f);
    EXPECT_EQ(cam->mSecondary.radius, 3.0f);
    EXPECT_NEAR(cam->mSecondary.marginAngle, -10.0f * kLookAtDeg, 1e-6f);
    EXPECT_EQ(cam->mYOffset.mCurrent, 1.5f);
    EXPECT_NEAR(cam->mat.pos.y, 8.0f, 1e-4f);
    EXPECT_NEAR(cam->coll_mat.pos.y, 8.0f, 1e-4f);
}

TEST_F(zCamTargetSplineTest, TheLookAtPointSlidesAlongTheCameraCurveBehindThePlayers) {
    Switch(kLookAt);
    zCamTargetSpline* cam = Shown();
    ASSERT_NE(cam, nullptr);
    // The player steps from 0.5 to 0.6 of the player curve: the raw point jumps to (5, 3, 6); the
    // target follows on its spring, a tenth of a second at response 10 covering 1 - 2/e of the way.
    Place(0.0f, 0.0f, 6.0f);
    View().zCamUpdate(0.1f);
    EXPECT_NEAR(cam->mCurveFollower.mInfo.mCurveU[eCamCurve_Player], 0.6f, 1e-4f);
    EXPECT_NEAR(cam->mCameraPathPosSprung.mGoal.z, 6.0f, 1e-4f);
    EXPECT_NEAR(cam->mCameraPathPosSprung.mCurrent.z, 5.264241f, 1e-4f);
    EXPECT_NEAR(cam->mSecondary.position.x, 5.0f, 1e-4f);
    EXPECT_NEAR(cam->mSecondary.position.y, 3.0f, 1e-4f);
    EXPECT_NEAR(cam->mSecondary.position.z, 5.264241f, 1e-4f);
}

TEST_F(zCamTargetSplineTest, ACurveThatCentresTheViewGivesItsNearestPointAsTheTarget) {
    Place(2.0f, 0.0f, 5.0f);
    const struct {
        uint64_t record;
        bool centred;
    } cases[] = {{kLookAt, false}, {kLookAtCentred, true}};
    for (const auto& c : cases) {
        Switch(c.record);
        const zCamTargetSpline* cam = Shown();
        ASSERT_NE(cam, nullptr) << c.record;
        EXPECT_EQ(cam->mCurveAsCenter, c.centred) << c.record;
        const xVec3 centre = zPlayerConstrainer::GetPlayerCenter();
        xVec3 a{}, b{7.0f, 7.0f, 7.0f};
        cam->GetTargets(&a, &b);
        EXPECT_NEAR(a.x, c.centred ? 0.0f : centre.x, 1e-4f) << c.record;
        EXPECT_NEAR(a.y, c.centred ? 0.0f : centre.y, 1e-4f) << c.record;
        EXPECT_NEAR(a.z, c.centred ? 5.0f : centre.z, 1e-4f) << c.record;
        EXPECT_EQ(b.x, 7.0f) << c.record; // the second point is the caller's
    }
}

} // namespace
