/*
 * Evaluates motions on a single widget at chosen times and checks the pose, the events and the
 * frames that come out. The cases build a motion record in memory, append commands with their
 * start and end times and ramps, and hand it to the fixture, which puts the widget back to its
 * record's pose before applying the motion. The test widget keeps the frames it was given and the
 * events it handled, so a case can tell what was applied from what was signalled. The last case
 * leaves the widget aside and checks how the record's size is validated.
 */
#include "Engine/Game/zUIMotion.h"

#include "Engine/Game/zUI.h"
#include "Engine/Schema/UIWidget.h"
#include "Source/Engine/World/Fixup.h"
#include "TestSupport.h"
#include "tests/Engine/Game/UIWidgetTestSupport.h"

#include <string>
#include <vector>

namespace zUIMotionTest {

using Command = Zozu::UIMotionCommandAsset;
using UIWidgetTest::MotionRecord;
using UIWidgetTest::Widget;

// Holds one widget at the origin with unit scale, so an x position reads directly as the distance
// a motion has moved it.
class zUIMotionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        zUI::aspect_ratio = 4.0f / 3.0f;
        record = UIWidgetTest::Record(0.0f, 0.0f);
        zUI_Init(&widget, &record);
    }
    void TearDown() override {
        zUI::aspect_ratio = 0.0f;
        EngineTest::TearDown();
    }
    /// Plays the motion from the record's pose, then evaluates it at time t.
    void EvaluateAt(const MotionRecord& m, float t, bool loop = false) {
        // The pose is reset first, so evaluations in a loop do not add up. The motion is then set
        // directly, without an event that starts it, and the two logs are cleared last so that
        // they hold just what ApplyMotion produces.
        widget.DoResetMotion();
        widget.DoInitMotion();
        widget.motion = &m.motion;
        widget.motionLoop = loop;
        // Cleared so that a motion evaluated past its end can signal its finish again.
        widget.motionFiredEvent = false;
        widget.motionTime = t;
        widget.frames.clear();
        widget.handled.clear();
        widget.ApplyMotion();
    }
    float X() const { return widget.current.position.data.x; }

    Zozu::zUI record{};
    Widget widget;
};

TEST_F(zUIMotionTest, AMoveWithRampsFollowsATrapezoidSpeedProfile) {
    MotionRecord m = UIWidgetTest::Motion(1, 1.0f);
    m.Add<Command::MoveData>(Command::Move, 0.0f, 1.0f, 0.25f, 0.25f).distX = 100.0f;
    struct Case {
        float t, x;
    };
    // The peak speed is 100 / 0.75.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.25f, 16.6667f}, Case{0.5f, 50.0f}, Case{0.75f, 83.3333f}, Case{1.0f, 100.0f}}) {
        EvaluateAt(m, c.t);
        EXPECT_NEAR(X(), c.x, 1e-3f) << "t=" << c.t;
    }
}

TEST_F(zUIMotionTest, ACommandTooShortForItsRampsCoversItsWholeDistanceAtOnce) {
    MotionRecord m = UIWidgetTest::Motion(1, 1.0f);
    // The ramps together need 1.0 second and the command lasts 0.5, so no trapezoid fits. Halfway
    // through, at 0.25, the widget is already at the full 100.
    m.Add<Command::MoveData>(Command::Move, 0.0f, 0.5f, 0.5f, 0.5f).distX = 100.0f;
    EvaluateAt(m, 0.25f);
    EXPECT_FLOAT_EQ(X(), 100.0f);
}

