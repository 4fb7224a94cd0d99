/*
 * Checks the single widget: where its record places it on screens of different shapes, how its
 * flags and events change its state, and how it takes its pose from a parent. The first group
 * builds widgets on the stack from records and starts them with zUI_Init, which reads the global
 * aspect ratio, so the ratio must be set before it. The second group loads scenes of controller
 * records, so that events can travel along links and find motions and other widgets by id. Results
 * are read from the widget's fields, its log of handled events and the printed output.
 */
#include "Engine/Game/zUI.h"

#include "Engine/Game/zEntEvent.h"
#include "Engine/Schema/EventActionLegacy.h"
#include "Platform/Host/Harness.h"
#include "TestSupport.h"
#include "tests/Engine/Game/UIWidgetTestSupport.h"

#include <cmath>
#include <numbers>

namespace zUIWidgetTest {

using UIWidgetTest::Record;
using UIWidgetTest::Widget;

// Starts each case at 4:3, the shape at which no widget is shifted, so only the cases that set
// another ratio see a shift.
class zUIWidgetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        zUI::aspect_ratio = 4.0f / 3.0f;
    }
    void TearDown() override {
        zUI::aspect_ratio = 0.0f;
        // The trace setting is global as well; left on, it would print into the cases that follow.
        Host::GetHarness().SetTraces(0);
        EngineTest::TearDown();
    }
};

TEST_F(zUIWidgetTest, WideScreensMoveSideAnchoredWidgetsOutwardsByNineTenthsOfTheExtraHalfWidth) {
    struct Case {
        uint32_t anchor;
        float x;
    };
    // At 16:9 the extra half-width is 640 - 480 = 160 units; 90 % of it is 144.
    const Case cases[] = {{zUI::TopLeft, -544.0f},    {zUI::Left, -544.0f},  {zUI::BottomLeft, -544.0f},
                          {zUI::Top, -400.0f},        {zUI::Center, -400.0f}, {zUI::Bottom, -400.0f},
                          {zUI::TopRight, -256.0f},   {zUI::Right, -256.0f}, {zUI::BottomRight, -256.0f}};
    zUI::aspect_ratio = 16.0f / 9.0f;
    for (const Case& c : cases) {
        Zozu::zUI record = Record(-400.0f, 100.0f, c.anchor);
        Widget w;
        zUI_Init(&w, &record);
        EXPECT_FLOAT_EQ(w.current.position.data.x, c.x) << "anchor " << c.anchor;
        // A wide screen changes x alone: even the top and bottom anchors keep y at 100.
        EXPECT_FLOAT_EQ(w.current.position.data.y, 100.0f) << "anchor " << c.anchor;
    }
}

TEST_F(zUIWidgetTest, NarrowScreensMoveTopAndBottomAnchoredWidgetsAndExactlyFourThirdsMovesNone) {
    struct Case {
        float aspect;
        uint32_t anchor;
        float y;
    };
    // At 1:1 the extra half-height is 480 - 360 = 120 units; 90 % of it is 108.
    const Case cases[] = {{1.0f, zUI::TopLeft, 208.0f},    {1.0f, zUI::Top, 208.0f},        {1.0f, zUI::Left, 100.0f},
                          {1.0f, zUI::Bottom, -8.0f},       {1.0f, zUI::BottomRight, -8.0f}, {4.0f / 3.0f, zUI::TopLeft, 100.0f},
                          {4.0f / 3.0f, zUI::Bottom, 100.0f}};
    for (const Case& c : cases) {
        zUI::aspect_ratio = c.aspect;
        Zozu::zUI record = Record(-400.0f, 100.0f, c.anchor);
        Widget w;
        zUI_Init(&w, &record);
        EXPECT_NEAR(w.current.position.data.y, c.y, 1e-3f) << "aspect " << c.aspect << " anchor " << c.anchor;
        EXPECT_FLOAT_EQ(w.current.position.data.x, -400.0f);
    }
}

