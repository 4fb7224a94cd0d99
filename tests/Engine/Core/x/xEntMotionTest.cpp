/*
 * Checks the motions that move, turn or scale an entity by itself: mechanisms that run through
 * numbered phases, and the following of a curve. A test fills in the motion record, starts the
 * motion and calls Step, which runs one frame of motion and applies it to the entity's matrix. The
 * motion reads its settings from the record, and its init corrects unusable times there in place,
 * so the fields must be set before the start. The results are read from the motion's timer and
 * phase, the entity's frame and the count of moves reported to drive links.
 */
#include "Engine/Core/x/xEntMotion.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Source/Engine/World/CurveEntity.h"
#include "tests/Engine/Core/x/EntTestSupport.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

// The time fields of a mechanism, used both for what goes in and for what is expected after. The
// type repeated in the expected half is not compared.
struct MechTimes {
    uint8_t mechType;
    float slideDuration, slideAccel, slideDecel;
    float rotationDuration, rotationAccel, rotationDecel;
    float scaleDuration;
};

// Counts the moves it reports to its drive links.
class MotionDriveCounter : public xEnt {
public:
    void DriveMoved() override { ++driveMoves; }
    // Reset by the test before each frame, so it holds the reports of one frame only.
    int driveMoves = 0;
};

class xEntMotionTest : public EntTest {
protected:
    void SetUp() override {
        EntTest::SetUp();
        // A test sets only the fields it needs and relies on the rest being 0, such as ramp times
        // and the return delay.
        std::memset(&motionRecord_, 0, sizeof motionRecord_);
        ent_.ogModel = &model_;
        xEntInit(&ent_, Asset());
        ent_.collType = 4;
        xEntInitForType(&ent_);
        xEntReset(&ent_);
    }
    // Points into motionRecord_, so a write through it changes the record that the motion was
    // given.
    Zozu::xEntMotionMechAsset* Mech() { return motionRecord_.Mech(); }
    // Starts the motion at once. A caller that changes ramp times afterwards has to call Start
    // again, and fields not named here keep their earlier values.
    void MakeMech(uint8_t type, float slideDistance, float slideDuration, uint8_t flags = 0) {
        motionRecord_.type = Zozu::kMotionMech;
        Mech()->MechType = type;
        Mech()->flags = flags;
        Mech()->SlideDistance = slideDistance;
        Mech()->SlideDuration = slideDuration;
        Start();
    }
    // The curve tests don't use this: they have to hang their curve on the motion between init and
    // reset, and they leave the setup out.
    void Start() {
        xEntMotionInit(&motion_, &ent_, &motionRecord_);
        xEntMotionSetup(&motion_, nullptr);
        xEntMotionReset(&motion_, nullptr);
    }
    // One frame: the motion, then the frame applied as the entity update applies it.
    xVec3 Step(float dt) {
        xEntMotionMove(&motion_, nullptr, dt, ent_.frame);
        // The frame's movement is copied before it is applied, so the result is what the motion
        // asked for in this frame alone.
        const xVec3 moved = ent_.frame->dpos;
        xEntMotionToMatrix(&ent_, ent_.frame);
        return moved;
    }

    Zozu::xEntMotionAsset motionRecord_;
    MotionDriveCounter ent_;
    xEntMotion motion_;
};