TEST_F(zUIMotionTest, ALoopingMotionAppliesItsLastFrameSignalsTheLoopAndGoesOnFromTheLoopPoint) {
    MotionRecord m = UIWidgetTest::Motion(1, 2.0f, 0.5f);
    // Two units in two seconds without ramps: the offset equals the motion time, so the frames
    // below can be read as times.
    m.Add<Command::MoveData>(Command::Move, 0.0f, 2.0f).distX = 2.0f;
    struct Case {
        float t;
        float restart;
    };
    // At 7.5 the excess of 5.5 is reduced to 1.5 and the motion restarts at 0.5 + 1.5 = 2.0.
    for (const Case& c : {Case{2.3f, 0.8f}, Case{7.5f, 2.0f}}) {
        EvaluateAt(m, c.t, true);
        // One evaluation gives two frames: first the end of the motion, so that its final pose is
        // not skipped, then the place where it goes on.
        ASSERT_EQ(widget.frames.size(), 2u) << "t=" << c.t;
        EXPECT_FLOAT_EQ(widget.frames[0].offsetX, 2.0f);
        EXPECT_NEAR(widget.frames[1].offsetX, c.restart, 1e-5f);
        EXPECT_NEAR(widget.motionTime, c.restart, 1e-5f);
        EXPECT_EQ(widget.handled, std::vector<unsigned int>{kEventUIMotionLoop});
        EXPECT_EQ(widget.motion, &m.motion);
    }
}

TEST_F(zUIMotionTest, FinishingSignalsTheEndAndTheInOrOutSignalOnceAndLeavesNoMotion) {
    for (bool in : {false, true}) {
        MotionRecord m = UIWidgetTest::Motion(1, 1.0f, 0.0f, in);
        m.Add<Command::MoveData>(Command::Move, 0.0f, 1.0f).distX = 10.0f;
        // 1.5 lies past the end at 1.0, yet the widget stops at the full 10 and does not overshoot
        // to 15.
        EvaluateAt(m, 1.5f);
        const std::vector<unsigned int> expected{kEventUIMotionFinished, in ? kEventUIMotionInFinished : kEventUIMotionOutFinished};
        EXPECT_EQ(widget.handled, expected);
        EXPECT_EQ(widget.motion, nullptr);
        EXPECT_TRUE(widget.motionFiredEvent);
        EXPECT_FLOAT_EQ(X(), 10.0f);
        // A further update finds no motion, so the two signals are not sent again.
        widget.DoUpdate(1.0f);
        EXPECT_EQ(widget.handled.size(), 2u);
    }
}

TEST_F(zUIMotionTest, OpacityHalfwayDownALinearRampIsTruncated) {
    MotionRecord m = UIWidgetTest::Motion(1, 1.0f);
    auto& opacity = m.Add<Command::OpacityData>(Command::Opacity, 0.0f, 1.0f);
    opacity.startOpacity = 255;
    opacity.endOpacity = 0;
    EvaluateAt(m, 0.5f);
    // Halfway from 255 to 0 is 127.5, and the fraction is dropped. The opacity command leaves the
    // red channel alone.
    EXPECT_EQ(widget.current.color.a, 127);
    EXPECT_EQ(widget.current.color.r, 255);
}

