// Curve cameras placed in a level: the record's checks, the bead lookup and the interpolated
// settings along a straight player curve from (0, 0, 0) to (0, 0, 10) and a camera curve from
// (5, 3, 0) to (5, 3, 10).
#include "Engine/Game/zCameraCurve.h"
#include "Engine/Game/zCamPlaced.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/EventAny.h"
#include "tests/Engine/Game/zCameraCurveTestSupport.h"

#include <cmath>
#include <sstream>
#include <string>

namespace {

constexpr uint64_t kCurveBeadsThree = 0xA1;    // beads at 0, 0.5, 1
constexpr uint64_t kCurveBeadsFromFifth = 0xA2; // beads at 0.2 and 1
constexpr uint64_t kCurveBeadsTied = 0xA3;      // two beads at 0.4
constexpr uint64_t kCurveBeadsBlank = 0xA4;     // every setting 0
constexpr uint64_t kCurveMargins = 0xA5;        // margins 0 and 10, fields of view 0

class zCameraCurveTest : public CurveCameraTest {
protected:
    // The cameras leave the scene before the base class takes it down, the reverse of the order in
    // SetUp.
    void TearDown() override {
        ExitViewports();
        CurveCameraTest::TearDown();
    }
    void SetUp() override {
        CurveCameraTest::SetUp();
        ClearCaptured();
        // The capture is cleared just before this load, so what is read back below belongs to
        // these records alone. The first five are well formed; the five faulty ones follow in the
        // order their reports are expected.
        ASSERT_TRUE(LoadCurveScene({
            CurveCameraRecord(kCurveBeadsThree, 1, {Bead(0, 0), Bead(0.5f, 0.5f), Bead(1, 1)}),
            CurveCameraRecord(kCurveBeadsFromFifth, 1, {Bead(0.2f, 0.2f), Bead(1, 1)}),
            // Margins 0 and 10, fields of view 0.
            CurveCameraRecord(kCurveBeadsTied, 1, {Bead(0.4f, 0.1f, "0 0 0 0 0 0 0 0 0 0 0"), Bead(0.4f, 0.9f, "0 0 0 0 0 0 0 0 0 10 0")}),
            CurveCameraRecord(kCurveBeadsBlank, 1, {Bead(0, 0), Bead(1, 1)}),
            CurveCameraRecord(kCurveMargins, 1, {Bead(0, 0, "0 0 0 0 0 0 0 0 0 0 0"), Bead(1, 1, "0 0 0 0 0 0 0 0 0 10 0")}),
            // Records the cameras cannot follow, one fault each.
            CurveCameraRecord(0xC1, 1, {Bead(0, 0)}),
            CurveCameraRecord(0xC2, 1, {Bead(0, 0), Bead(1, 1)}, {.numCurvesType = 2}),
            CurveCameraRecord(0xC3, 1, {Bead(0, 0), Bead(1, 1)}, {.cameraCurve = 0x99}),
            CurveCameraRecord(0xC4, 2, {Bead(0, 0), Bead(1, 1)}),
            CurveCameraRecord(0xC5, 1, {Bead(0, 0), Bead(1, 1)}, {.beadCount = 3}),
        }));
        // Only the records' own reports, not the loader's.
        std::istringstream report(Captured());
        // `rfind` at position 0 matches only a line that starts with the prefix. `getline` drops
        // the line break, so it is put back for the exact comparison with the expected text.
        for (std::string line; std::getline(report, line);)
            if (line.rfind("curve camera", 0) == 0) loadReport += line + "\n";
        EnterViewports();
    }
    std::string loadReport;
};

TEST_F(zCameraCurveTest, TheBeadSegmentAndItsFractionFollowThePlayersParameter) {
    const struct {
        uint64_t record;
        float u;
        int segment;
        float frac;
    } cases[] = {
        {kCurveBeadsThree, 0.5f, 1, 0.0f},  {kCurveBeadsThree, 1.0f, 1, 1.0f},   {kCurveBeadsThree, 1.3f, 1, 1.0f},
        {kCurveBeadsThree, 0.25f, 0, 0.5f}, {kCurveBeadsFromFifth, 0.0f, 0, -0.25f}, {kCurveBeadsTied, 0.7f, 0, 0.0f},
    };
    // Between beads 0 and 0.5, u 0.25 gives 0.25 / 0.5 = 0.5. A u on the middle bead belongs to
    // the segment starting there, while u 1 stays in the last segment with fraction 1. Past the
    // end the fraction is held at 1, but before the first bead it goes negative: (0 - 0.2) / 0.8 =
    // -0.25. Two beads at one place have no width to divide by and give 0.
    for (const auto& c : cases) {
        zCameraCurve::Follower follower;
        follower.mCurves = Find<zCameraCurve>(c.record);
        ASSERT_NE(follower.mCurves, nullptr);
        follower.UpdatePosition(c.u);
        const zCameraCurve::BeadInfo& info = follower.InterpBeadInfo(false);
        EXPECT_EQ(info.mBeadIndex, c.segment) << c.record << " " << c.u;
        EXPECT_NEAR(info.mBeadIndexFrac, c.frac, 1e-6f) << c.record << " " << c.u;
        // The stored parameter is the one given, beyond the curve's end as well.
        EXPECT_EQ(info.mCurveU[eCamCurve_Player], c.u);
    }
}

TEST_F(zCameraCurveTest, TheCameraCurvePointIsTheBeadsCameraParameterInterpolated) {
    zCameraCurve::Follower follower;
    follower.mCurves = Find<zCameraCurve>(kCurveBeadsFromFifth);
    // The fraction is (0.6 - 0.2) / (1 - 0.2) = 0.5, so the camera parameter is 0.2 + 0.5 * 0.8 =
    // 0.6. On a curve 10 long in z that is z 6, with x and y constant.
    follower.UpdatePosition(0.6f); // halfway between the beads: camera parameter 0.6
    EXPECT_NEAR(follower.mInfo.mCurveU[eCamCurve_Camera], 0.6f, 1e-6f);
    EXPECT_NEAR(follower.mInfo.mCurvePos[eCamCurve_Camera].x, 5.0f, 1e-4f);
    EXPECT_NEAR(follower.mInfo.mCurvePos[eCamCurve_Camera].y, 3.0f, 1e-4f);
    EXPECT_NEAR(follower.mInfo.mCurvePos[eCamCurve_Camera].z, 6.0f, 1e-4f);
    // UpdatePosition fills in the camera-curve point only. Code that reads the player-curve point
    // must first call InterpBeadInfo(true), which sets this flag.
    EXPECT_FALSE(follower.mValidPlayerPathPos);
    // The player-curve point is made only when asked.
    const zCameraCurve::BeadInfo& info = follower.InterpBeadInfo(true);
    EXPECT_TRUE(follower.mValidPlayerPathPos);
    EXPECT_NEAR(info.mCurvePos[eCamCurve_Player].z, 6.0f, 1e-4f);
}

TEST_F(zCameraCurveTest, BlankBeadSettingsTakeTheirDefaultsAndAZeroSideMixesAsItsDefault) {
    zCameraCurve::Follower blank;
    blank.mCurves = Find<zCameraCurve>(kCurveBeadsBlank);
    blank.UpdatePosition(0.3f);
    // A stored 0 in a scale, radius, margin or field of view means "not set" and is replaced. A
    // level cannot ask for a true 0 in these settings.
    EXPECT_EQ(blank.mInfo.mDistanceScale, 1.0f);
    EXPECT_EQ(blank.mInfo.mNearWallScale, 1.0f);
    EXPECT_EQ(blank.mInfo.mFarWallScale, 1.0f);
    EXPECT_EQ(blank.mInfo.mTargetRadius, 2.0f);
    EXPECT_EQ(blank.mInfo.mTargetMarginAngle, -20.0f);
    // The default field of view is a quarter turn in radians, pi / 2.
    EXPECT_NEAR(blank.mInfo.mFOV, 1.5707964f, 1e-6f);
    // For the offsets 0 is a meaningful value and stays as it is.
    EXPECT_EQ(blank.mInfo.mLeadOffset, 0.0f);
    EXPECT_EQ(blank.mInfo.mYOffset, 0.0f);

    // Two beads at the same place: the first bead's settings, margin 0 standing for -20.
    zCameraCurve::Follower mixed;
    mixed.mCurves = Find<zCameraCurve>(kCurveBeadsTied);
    // Fraction 0 selects the first bead alone. Had the second bead been taken, the margin would be
    // 10.
    mixed.UpdatePosition(0.4f);
    EXPECT_EQ(mixed.mInfo.mBeadIndexFrac, 0.0f);
    EXPECT_EQ(mixed.mInfo.mTargetMarginAngle, -20.0f);
    EXPECT_NEAR(mixed.mInfo.mFOV, 1.5707964f, 1e-6f);
}

TEST_F(zCameraCurveTest, MarginsOfZeroAndTenMixToMinusFiveHalfway) {
    zCameraCurve::Follower follower;
    follower.mCurves = Find<zCameraCurve>(kCurveMargins);
    follower.UpdatePosition(0.5f);
    // The default replaces the 0 before the mix: -20 + 0.5 * (10 - -20) = -5. Mixing the raw
    // values first would give 5.
    EXPECT_NEAR(follower.mInfo.mTargetMarginAngle, -5.0f, 1e-6f);
    EXPECT_NEAR(follower.mInfo.mFOV, 1.5707964f, 1e-6f);
}

TEST_F(zCameraCurveTest, ARecordTheCamerasCannotFollowIsReportedAndNeverActivated) {
    // One exact comparison covers both sides: each faulty record is reported once with its own
    // reason, and the well-formed records report nothing. C3 names curve 0x99, which the scene
    // does not hold, and C5 claims three beads but brings two.
    EXPECT_EQ(loadReport, "curve camera 0x00000000000000C1: it has fewer than two beads; it is never activated\n"
                          "curve camera 0x00000000000000C2: it does not name two curves; it is never activated\n"
                          "curve camera 0x00000000000000C3: its camera curve is missing; it is never activated\n"
                          "curve camera 0x00000000000000C4: its camera type is neither look-at (0) nor rail (1); it is never activated\n"
                          "curve camera 0x00000000000000C5: its beads run past its blob; it is never activated\n");
    for (uint64_t id : {0xC1, 0xC2, 0xC3, 0xC4, 0xC5}) {
        auto* curve = Find<zCameraCurve>(id);
        // A refused record still exists as an object and can be found by id; what it lacks is a
        // camera pool.
        ASSERT_NE(curve, nullptr) << id;
        EXPECT_EQ(curve->mCamPool, nullptr) << id;
        Zozu::EventActionSwitch s{};
        s.viewport = 1;
        zEntEvent(id, kEventPlacedCameraSwitch, &s);
        // The switch event must leave the default camera in charge. The direct Activate call below
        // is refused too, so the refusal does not depend on the way in.
        EXPECT_EQ(zViewportGetCamera(0)->camGroup.primary, zViewportGetCamera(0)->zCamGetDefault()) << id;
        EXPECT_FALSE(curve->Activate(0, nullptr, true)) << id;
    }
}

} // namespace