TEST_F(xEntMotionTest, AMechanismsTimesAreSanitisedInItsRecord) {
    struct Case {
        MechTimes in;
        MechTimes out;
    };
    // The sixth row shows the order. The rotation first takes the slide's 1 s, and only then are
    // its ramps checked: 0.75 + 0.5 is more than 1, so each becomes 0.5. Checked against the 5 s
    // it came with, they would have stayed.
    const Case cases[] = {
        {{0, 0.000005f, 0, 0, 1, 0, 0, 1}, {0, 1, 0, 0, 1, 0, 0, 1}},             // a slide duration below 0.00001 becomes 1
        {{0, 2, 1.5f, 1, 1, 0, 0, 1}, {0, 2, 1, 1, 1, 0, 0, 1}},                   // acceleration + deceleration too long: half each
        {{0, 2, 0.5f, 0.5f, 1, 0, 0, 1}, {0, 2, 0.5f, 0.5f, 1, 0, 0, 1}},          // fitting times stay
        {{1, 1, 0, 0, 0, 0.2f, 0.2f, 0}, {1, 1, 0, 0, 1, 0.2f, 0.2f, 1}},          // rotation and scale durations of 0 become 1
        {{2, 3, 0, 0, 1, 1, 1, 1}, {2, 3, 0, 0, 3, 1, 1, 1}},                      // slide and rotate: the rotation takes the slide's time
        {{2, 1, 0, 0, 5, 0.75f, 0.5f, 1}, {2, 1, 0, 0, 1, 0.5f, 0.5f, 1}},         // ... and is sanitised after
        {{6, 1, 0, 0, 1, 0, 0, 4}, {6, 4, 0, 0, 1, 0, 0, 4}},                      // scale and slide: the slide takes the scale's time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.in.mechType) << " " << c.in.slideDuration << " " << c.in.rotationDuration);
        motionRecord_.type = Zozu::kMotionMech;
        Mech()->MechType = c.in.mechType;
        Mech()->SlideDuration = c.in.slideDuration;
        Mech()->SlideAccelTime = c.in.slideAccel;
        Mech()->SlideDecelTime = c.in.slideDecel;
        Mech()->RotationDuration = c.in.rotationDuration;
        Mech()->RotationAccelTime = c.in.rotationAccel;
        Mech()->RotationDecelTime = c.in.rotationDecel;
        Mech()->ScaleDuration = c.in.scaleDuration;
        // Init alone is enough here; the corrected times are in the record before any setup or
        // reset.
        xEntMotionInit(&motion_, &ent_, &motionRecord_);
        EXPECT_FLOAT_EQ(Mech()->SlideDuration.Get(), c.out.slideDuration);
        EXPECT_FLOAT_EQ(Mech()->SlideAccelTime.Get(), c.out.slideAccel);
        EXPECT_FLOAT_EQ(Mech()->SlideDecelTime.Get(), c.out.slideDecel);
        EXPECT_FLOAT_EQ(Mech()->RotationDuration.Get(), c.out.rotationDuration);
        EXPECT_FLOAT_EQ(Mech()->RotationAccelTime.Get(), c.out.rotationAccel);
        EXPECT_FLOAT_EQ(Mech()->RotationDecelTime.Get(), c.out.rotationDecel);
        EXPECT_FLOAT_EQ(Mech()->ScaleDuration.Get(), c.out.scaleDuration);
    }
}

TEST_F(xEntMotionTest, AStoppedMotionDoesNotAdvance) {
    MakeMech(0, 4, 2);
    motion_.ent_motion_flags |= kMotionStopped;
    EXPECT_FALSE(xEntMotionMove(&motion_, nullptr, 0.5f, ent_.frame));
    EXPECT_FLOAT_EQ(motion_.t, 0.0f);
    EXPECT_TRUE(Near(ent_.frame->dpos, {0, 0, 0}));
    // Clearing the bit is all it takes to resume, and the time goes on from 0 because the stopped
    // call added nothing.
    motion_.ent_motion_flags &= static_cast<uint16_t>(~kMotionStopped);
    EXPECT_TRUE(xEntMotionMove(&motion_, nullptr, 0.5f, ent_.frame));
    EXPECT_FLOAT_EQ(motion_.t, 0.5f);
}