TEST_F(zUIWidgetTest, AResetWithFlagsThreeLeavesTheWidgetVisibleAndFocusedWithoutASignal) {
    // The trace has to be on for its silence to mean anything: the test at the end looks for "ui
    // signal" in the output.
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Ui));
    testing::internal::CaptureStdout();
    Zozu::zUI record = Record(0.0f, 0.0f, zUI::Center, 0x0003);
    Widget w;
    zUI_Init(&w, &record);
    // Both are cleared after the start, so the values found below must have been set by DoReset
    // from the record's flags.
    w.visible = w.focus = false;
    w.DoReset();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(w.visible);
    EXPECT_TRUE(w.focus);
    EXPECT_FALSE(w.selected);
    // The silence is checked twice, in the widget's own log and in the trace, because a reset sets
    // the state directly and does not go through events.
    EXPECT_TRUE(w.handled.empty());
    EXPECT_EQ(out.find("ui signal"), std::string::npos) << out;
}

TEST_F(zUIWidgetTest, FlippingVisibilityTwiceRestoresItAndSignalsEachWayOnce) {
    Zozu::zUI record = Record(0.0f, 0.0f, zUI::Center, zUI::kFlagVisible);
    Widget w;
    zUI_Init(&w, &record);
    w.DoHandleEvent(nullptr, kEventUIFlipVisibility, nullptr);
    EXPECT_FALSE(w.visible);
    w.DoHandleEvent(nullptr, kEventUIFlipVisibility, nullptr);
    EXPECT_TRUE(w.visible);
    // Each flip is noted first and the event for the resulting state follows it, since that event
    // is sent while the flip is being handled.
    const std::vector<unsigned int> expected{kEventUIFlipVisibility, kEventUIInvisible, kEventUIFlipVisibility, kEventUIVisible};
    EXPECT_EQ(w.handled, expected);
}

TEST_F(zUIWidgetTest, AnAnchorNamingNoWidgetRecordLeavesTheWidgetUnanchored) {
    zUI::aspect_ratio = 16.0f / 9.0f;
    Zozu::zUI record = Record(-400.0f, 30.0f, zUI::Widget);
    // No record has this id, so there is nothing to be placed against. The stored position is
    // taken as it is, without a wide-screen shift although the screen is 16:9.
    record.anchorWidget = 0x1234;
    Widget w;
    zUI_Init(&w, &record);
    EXPECT_EQ(w.parent, nullptr);
    EXPECT_FLOAT_EQ(w.GetX(), -400.0f);
    EXPECT_FLOAT_EQ(w.GetY(), 30.0f);
}

TEST_F(zUIWidgetTest, SetMotionWithoutParametersAndNoMotionOnlyClearsTheMotionTime) {
    Zozu::zUI record = Record(12.0f, 34.0f);
    Widget w;
    zUI_Init(&w, &record);
    // A time left over from before, so that the clearing can be seen.
    w.motionTime = 3.0f;
    w.DoHandleEvent(nullptr, kEventUISetMotion, nullptr);
    EXPECT_EQ(w.motionTime, 0.0f);
    EXPECT_EQ(w.motion, nullptr);
    // No frame means that no motion was evaluated, which is why the position from the record stays
    // untouched.
    EXPECT_TRUE(w.frames.empty());
    EXPECT_FLOAT_EQ(w.current.position.data.x, 12.0f);
}

