// A view turning pad buttons into the movie's key and mouse events, and its viewport's aspect
// corrections.
#include "Source/Engine/Scaleform/ViewNode.h"

#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/View.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "tests/Source/Engine/Scaleform/ScriptMovieFixture.h"

namespace {

using Scaleform::ViewNode;

class ViewNodeTest : public PlayingViewsTest {
protected:
    // Each constant is one bit of the mask that SetButtonState takes; the traces below pair them
    // with the key codes 37, 76, 65 and 66.
    static constexpr int kLeft = 1 << 2;
    static constexpr int kL = 1 << 6;
    static constexpr int kA = 1 << 12;
    static constexpr int kB = 1 << 13;
};

TEST_F(ViewNodeTest, AHeldDirectionRepeatsAfterHalfASecondThenEveryTenth) {
    ScriptTestOwner owner(0x10);
    ViewNode* view = AddView(owner);
    // A sixteenth of a second is exact in binary, so the hold time adds up without rounding. The
    // press is call 1, the seven silent calls reach 0.4375 s, and the next reaches 0.5 s and
    // repeats.
    Globals::dt = 0.0625f;
    EXPECT_EQ(TraceOf([&] { view->SetButtonState(kLeft, false); }), "movie key 0x00000010 down 37\n");
    EXPECT_STREQ(view->pMovieUpd->GetVariable("left"), "pressed");
    std::string held;
    for (int frame = 0; frame < 7; ++frame) held += TraceOf([&] { view->SetButtonState(kLeft, false); });
    EXPECT_EQ(held, "");  // 7/16 s
    EXPECT_EQ(TraceOf([&] { view->SetButtonState(kLeft, false); }), "movie key 0x00000010 up 37\nmovie key 0x00000010 down 37\n");
    EXPECT_EQ(TraceOf([&] { view->SetButtonState(kLeft, false); }), "");  // 1/16 s of the tenth
    // Two frames make 0.125 s, the first sum past a tenth of a second; one frame makes only 0.0625
    // s. A repeat is an up followed by a down, so the movie sees a fresh press each time.
    EXPECT_EQ(TraceOf([&] { view->SetButtonState(kLeft, false); }), "movie key 0x00000010 up 37\nmovie key 0x00000010 down 37\n");
    EXPECT_EQ(TraceOf([&] { view->SetButtonState(0, false); }), "movie key 0x00000010 up 37\n");
    // Only the direction repeats: this button is held for 60 more frames, 3.75 s, and still sends
    // its single down.
    EXPECT_EQ(TraceOf([&] {
                  view->SetButtonState(kL, false);
                  for (int frame = 0; frame < 60; ++frame) view->SetButtonState(kL, false);
              }),
              "movie key 0x00000010 down 76\n");
}

TEST_F(ViewNodeTest, TheConfirmButtonAlsoSendsEnterAndAClickWherePointerZeroIs) {
    ScriptTestOwner owner(0x11);
    ViewNode* view = AddView(owner);
    // Pointer coordinates run from -1 to 1 around the centre of the 640x480 view, with y pointing
    // up: x is 320 + 0.5 * 320 = 480 and y is 240 - 0.25 * 240 = 180.
    view->mouseX[0] = 0.5f;
    view->mouseY[0] = 0.25f;
    EXPECT_EQ(TraceOf([&] { view->SetButtonState(kA, false); }),
              "movie key 0x00000011 down 65\n"
              "movie key 0x00000011 down 13\n"
              "movie mouse 0x00000011 down 480 180\n");
    EXPECT_EQ(TraceOf([&] { view->SetButtonState(0, false); }),
              "movie key 0x00000011 up 65\n"
              "movie key 0x00000011 up 13\n"
              "movie mouse 0x00000011 up 480 180\n");
}

TEST_F(ViewNodeTest, ConfirmAndCancelTogetherAddSpace) {
    ScriptTestOwner owner(0x12);
    ViewNode* view = AddView(owner);
    view->mouseX[0] = view->mouseY[0] = 0.0f;
    // The buttons' own keys 65 and 66 come first. Confirm then adds 13 and a click at the centre,
    // cancel adds 27, and 32 goes out only because both are down.
    EXPECT_EQ(TraceOf([&] { view->SetButtonState(kA | kB, false); }),
              "movie key 0x00000012 down 65\n"
              "movie key 0x00000012 down 66\n"
              "movie key 0x00000012 down 13\n"
              "movie mouse 0x00000012 down 320 240\n"
              "movie key 0x00000012 down 27\n"
              "movie key 0x00000012 down 32\n");
    // Letting go of cancel ends the pair, so 32 goes up along with 66 and 27. Confirm is still
    // held, so 65, 13 and the mouse button get no up event.
    EXPECT_EQ(TraceOf([&] { view->SetButtonState(kA, false); }),
              "movie key 0x00000012 up 66\n"
              "movie key 0x00000012 up 27\n"
              "movie key 0x00000012 up 32\n");
}

TEST_F(ViewNodeTest, ARecordedStateOrAViewNotDrawnSendsNothing) {
    ScriptTestOwner owner(0x13);
    ViewNode* view = AddView(owner);
    EXPECT_EQ(TraceOf([&] {
                  // With true as the second argument the mask is stored without sending anything.
                  // The same mask passed with false is then no change, so no down events follow.
                  view->SetButtonState(kA | kL, true);
                  view->SetButtonState(kA | kL, false);
              }),
              "");
    view->renderMovie = false;
    // While the view is not drawn the call leaves buttonState alone as well. The release is
    // therefore not recorded, and the same buttons after drawing resumes count as still held, not
    // as a new press.
    EXPECT_EQ(TraceOf([&] { view->SetButtonState(0, false); }), "");
    EXPECT_EQ(view->buttonState, kA | kL);
    view->renderMovie = true;
    EXPECT_EQ(TraceOf([&] { view->SetButtonState(kA | kL, false); }), "");
}

class ViewNodeViewportTest : public PlayingViewsTest {
protected:
    void SetUp() override {
        PlayingViewsTest::SetUp();
        Graphics::Display::Create();
        ui.viewportIndex = Graphics::Viewport::VIEWPORT_UI;
        screen.viewports[0] = &ui;
        screen.viewportCount = 1;
        Graphics::g_mainScreenView = &screen;
        // IsWidescreen keeps its first answer in the coordinator, which the whole program shares.
        // Setting this flag makes it look at the viewport again.
        coord->isFirstFunctionCall = true;
    }
    void TearDown() override {
        // The global points at a member of this fixture, so it is cleared before the fixture goes
        // away. The widescreen fields are reset too, or this test's answer would carry over into
        // later tests.
        Graphics::g_mainScreenView = nullptr;
        coord->isFirstFunctionCall = true;
        coord->isWidescreen = true;
        Graphics::Display::Destroy();
        PlayingViewsTest::TearDown();
    }