TEST_F(xEntMotionTest, ASlideRampsUpCruisesAndRampsDown) {
    // 3 units in 2 s with 0.5 s ramps: peak speed 3 / (2 - 0.5) = 2; each ramp covers 0.5, the cruise 2.
    MakeMech(0, 3, 2);
    // MakeMech has already started the motion without ramps, so these times need the second Start
    // below.
    Mech()->SlideAccelTime = 0.5f;
    Mech()->SlideDecelTime = 0.5f;
    Start();
    const float expected[] = {0.5f, 1.0f, 1.0f, 0.5f};
    float total = 0.0f;
    for (float e : expected) {
        const xVec3 moved = Step(0.5f);
        EXPECT_NEAR(moved.x, e, 1e-5f);
        total += moved.x;
    }
    EXPECT_NEAR(total, 3.0f, 1e-5f);
    EXPECT_NEAR(ent_.frame->mat.pos.x, 3.0f, 1e-5f);
}

TEST_F(xEntMotionTest, AFrameThatCrossesAPhaseEndRunsOnInTheNextPhase) {
    // One unit in 1 s, returning at once: the frame from 0.75 s to 1.5 s ends the slide (0.25) and
    // starts the wait at the far end with the remaining 0.5 s.
    MakeMech(0, 1, 1, Zozu::kMechReturns);
    EXPECT_NEAR(Step(0.75f).x, 0.75f, 1e-5f);
    EXPECT_NEAR(Step(0.75f).x, 0.25f, 1e-5f);
    // The return delay is 0, yet the frame does not run on into the way back. It ends in the wait
    // with 1.5 - 1 = 0.5 s in the timer, and the next frame spends that time.
    EXPECT_EQ(motion_.mech.state, 2);
    EXPECT_FLOAT_EQ(motion_.tmr, 0.5f);
}

TEST_F(xEntMotionTest, ReversingMidSlideReturnsFromTheSameOffset) {
    MakeMech(0, 1, 1, Zozu::kMechStopsAtEnds);
    EXPECT_NEAR(Step(0.25f).x, 0.25f, 1e-5f);
    xEntMechReverse(&motion_);
    EXPECT_EQ(motion_.mech.state, 3);
    // The way back also takes 1 s, and at offset 0.25 it has a quarter left. The timer therefore
    // starts at 1 - 0.25 = 0.75, so the entity does not jump.
    EXPECT_FLOAT_EQ(motion_.tmr, 0.75f);
    EXPECT_NEAR(Step(0.25f).x, -0.25f, 1e-5f);
    EXPECT_EQ(motion_.mech.state, 7) << "stopped at the start";
    EXPECT_NEAR(ent_.frame->mat.pos.x, 0.0f, 1e-5f);
    EXPECT_TRUE(Near(Step(0.5f), {0, 0, 0}));
    // From the stop at the start, the forward command begins the outward slide again.
    xEntMechForward(&motion_);
    EXPECT_EQ(motion_.mech.state, 0);
}

TEST_F(xEntMotionTest, ARotationWithoutFlagsOrEndDelayTurnsForEver) {
    motionRecord_.type = Zozu::kMotionMech;
    Mech()->MechType = 1;
    Mech()->RotationAxis = 0; // turns the yaw
    Mech()->RotationDistance = 90.0f;
    Mech()->RotationDuration = 1.0f;
    Start();
    // Each 1 s frame completes one turn of 90 degrees. The fourth reaches 360, which must read as
    // 0 and not as two pi.
    const float expected[] = {0.5f * kPi, kPi, 1.5f * kPi, 0.0f, 0.5f * kPi};
    for (float angle : expected) {
        Step(1.0f);
        SCOPED_TRACE(angle);
        EXPECT_EQ(motion_.mech.state, 1);
        EXPECT_NEAR(motion_.our_rotation.y, angle, 1e-4f);
        // The target angle is wrapped as well. If it grew with each turn, a mechanism that runs
        // for a long time would lose precision.
        EXPECT_GE(motion_.mech.destination_rotation, 0.0f);
        EXPECT_LT(motion_.mech.destination_rotation, 2.0f * kPi);
    }
}

