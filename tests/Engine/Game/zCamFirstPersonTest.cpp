/*
 * Drives a first-person camera directly through update() and checks its pitch, eye height and view
 * matrix. The fixture hands it an identity frame as its base, a pad whose sticks the tests set and
 * an aim target. Run() advances it frame by frame with no scene. Pitch carries over from one run
 * to the next, so the expectations inside a test depend on the order of its runs.
 */
#include "Engine/Game/zCamFirstPerson.h"

#include "Engine/Game/zCamera.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zTarget.h"
#include "Engine/Game/zViewport.h"
#include "TestSupport.h"

#include <cmath>

namespace {

constexpr float kEightyFiveDegrees = 1.4835f;

// A camera that the test marks as a tail camera or not.
class TailCam : public xCam {
public:
    void update(zScene*, float) override {}
};

class zCamFirstPersonTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // create() puts fields such as flags and yRot back to their defaults, so the test's own
        // values have to be set after it.
        eye.create();
        eye.fov = kEightyFiveDegrees;
        frame.right = {1.0f, 0.0f, 0.0f};
        frame.up = {0.0f, 1.0f, 0.0f};
        frame.at = {0.0f, 0.0f, 1.0f};
        eye.baseMat = &frame;
        eye.basePos = {1.0f, 2.0f, 3.0f};
        eye.yOffset = 0.85f;
        eye.atOffset = 0.5f;
        eye.pad = &pad;
        eye.target = &aim;
    }
    void Run(float dt, int frames) {
        for (int i = 0; i < frames; ++i) eye.update(nullptr, dt);
    }

    zCamFirstPerson eye{nullptr};
    xMat4x3 frame{};
    zPlayerInputAI pad;
    zTarget aim{0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

TEST_F(zCamFirstPersonTest, AFreshCameraIsAFirstPersonCartesianEulerCameraOfPriority0x81) {
    // Values a fresh camera does not have, so that the checks below prove create() overwrites
    // them.
    eye.yRot = 0.5f;
    eye.flags = 0x1;
    eye.create();
    EXPECT_EQ(eye.flags, 0x200);
    EXPECT_EQ(eye.coord_type, XCAM_COORD_CART);
    EXPECT_EQ(eye.orient_type, XCAM_ORIENT_EULER);
    EXPECT_EQ(eye.cfg_common.priority, 0x81);
    EXPECT_EQ(eye.yRot, 0.0f);
    EXPECT_NEAR(eye.maxYAngleRad, 0.785f, 1e-6f);
    eye.start();
    EXPECT_EQ(eye.flags, 0x201);
    eye.stop();
    EXPECT_EQ(eye.flags, 0x200);
}

TEST_F(zCamFirstPersonTest, AtEightyFiveDegreesTheTurnSpeedIsAboutAQuarterPiAndTheBobSmall) {
    // 0.55 (1.4835 / 1.73 + 0.05 x 1.4835 / 0.13)
    EXPECT_NEAR(eye.TurnSpeed(), 0.78545f, 1e-4f);
    // At a bob phase of a quarter turn (7 dt = pi / 2) the eye stands 0.03 (1 - s) above its height.
    eye.update(nullptr, 3.14159265f / 14.0f);
    EXPECT_NEAR(eye.mat.pos.y, 2.0f + 0.85f + 0.03f * (1.0f - 0.78545f), 1e-5f);
    EXPECT_FLOAT_EQ(eye.mat.pos.x, 1.0f);
    // The eye stands atOffset ahead of the base along its at row: 3 + 0.5.
    EXPECT_FLOAT_EQ(eye.mat.pos.z, 3.5f);
    EXPECT_EQ(aim.cameraMatrix.pos.z, eye.mat.pos.z) << "the aim target looks along the view";
}

TEST_F(zCamFirstPersonTest, HoldingTheStickUpForASecondPitchesTheViewToItsLimit) {
    pad.SetAnalog(1, {0.0f, 1.0f});
    Run(1.0f / 60.0f, 30);
    EXPECT_NEAR(eye.yRot, 0.5f * 0.78545f, 1e-4f);
    Run(1.0f / 60.0f, 30);
    EXPECT_NEAR(eye.yRot, 0.785f, 1e-6f) << "a second's turn would pass 0.785; it stops there";
    // Both sticks at once pull against each other; the left stick up pitches the other way.
    pad.SetAnalog(0, {0.0f, 1.0f});
    // With both sticks up the two turns cancel, so the pitch stays where it was.
    Run(1.0f / 60.0f, 1);
    EXPECT_NEAR(eye.yRot, 0.785f, 1e-6f);
    pad.SetAnalog(1, {0.0f, 0.0f});
    // Two seconds turn 2 x 0.78545 = 1.5709, just enough for the 1.57 from one limit to the other.
    Run(1.0f / 60.0f, 120);
    EXPECT_NEAR(eye.yRot, -0.785f, 1e-6f);
    // The view turns about its own right axis: pitched, its at row leaves the horizontal.
    EXPECT_NEAR(eye.mat.at.y * eye.mat.at.y + eye.mat.at.z * eye.mat.at.z, 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(eye.mat.at.y), std::sin(0.785f), 1e-5f);
}

TEST_F(zCamFirstPersonTest, UnderATailCameraTheReturningAimShrinksThePitchEachFrame) {
    TailCam tail;
    zCam viewportCam;
    viewportCam.camGroup.primary = &tail;
    zCam* saved = zViewportNS::viewports[0].zcam;
    zViewportNS::viewports[0].zcam = &viewportCam;
    aim.autoReturning = true;
    // Only the flag 0x400 lets the returning aim act: one frame takes 0.6 to 0.6 x (1 - 2/60) =
    // 0.58, while 0x800 leaves it alone.
    for (int flags : {0x800, 0x400}) {
        tail.flags = flags;
        eye.yRot = 0.6f;
        Run(1.0f / 60.0f, 1);
        EXPECT_FLOAT_EQ(eye.yRot, flags == 0x400 ? 0.6f * (1.0f - 2.0f / 60.0f) : 0.6f) << flags;
    }
    // Both cameras are locals, so their addresses are taken out of the shared viewport before they
    // die.
    viewportCam.camGroup.primary = nullptr;
    zViewportNS::viewports[0].zcam = saved;
}

} // namespace