    Graphics::ScreenView screen;
    Graphics::Viewport ui;
};

TEST_F(ViewNodeViewportTest, ANarrowScreenTrimsTheAspectAndTheFirstAnswerStays) {
    // The buffer height expected below is the display's, so a display of another height would fail
    // here first.
    ASSERT_EQ(Graphics::Display::GetScreenHeight(), 480);
    ScriptTestOwner owner(0x20);
    ViewNode* view = AddView(owner);
    ui.pixel_aspect = 1.0f;
    view->RefreshViewport();
    const GViewport& viewport = view->pMovieUpd->GetViewport();
    EXPECT_EQ(viewport.Width, 640);
    EXPECT_EQ(viewport.BufferHeight, 480);
    EXPECT_NEAR(viewport.Scale, 1.4933f, 1e-4);
    EXPECT_NEAR(viewport.AspectRatio, 0.95f, 1e-6);
    ui.pixel_aspect = 1.2f;
    // The viewport now has the shape that counts as wide in the next test, but the answer was
    // settled during RefreshViewport and does not change.
    EXPECT_FALSE(Scaleform::Coordinator::GetCoord().IsWidescreen());
}

TEST_F(ViewNodeViewportTest, AWideScreenTakesItsShape) {
    ScriptTestOwner owner(0x21);
    ViewNode* view = AddView(owner);
    screen.viewportCount = 0;
    // Starting from a stored false, the true expected further down can only come from a new look
    // at the viewport.
    coord->isWidescreen = false;
    EXPECT_FALSE(Scaleform::Coordinator::GetCoord().IsWidescreen());  // no UI viewport yet: still open
    screen.viewportCount = 1;
    ui.pixel_aspect = 1.2f;
    EXPECT_TRUE(Scaleform::Coordinator::GetCoord().IsWidescreen());
    view->RefreshViewport();
    EXPECT_NEAR(view->pMovieUpd->GetViewport().AspectRatio, 1.2667f, 1e-4);
    // The scale equals that of the narrow screen; only the aspect ratio depends on the shape.
    EXPECT_NEAR(view->pMovieUpd->GetViewport().Scale, 1.4933f, 1e-4);
}

} // namespace