TEST_F(zUIWidgetTest, ChildrenTakeTheirParentsTurnAndPlaceButNeverItsScale) {
    Zozu::zUI parentRecord = Record(100.0f, 50.0f);
    // The first number of the transform is the x scale: 3 for the parent and 2 for the child.
    parentRecord.Transform[0] = 3.0f;
    Zozu::zUI childRecord = Record(10.0f, 0.0f);
    childRecord.Transform[0] = 2.0f;
    Widget parent, child;
    zUI_Init(&parent, &parentRecord);
    zUI_Init(&child, &childRecord);
    // Linked by hand after both are started; the records themselves name no anchor widget.
    child.parent = &parent;
    EXPECT_FLOAT_EQ(parent.GetWidth(), 3.0f);

    Math::Matrix43 m;
    child.GetTransform(m);
    // 100 + 10 = 110 across and 50 + 0 up. The child's x scale stays 2 and does not become 6, and
    // its offset of 10 is not stretched to 30.
    EXPECT_FLOAT_EQ(m.v[0].data.w, 110.0f);
    EXPECT_FLOAT_EQ(m.v[1].data.w, 50.0f);
    EXPECT_FLOAT_EQ(m.v[0].data.x, 2.0f);
    EXPECT_FLOAT_EQ(m.v[1].data.y, 1.0f);

    // A quarter turn of the parent turns the child's offset; the parent's place is not added.
    parent.SetRotation(std::numbers::pi_v<float> / 2.0f);
    EXPECT_NEAR(child.GetX(), 0.0f, 1e-4f);
    // A positive turn carries the offset (10, 0) to (0, -10). GetX and GetY give the turned offset
    // alone, unlike GetTransform, which adds the parent's place.
    EXPECT_NEAR(child.GetY(), -10.0f, 1e-4f);
}

TEST_F(zUIWidgetTest, TheUITraceTellsSignalsAndChangesOfPositionAndOpacity) {
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Ui));
    zUI::aspect_ratio = 16.0f / 9.0f;
    testing::internal::CaptureStdout();
    Zozu::zUI record = Record(-400.0f, 100.0f, zUI::TopLeft);
    record.base.id = 0x10;
    Widget w;
    zUI_Init(&w, &record);
    // The start has already put the widget at -400 - 144 = -544, so this sets the value it has and
    // prints nothing; the trace reports changes only.
    w.SetX(-544.0f);
    w.SetX(10.0f);
    // The line for this tells just the alpha, 4; the other three channels do not appear in the
    // trace.
    w.SetColor({1, 2, 3, 4});
    w.Signal(&w, kEventUIFocusOn);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "ui pos 0x0000000000000010 -544 100\n"
              "ui alpha 0x0000000000000010 255\n"
              "ui pos 0x0000000000000010 10 100\n"
              "ui alpha 0x0000000000000010 4\n"
              "ui signal 0x0000000000000010 0x08FA27BB\n");
}

// Widgets made from controller records of a loaded scene.
class zUIWidgetSceneTest : public UIWidgetTest::WidgetScene {
protected:
    // Sends "UIFocusOnSelect" to a widget at x = 5 whose select motion moves it +10 in a second,
    // runs the motion out and gives the widget's x.
    float XAfterFocusOnSelect(uint32_t flags) {
        // NAN compares unequal to every number, so a scene that fails to load, or a motion that is
        // not found, fails the caller's comparison.
        if (!LoadWith({Controller(0x10, UIWidgetTest::ControllerFields(5, 0, zUI::Center, 0, flags, 0x20))}, UIWidgetTest::MoveMotion(0x20, 10.0f, 1.0f)))
            return NAN;
        auto* a = Find<Widget>(0x10);
        if (!a || !a->selectedMotion) return NAN;
        zEntEvent(a, kEventUIFocusOnSelect, nullptr);
        EXPECT_TRUE(a->focus);
        EXPECT_TRUE(a->selected);
        // 1.5 seconds is longer than the one-second motion, so the run finishes and x is final.
        a->DoUpdate(1.5f);
        EXPECT_EQ(a->motion, nullptr);
        return a->GetX();
    }
};

using UIWidgetTest::ControllerFields;

// What a custom signal handler was handed, and whether the signalling widget had its focus then.
struct Handed {
    uint64_t destination;
    unsigned int event;
    bool focusedFirst;
};
// Global because the handler is a plain function; a case has to clear it before it signals.
std::vector<Handed> gHanded;