TEST_F(xEntMotionTest, ScalingToZeroAndBackNeverDivides) {
    motionRecord_.type = Zozu::kMotionMech;
    Mech()->MechType = 5;
    Mech()->flags = Zozu::kMechReturns;
    Mech()->ScaleAxis = 6;
    Mech()->ScaleAmount = 0.0f;
    Mech()->ScaleDuration = 1.0f;
    Start();
    Step(1.5f); // to scale 0, then waiting
    EXPECT_FLOAT_EQ(motion_.mech.current_scale, 0.0f);
    Step(0.25f); // back: the wait's 0.5 s and this frame's 0.25 s, to scale 0.75
    EXPECT_FLOAT_EQ(motion_.mech.current_scale, 0.75f);
    Step(0.5f); // back to 1
    // At scale 0 the matrix axes have no length. Scaling back by the ratio of new to old scale
    // would divide by 0 and leave infinite or undefined values in the matrix, so it is checked
    // after the scale has returned to 1.
    const xMat4x3& m = *xModelMat(&model_);
    EXPECT_TRUE(std::isfinite(m.right.x) && std::isfinite(m.up.y) && std::isfinite(m.at.z));
    EXPECT_NEAR(m.right.length(), 1.0f, 1e-4f);
}

TEST_F(xEntMotionTest, FollowingACurveEndsAtItsEndOrLoops) {
    // x = u over one unit.
    const Math::Vector3 coefficients[4] = {{0, 0, 0}, {2, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const float lengths[1] = {1.0f};
    World::CurveAsset record{};
    World::CurveEntity curve;
    curve.curveAsset = &record;
    curve.spline.coefficients = coefficients;
    curve.spline.segmentLengths = lengths;
    curve.spline.numSegments = 1;
    motionRecord_.type = Zozu::kMotionSpl;
    motionRecord_.Spl()->Speed = 2.0f;
    xEntMotionInit(&motion_, &ent_, &motionRecord_);
    // Set after init and before the reset. The motion keeps a pointer to this local curve, so it
    // must not be stepped once the test has returned.
    motion_.spl.spline = &curve;
    xEntMotionReset(&motion_, nullptr);
    EXPECT_NEAR(Step(0.25f).x, 0.5f, 1e-5f);
    EXPECT_FALSE(motion_.spl.arrived);
    // At speed 2 this frame would reach 1.5 on a curve of length 1; the entity is held at the end
    // instead.
    Step(0.5f);
    EXPECT_TRUE(motion_.spl.arrived);
    EXPECT_NEAR(ent_.frame->mat.pos.x, 1.0f, 1e-5f);
    EXPECT_TRUE(Near(Step(0.25f), {0, 0, 0})) << "arrived: no more motion";

    motionRecord_.MotionFlags = kMotionLoop;
    xEntMotionInit(&motion_, &ent_, &motionRecord_);
    motion_.spl.spline = &curve;
    xEntMotionReset(&motion_, nullptr);
    // The frame covers 1.5 units on a curve of 1. The loop restarts at u = 0 and drops the extra
    // half unit rather than carrying it into the next round.
    Step(0.75f);
    EXPECT_FALSE(motion_.spl.arrived);
    EXPECT_FLOAT_EQ(motion_.spl.u, 0.0f);
}

TEST_F(xEntMotionTest, FollowingACurveTurnsTheEntityAlongItWithASpring) {
    // The linear coefficient is twice the length, as in the test above, so x runs from 0 to 10.
    const Math::Vector3 coefficients[4] = {{0, 0, 0}, {20, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const float lengths[1] = {10.0f};
    World::CurveAsset record{};
    World::CurveEntity curve;
    curve.curveAsset = &record;
    curve.spline.coefficients = coefficients;
    curve.spline.segmentLengths = lengths;
    curve.spline.numSegments = 1;
    motionRecord_.type = Zozu::kMotionSpl;
    motionRecord_.MotionFlags = kMotionOrient;
    motionRecord_.Spl()->Speed = 1.0f;
    xEntMotionInit(&motion_, &ent_, &motionRecord_);
    motion_.spl.spline = &curve;
    xEntMotionReset(&motion_, nullptr);
    // Facing +Z at the start; the curve runs along +X: the facing turns toward it, not at once.
    Step(0.1f);
    EXPECT_GT(ent_.frame->mat.at.z, 0.1f);
    // The 61 frames cover 6.1 of the 10 units, so the facing settles while the curve is still
    // being followed.
    for (int i = 0; i < 60; ++i) Step(0.1f);
    EXPECT_TRUE(Near(ent_.frame->mat.at, {1, 0, 0}, 1e-3f));
    EXPECT_TRUE(Near(ent_.frame->mat.up, {0, 1, 0}, 1e-3f));
}

TEST_F(xEntMotionTest, ACurveWithoutSpeedEndsTheFollowing) {
    // Only the constant term is set, so the curve is a single point and its derivative is 0
    // everywhere. A step along it cannot turn distance into a change of u, and the motion has to
    // arrive instead of dividing by 0.
    const Math::Vector3 coefficients[4] = {{2, 4, 6}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const float lengths[1] = {1.0f};
    World::CurveAsset record{};
    World::CurveEntity curve;
    curve.curveAsset = &record;
    curve.spline.coefficients = coefficients;
    curve.spline.segmentLengths = lengths;
    curve.spline.numSegments = 1;
    motionRecord_.type = Zozu::kMotionSpl;
    motionRecord_.Spl()->Speed = 1.0f;
    xEntMotionInit(&motion_, &ent_, &motionRecord_);
    motion_.spl.spline = &curve;
    xEntMotionReset(&motion_, nullptr);
    Step(0.1f);
    EXPECT_TRUE(motion_.spl.arrived);
}

TEST_F(xEntMotionTest, EveryMovingStepTellsTheDriveLinksAndAStopDoesNot) {
    // One unit in 1 s. A frame reports one move per step taken, the step that ends at a stop
    // included; a step at a stop (states 6 and 7) reports none.
    struct Frame {
        bool reverse; // the reverse command before the frame
        float dt;
        int moves;
        int state;
    };
    struct Case {
        const char* what;
        uint8_t flags;
        bool driving;
        std::vector<Frame> frames;
    };
    // A wait counts as a moving step: 0.25 s into the 0.5 s delay the second case still reports
    // one move. In the first case the frame of 0.75 s ends the slide at 1 s and reports once, with
    // nothing added for the time left over at the stop.
    const Case cases[] = {
        {"stopping at each end", Zozu::kMechStopsAtEnds, true,
         {{false, 0.5f, 1, 0}, {false, 0.75f, 1, 6}, {false, 0.5f, 0, 6}, {true, 1.0f, 1, 7}, {false, 0.5f, 0, 7}}},
        {"returning after a delay", Zozu::kMechReturns, true, {{false, 1.0f, 1, 2}, {false, 0.25f, 1, 2}}},
        {"not driving anything", Zozu::kMechStopsAtEnds, false, {{false, 0.5f, 0, 0}, {false, 1.0f, 0, 6}}},
    };
    for (const Case& c : cases) {
        MakeMech(0, 1, 1, c.flags);
        Mech()->ReturnDelay = 0.5f;
        // The third case makes the same slide as the first, so its zeros come from this flag
        // alone.
        ent_.isDriving = c.driving;
        int frame = 0;
        for (const Frame& f : c.frames) {
            if (f.reverse) xEntMechReverse(&motion_);
            // Cleared after the reverse command, so only what the step itself reports is counted.
            ent_.driveMoves = 0;
            Step(f.dt);
            EXPECT_EQ(ent_.driveMoves, f.moves) << c.what << ", frame " << frame;
            EXPECT_EQ(motion_.mech.state, f.state) << c.what << ", frame " << frame;
            ++frame;
        }
    }
}

TEST_F(xEntMotionTest, EachMovedFrameIsTraced) {
    MakeMech(0, 1, 1);
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Motion));
    Step(0.5f);
    // Switched off before the output is read, so the captured text holds this one step and later
    // tests print no traces.
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "motion 0x0000000000001234 pos 0.5 0 0\n");
}

} // namespace
