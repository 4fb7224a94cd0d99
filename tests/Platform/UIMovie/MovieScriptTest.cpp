// The host's side of a movie's script: paths, sticky variables, arrays, calls and input events.
#include "tests/Source/Engine/Scaleform/ScriptMovieFixture.h"

namespace {

class MovieScriptTest : public ScriptMovieTest {};

TEST_F(MovieScriptTest, AStickyValueIsKeptForAPathNotThereYetAndANormalOneIsRefused) {
    GFxMovieView* view = NewMovieView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsAvailable("_root.Show"));
    EXPECT_FALSE(view->IsAvailable("later"));
    // A normal set needs the path to be there already. The refusal leaves nothing behind either:
    // the next read still gets null.
    EXPECT_FALSE(view->SetVariable("later", GFxValue(3.0), GFxMovieView::SV_Normal));
    EXPECT_EQ(view->GetVariable("later"), nullptr);
    // 16777216 is 2^24 and must come back with all its digits; the six significant digits of %g
    // would give 1.67772e+07.
    EXPECT_TRUE(view->SetVariable("later", GFxValue(16777216.0), GFxMovieView::SV_Sticky));
    EXPECT_STREQ(view->GetVariable("later"), "16777216");
    EXPECT_TRUE(view->IsAvailable("later"));
    // The sticky set has made the path, so a normal set now works, and it may turn a number into a
    // string.
    EXPECT_TRUE(view->SetVariable("later", GFxValue("text"), GFxMovieView::SV_Normal));
    EXPECT_STREQ(view->GetVariable("later"), "text");
    GFxValue yes;
    yes.SetBoolean(true);
    EXPECT_TRUE(view->SetVariable("flag", yes, GFxMovieView::SV_Sticky));
    EXPECT_STREQ(view->GetVariable("flag"), "true");
    view->Release();
}

TEST_F(MovieScriptTest, ArrayElementsJoinAndReplaceFromTheirIndex) {
    GFxMovieView* view = NewMovieView();
    ASSERT_NE(view, nullptr);
    // 16777217 is 2^24 + 1, the first whole number a float can't hold: a trip through float would
    // read back as 16777216.
    const int numbers[3] = {1, 16777217, -2};
    EXPECT_TRUE(view->SetVariableArray(GFxMovieView::SA_Int, "list", 0, numbers, 3, GFxMovieView::SV_Sticky));
    EXPECT_STREQ(view->GetVariable("list"), "1,16777217,-2");
    GFxValue values[2];
    values[0].SetBoolean(false);
    values[1].SetNull();
    // Two values from index 2 replace the -2 and add a fourth element; elements 0 and 1 stay.
    EXPECT_TRUE(view->SetVariableArray(GFxMovieView::SA_Value, "list", 2, values, 2, GFxMovieView::SV_Sticky));
    EXPECT_STREQ(view->GetVariable("list"), "1,16777217,false,null");
    EXPECT_FALSE(view->SetVariableArray(GFxMovieView::SA_Int, "list", GFxMovieView::kMaxArrayElements, numbers, 1,
                                        GFxMovieView::SV_Sticky));
    EXPECT_FALSE(view->SetVariableArray(GFxMovieView::SA_Int, "none", 0, numbers, 1, GFxMovieView::SV_Normal));
    view->Release();
}

TEST_F(MovieScriptTest, CallsAndKeyDownsRunTheMoviesFunctions) {
    GFxMovieView* view = NewMovieView();
    ASSERT_NE(view, nullptr);
    GFxValue result(GFxValue::VT_ConvertString);
    const GFxValue args[1] = {GFxValue(1.0)};
    EXPECT_TRUE(view->Invoke("_root.Show", &result, args, 1));
    EXPECT_STREQ(view->GetVariable("shown"), "yes");
    EXPECT_EQ(result.GetType(), GFxValue::VT_String);
    // A failed call resets the result, so the string left from Show can't pass for its answer.
    EXPECT_FALSE(view->Invoke("_root.Missing", &result, nullptr, 0));
    EXPECT_TRUE(result.IsUndefined());

    // The key-up has to come before the key-down: once that has set `left`, the null check below
    // could not hold.
    EXPECT_EQ(view->HandleEvent(GFxKeyEvent(GFxEvent::KeyUp, 37)), GFxMovieView::HE_NotHandled);
    EXPECT_EQ(view->GetVariable("left"), nullptr);
    EXPECT_EQ(view->HandleEvent(GFxMouseEvent(GFxEvent::MouseDown, 0, 320.0f, 240.0f)), GFxMovieView::HE_NotHandled);
    EXPECT_EQ(view->HandleEvent(GFxKeyEvent(GFxEvent::KeyDown, 37)), GFxMovieView::HE_Handled);
    EXPECT_STREQ(view->GetVariable("left"), "pressed");
    view->Release();
}

} // namespace

namespace {

/// Calls the movie back from its own fscommand, or lets the last reference go.
class ReenteringHandler : public GFxFSCommandHandler {
public:
    void Callback(GFxMovieView* view, const char*, const char*) override {
        ++calls;
        if (letGo) {
            // Cleared before the release, so that one callback drops one reference. After it
            // `view` may no longer exist, hence the return.
            letGo = false;
            view->Release();
            return;
        }
        // Quit raises the fscommand again, so this recurses until the view's depth limit stops it;
        // the call past the limit doesn't reach the handler.
        view->Invoke("_root.Quit");
    }
    int calls = 0;
    bool letGo = false;
};

TEST_F(MovieScriptTest, HandlersMayCallBackBoundedAndLetTheViewGoWhileItRuns) {
    GFxMovieView* view = NewMovieView();
    ASSERT_NE(view, nullptr);
    auto* handler = new ReenteringHandler();
    view->SetFSCommandHandler(handler);
    EXPECT_TRUE(view->Invoke("_root.Quit"));
    EXPECT_EQ(handler->calls, GFxMovieView::kMaxCallDepth);
    // With letGo set the callback makes no nested call, so the count goes up by exactly one.
    handler->letGo = true;
    EXPECT_TRUE(view->Invoke("_root.Quit"));  // the view's last reference goes inside the call
    EXPECT_EQ(handler->calls, GFxMovieView::kMaxCallDepth + 1);
    handler->Release();
}

} // namespace