void RecordHanded(zUI* from, unsigned long long destination, unsigned int event, Zozu::EventAny*, void*) {
    gHanded.push_back({destination, event, from->focus});
}

TEST_F(zUIWidgetSceneTest, ASignalRunsTheWidgetsOwnHandlerThenEachMatchingLinkForced) {
    // The first and third links answer to "UIFocusOn" and send select and visible to 0x11. The
    // second waits for the select event, which 0x10 does not signal here, so it adds nothing. The
    // closing 0 for 0x11 leaves that widget disabled.
    ASSERT_TRUE(LoadWith({Controller(0x10, ControllerFields(0, 0, zUI::Center, 0, zUI::kFlagVisible),
                                     {Link("0x08FA27BB", "0x7D0F0CB4", 0x11), Link("0x7D0F0CB4", "0x7D0F0CB4", 0x11),
                                      Link("0x08FA27BB", "0x27858BA2", 0x11)}),
                          Controller(0x11, ControllerFields(0, 0, zUI::Center, 0, 0), {}, 0)}));
    auto* a = Find<Widget>(0x10);
    auto* b = Find<Widget>(0x11);
    ASSERT_TRUE(a && b);
    // Secures the premise: if the destination were enabled, the delivery below would not show that
    // links are forced.
    ASSERT_FALSE(b->IsEnabled());
    a->Signal(a, kEventUIFocusOn);
    EXPECT_TRUE(a->focus);
    // The disabled destination still takes both events of the matching links, in link order.
    EXPECT_TRUE(b->selected);
    EXPECT_TRUE(b->visible);
    const std::vector<unsigned int> expected{kEventUISelect, kEventUIVisible};
    EXPECT_EQ(b->handled, expected);
}

TEST_F(zUIWidgetSceneTest, ACustomSignalHandlerTakesEveryMatchingLinkEvenToAMissingDestination) {
    // Of the three links, the second waits for another event. The third waits for the right one
    // but is kept out by its last argument. That leaves the first, whose destination 0x99 is not
    // in the scene.
    ASSERT_TRUE(LoadWith({Controller(0x10, ControllerFields(0, 0, zUI::Center, 0, zUI::kFlagVisible),
                                     {Link("0x08FA27BB", "0x7D0F0CB4", 0x99), Link("0x980250DF", "0x7D0F0CB4", 0x98),
                                      Link("0x08FA27BB", "0x27858BA2", 0x97, "", "", 0, false, true)})}));
    auto* a = Find<Widget>(0x10);
    ASSERT_TRUE(a);
    gHanded.clear();
    // From here on the links of a signal go to this function and are not delivered to a widget, so
    // the missing destination does not stop the call.
    zUISetCustomSignalHandler(&RecordHanded, nullptr);
    a->Signal(a, kEventUIFocusOn);
    ASSERT_EQ(gHanded.size(), 1u);
    EXPECT_EQ(gHanded[0].destination, 0x99u);
    EXPECT_EQ(gHanded[0].event, kEventUISelect);
    // The widget had its focus when the handler was called: its own handling of the signal comes
    // before its links.
    EXPECT_TRUE(gHanded[0].focusedFirst);
}

TEST_F(zUIWidgetSceneTest, FocusOnSelectPlaysTheSelectMotionTwiceSoAPlusTenMotionEndsTwentyRight) {
    // The second Select ends the first run at its end frame and starts again from there.
    EXPECT_FLOAT_EQ(XAfterFocusOnSelect(zUI::kFlagVisible | zUI::kFlagSelectMotion), 25.0f);
}

TEST_F(zUIWidgetSceneTest, FocusOnSelectWithThePoseResetBeforeTheSelectMotionEndsTenRight) {
    // With this extra flag the pose goes back to x = 5 before the motion starts, so the first
    // run's distance is lost and 5 + 10 = 15 remains.
    EXPECT_FLOAT_EQ(XAfterFocusOnSelect(zUI::kFlagVisible | zUI::kFlagSelectMotion | zUI::kFlagSelectResets), 15.0f);
}