TEST_F(zUIMotionTest, ATurnAboutNoCentreMovesNothingAndTextScalesResizeNoWidget) {
    MotionRecord m = UIWidgetTest::Motion(1, 1.0f);
    // The record gives the turn in degrees and the widget holds it in radians, so 90 becomes half
    // of pi.
    m.Add<Command::RotateData>(Command::Rotate, 0.0f, 1.0f).rotation = 90.0f;
    auto& scale = m.Add<Command::AbsoluteScaleData>(Command::AbsoluteScale, 0.0f, 1.0f);
    scale.startX = scale.startY = 2.0f;
    scale.endX = scale.endY = 4.0f;
    // This flag sends the scale to the frame's text scale, which ends at 4, while the widget keeps
    // its width of 1.
    scale.textScale = 1;
    EvaluateAt(m, 1.0f);
    EXPECT_NEAR(widget.GetRotation(), 3.14159265f / 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_FLOAT_EQ(widget.current.position.data.y, 0.0f);
    EXPECT_FLOAT_EQ(widget.GetWidth(), 1.0f);
    EXPECT_FLOAT_EQ(widget.frames.back().textScaleX, 4.0f);
}

TEST_F(zUIMotionTest, AnInvisibleWidgetTakesOnlyVisibilityCommandsAndOnlyWithinTheirTimes) {
    MotionRecord m = UIWidgetTest::Motion(1, 1.0f);
    m.Add<Command::MoveData>(Command::Move, 0.0f, 1.0f).distX = 100.0f;
    m.Add<Command::VisibilityData>(Command::Visibility, 0.5f, 0.8f).makeVisible = 1;
    // Hidden before the evaluation, because the pose reset in EvaluateAt leaves visibility as it
    // is.
    widget.Invisible();
    EvaluateAt(m, 0.25f);
    EXPECT_FALSE(widget.visible);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    // The time is set directly from here on: EvaluateAt would put the pose back and hide what
    // carries over from one evaluation to the next. The pass that makes the widget visible still
    // leaves the move out.
    widget.motionTime = 0.75f;
    widget.ApplyMotion();
    EXPECT_TRUE(widget.visible);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    // Visible now, the move takes part in the next evaluation.
    widget.ApplyMotion();
    EXPECT_FLOAT_EQ(X(), 75.0f);
    // Past its end time the visibility command no longer applies; the widget keeps its visibility.
    widget.motionTime = 0.9f;
    widget.ApplyMotion();
    EXPECT_TRUE(widget.visible);
}

TEST_F(zUIMotionTest, AMotionDrivenByAGameValueTakesItsTimeFromItAndNeverFinishesByItself) {
    MotionRecord m = UIWidgetTest::Motion(1, 1.0f);
    m.Add<Command::MoveData>(Command::Move, 0.0f, 1.0f).distX = 100.0f;
    // Type 5 always gives 0; a timer, counter or player that is not there gives 0 too.
    for (unsigned short type : {5, 1, 2, 6, 7, 11}) {
        m.motion.parameterType = type;
        m.motion.parameterWidget = 0x99;
        EvaluateAt(m, 10.0f);
        EXPECT_EQ(widget.motionTime, 0.0f) << "type " << type;
        EXPECT_EQ(widget.motion, &m.motion);
        EXPECT_TRUE(widget.handled.empty());
        EXPECT_FLOAT_EQ(X(), 0.0f);
    }
}

TEST_F(zUIMotionTest, ALockedWidgetIsNotMoved) {
    MotionRecord m = UIWidgetTest::Motion(1, 1.0f);
    m.Add<Command::MoveData>(Command::Move, 0.0f, 1.0f).distX = 100.0f;
    widget.locked = true;
    EvaluateAt(m, 0.5f);
    // The lock stops the evaluation before any frame is made; the motion is not computed and then
    // thrown away.
    EXPECT_TRUE(widget.frames.empty());
    EXPECT_FLOAT_EQ(X(), 0.0f);
}

TEST_F(zUIMotionTest, AMotionRecordWhoseCommandsRunPastTheBlobIsRefused) {
    MotionRecord m = UIWidgetTest::Motion(1, 1.0f);
    m.Add<Command::MoveData>(Command::Move, 0.0f, 1.0f);
    m.Add<Command::MoveData>(Command::Move, 0.0f, 1.0f);
    // The commands lie directly behind the header in the record, so its bytes can be checked like
    // a loaded blob.
    auto* bytes = reinterpret_cast<unsigned char*>(&m);
    {
        World::Fixup fits(bytes, sizeof(Zozu::UI_Motion) + 2 * sizeof(Command), "UI_Motion", World::Fixup::Mode::Check);
        EXPECT_TRUE(Zozu::UI_Motion::Fix(fits, 0)) << fits.Error();
    }
    // Only the stated size shrinks, to one command and 20 bytes of the second; the memory behind
    // it is still there. The error must name the commands.
    World::Fixup shortBlob(bytes, sizeof(Zozu::UI_Motion) + sizeof(Command) + 20, "UI_Motion", World::Fixup::Mode::Check);
    EXPECT_FALSE(Zozu::UI_Motion::Fix(shortBlob, 0));
    EXPECT_NE(std::string(shortBlob.Error()).find("commands"), std::string::npos) << shortBlob.Error();
}

} // namespace zUIMotionTest