TEST_F(zUIWidgetSceneTest, SetMotionNamingNoMotionEndsTheRunningOneAtItsEnd) {
    ASSERT_TRUE(LoadWith({Controller(0x10, ControllerFields(5, 0, zUI::Center, 0, zUI::kFlagVisible))}, UIWidgetTest::MoveMotion(0x20, 10.0f, 1.0f)));
    auto* a = Find<Widget>(0x10);
    ASSERT_TRUE(a);
    Zozu::EventActionLegacy set{};
    set.paramWidgetAssetID = 0x20;
    zEntEvent(a, kEventUISetMotion, &set);
    ASSERT_NE(a->motion, nullptr);
    // Halfway through the second the widget has done half of its ten units: 5 + 5 = 10.
    a->DoUpdate(0.5f);
    EXPECT_FLOAT_EQ(a->GetX(), 10.0f);
    // No motion has this id. The running one is not cut off where it stands but brought to its end
    // pose, 5 + 10 = 15, then removed and its time cleared.
    set.paramWidgetAssetID = 0x77;
    zEntEvent(a, kEventUISetMotion, &set);
    EXPECT_EQ(a->motion, nullptr);
    EXPECT_EQ(a->motionTime, 0.0f);
    EXPECT_FLOAT_EQ(a->GetX(), 15.0f);
}

TEST_F(zUIWidgetSceneTest, AWidgetAnchoredToAnotherIsPlacedRelativeToItAndLoopsOfParentsAreRefused) {
    // The two records name each other as anchor, the smallest possible loop.
    ASSERT_TRUE(LoadWith({Controller(0x10, ControllerFields(100, 50, zUI::Widget, 0x11, zUI::kFlagVisible)),
                          Controller(0x11, ControllerFields(130, 70, zUI::Widget, 0x10, zUI::kFlagVisible))}));
    auto* a = Find<Widget>(0x10);
    auto* b = Find<Widget>(0x11);
    ASSERT_TRUE(a && b);
    // Each stored position becomes relative to the other's record.
    EXPECT_FLOAT_EQ(a->current.position.data.x, -30.0f);
    EXPECT_FLOAT_EQ(b->current.position.data.x, 30.0f);
    EXPECT_FLOAT_EQ(b->current.position.data.y, 20.0f);
    // The parent is looked up when the motion is reset, so both widgets need the event before
    // their parents can be compared.
    zEntEvent(a, kEventUIResetMotion, nullptr);
    zEntEvent(b, kEventUIResetMotion, nullptr);
    // Whichever resolves second would close the loop and stays unanchored.
    EXPECT_TRUE((a->parent == b) != (b->parent == a));
    EXPECT_TRUE(a->parent == nullptr || b->parent == nullptr);
    Math::Matrix43 m;
    // These calls only have to return: following a closed chain of parents would not end.
    a->GetTransform(m);
    b->GetTransform(m);
    EXPECT_NE(Captured().find("would make a loop of parents"), std::string::npos);
}

TEST_F(zUIWidgetSceneTest, WidgetsSignallingEachOtherInARingStopWithAMessage) {
    // The ring has a single member: when 0x10 signals that it gained focus, its link sends an
    // event back to 0x10, which leads to the same signal again.
    ASSERT_TRUE(LoadWith({Controller(0x10, ControllerFields(0, 0, zUI::Center, 0, zUI::kFlagVisible), {Link("0x08FA27BB", "0xF9F2A2BC", 0x10)})}));
    auto* a = Find<Widget>(0x10);
    ASSERT_TRUE(a);
    zEntEvent(a, kEventUIFocusOnSelect, nullptr);
    EXPECT_TRUE(a->focus);
    // The nesting is cut off at a fixed depth with a message, so the chain ends before it uses up
    // the stack, and the widget keeps the focus it gained on the way.
    EXPECT_NE(Captured().find("signals nest 64 deep"), std::string::npos);
}

} // namespace zUIWidgetTest
