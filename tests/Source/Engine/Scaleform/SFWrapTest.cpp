// Game code's calls into the UI movies: what is queued on the owner's view, what applying it does to
// the movie, broadcasts, pointers and the queue's limit.
#include "Source/Engine/Scaleform/SFWrap.h"

#include "tests/Source/Engine/Scaleform/ScriptMovieFixture.h"

namespace {

using namespace Scaleform;

// Calls the SFWrap functions as game code does and checks two stages: what a call queues on its
// owner's view, then what ApplyPendingEvents does to that view's movie, seen in the trace and in
// the movie's variables. Script calls, variables, arrays and broadcasts wait in the queue until
// they are applied. Pointer moves reach the movie at once, and the clear and refresh flags are set
// straight on the view.
class SFWrapTest : public PlayingViewsTest {};

TEST_F(SFWrapTest, CallsForAnOwnerWithoutAViewOrWithAPausedOneAreDropped) {
    // The stranger never gets a view, so its calls have no queue to go to; the owner has one and
    // is paused below.
    ScriptTestOwner stranger(0x51), owner(0x52);
    ViewNode* view = AddView(owner);
    const float value = 1.5f;
    SFWrap_InvokeASFunc(&stranger, "_root.Show", 1, &value);
    SFWrap_SetASVariable(&stranger, "x", 1);
    SFWrap_Pause(&owner);
    SFWrap_InvokeASFunc(&owner, "_root.Show", 1, &value);
    SFWrap_SetASVariable(&owner, "x", 1);
    const int ints[1] = {4};
    SFWrap_SetASArray(&owner, "x", 1, ints);
    const char* texts[1] = {"a"};
    SFWrap_InvokeASFunc(&owner, "_root.Show", 1, texts);
    EXPECT_EQ(QueueSize(view), 0);
    SFWrap_Unpause(&owner);
    // This is the only event in the queue afterwards: calls made during the pause are lost, not
    // kept for later.
    SFWrap_InvokeASFunc(&owner, "_root.Show", 1, &value);
    ASSERT_EQ(QueueSize(view), 1);
    EXPECT_EQ(Queued(view, 0)->e, eSFEvent_InvokeASFunc);
    EXPECT_STREQ(Queued(view, 0)->str, "_root.Show");
    EXPECT_EQ(Queued(view, 0)->arg[0].GetNumber(), 1.5);
    // A view marked destroyed takes no more calls, but the event it already holds stays queued.
    view->destroyed = true;
    SFWrap_InvokeASFunc(&owner, "_root.Show", 1, texts);
    EXPECT_EQ(QueueSize(view), 1);
}

TEST_F(SFWrapTest, AVariablePassesThroughSinglePrecisionAndAnArrayKeepsItsIntegers) {
    ScriptTestOwner owner(0x60);
    ViewNode* view = AddView(owner);
    // 16777217 is 2^24 + 1, the first whole number that single precision cannot hold, so the
    // variable arrives as 16777216. The array below carries the same number unchanged.
    SFWrap_SetASVariable(&owner, "_root.count", 16777217);
    const int ints[2] = {16777217, -3};
    SFWrap_SetASArray(&owner, "_root.list", 2, ints);
    ASSERT_EQ(QueueSize(view), 2);
    EXPECT_EQ(Queued(view, 0)->e, eSFEvent_SetASVar);
    EXPECT_EQ(Queued(view, 0)->arg[0].GetNumber(), 16777216.0);
    EXPECT_EQ(Queued(view, 1)->e, eSFEvent_SetASArray);
    EXPECT_EQ(Queued(view, 1)->arg[0].GetNumber(), 16777217.0);
    EXPECT_EQ(Queued(view, 1)->arg[1].GetNumber(), -3.0);
    // One array event sets its elements one by one, giving a trace line for each index, and the
    // movie then reads them back as a comma-separated list.
    EXPECT_EQ(TraceOf([&] { view->ApplyPendingEvents(); }),
              "movie var 0x00000060 _root.count 16777216\n"
              "movie var 0x00000060 _root.list[0] 16777217\n"
              "movie var 0x00000060 _root.list[1] -3\n");
    EXPECT_STREQ(view->pMovieUpd->GetVariable("_root.count"), "16777216");
    EXPECT_STREQ(view->pMovieUpd->GetVariable("_root.list"), "16777217,-3");
    EXPECT_EQ(QueueSize(view), 0);
}

TEST_F(SFWrapTest, StringCallsKeepPointersAndNullsAndANoArgumentCallHasNoArray) {
    ScriptTestOwner owner(0x61);
    ViewNode* view = AddView(owner);
    const char* texts[2] = {"first", nullptr};
    SFWrap_InvokeASFunc(&owner, "_root.Show", 2, texts);
    SFWrap_InvokeASFunc(&owner, "_root.Show", 0, nullptr);
    ASSERT_EQ(QueueSize(view), 2);
    EXPECT_EQ(Queued(view, 0)->arg[0].GetType(), GFxValue::VT_String);
    // This compares addresses, not text: the queue holds the caller's own pointer. A string
    // argument must therefore stay alive and unchanged until the events are applied.
    EXPECT_EQ(Queued(view, 0)->arg[0].GetString(), texts[0]);
    EXPECT_EQ(Queued(view, 0)->arg[1].GetType(), GFxValue::VT_Null);
    EXPECT_EQ(Queued(view, 1)->arg, nullptr);
    EXPECT_EQ(Queued(view, 1)->numArgs, 0u);
    EXPECT_EQ(TraceOf([&] { view->ApplyPendingEvents(); }),
              "movie call 0x00000061 _root.Show \"first\",null\n"
              "movie call 0x00000061 _root.Show\n");
    EXPECT_STREQ(view->pMovieUpd->GetVariable("shown"), "yes");

    // The function name, unlike the arguments, is copied into the event and cut to fit: of these
    // 60 characters the first 51 remain.
    const std::string longName(60, 'n');
    SFWrap_InvokeASFunc(&owner, longName.c_str(), 0, nullptr);
    ASSERT_EQ(QueueSize(view), 1);
    EXPECT_EQ(std::string(Queued(view, 0)->str), longName.substr(0, 51));
}

TEST_F(SFWrapTest, BroadcastsReachEveryViewPausedOnesTooAndApplyByType) {
    ScriptTestOwner a(1), b(2), c(3);
    ViewNode* first = AddView(a);
    ViewNode* second = AddView(b);
    ViewNode* third = AddView(c);
    // A pause stops calls addressed to the owner, but not broadcasts, so this view must also end
    // up with three events.
    SFWrap_Pause(&b);
    SFWrap_BroadcastEvent(eSFEvent_MovieFinished);
    SFWrap_BroadcastEvent(eSFEvent_CheckSaveFailed);
    SFWrap_BroadcastEvent(eSFEvent_Nunchuk_Connected, 2.0f);
    for (ViewNode* view : {first, second, third}) ASSERT_EQ(QueueSize(view), 3);
    EXPECT_EQ(Queued(third, 2)->arg[0].GetNumber(), 2.0);
    EXPECT_EQ(SFWrap_LastBroadcastEvent(), eSFEvent_Nunchuk_Connected);
    // Three events are applied but only two calls appear: the Nunchuk event makes none in this
    // movie. The failed save check becomes a call with the argument false.
    EXPECT_EQ(TraceOf([&] { first->ApplyPendingEvents(); }),
              "movie call 0x00000001 _root.driver.movieFinished\n"
              "movie call 0x00000001 _root.driver.setSavedDataDetected false\n");
    EXPECT_STREQ(first->pMovieUpd->GetVariable("finished"), "yes");
    EXPECT_STREQ(first->pMovieUpd->GetVariable("saved"), "called");
}

TEST_F(SFWrapTest, DriverEventsCallOnlyPathsTheMovieHas) {
    ScriptTestOwner owner(0x70);
    ViewNode* view = AddView(owner);
    SFWrap_BroadcastEvent(eSFEvent_TextboxOn);
    SFWrap_BroadcastEvent(eSFEvent_TextboxSetType, 4.0f);
    SFWrap_BroadcastEvent(eSFEvent_TextboxSetCounter, 5.0f);
    // Four events are now queued, and this bare number stands for a type that leaves no trace. Of
    // the other three only the textbox type gets through, as the number 4; the counter's variable
    // is still absent afterwards, so applying an event does not create a missing path.
    SFWrap_BroadcastEvent(static_cast<eSFEventType>(38));
    EXPECT_EQ(TraceOf([&] { view->ApplyPendingEvents(); }), "movie var 0x00000070 _root.driver.talkboxType 4\n");
    EXPECT_STREQ(view->pMovieUpd->GetVariable("_root.driver.talkboxType"), "4");
    EXPECT_EQ(view->pMovieUpd->GetVariable("_root.driver.currentCounterNum"), nullptr);
}

TEST_F(SFWrapTest, PointersMapOntoTheStageAndAnUnchangedPositionSendsNothing) {
    ScriptTestOwner owner(0x80);
    ViewNode* view = AddView(owner);
    // Pointers start at -10, well outside the -1 to 1 range used below, so even a first position
    // of (0, 0) counts as a change and is sent.
    EXPECT_EQ(view->mouseX[0], -10.0f);
    EXPECT_EQ(view->mouseY[3], -10.0f);
    // Positions run from -1 to 1 with y pointing up, and the stage is 640 by 480 with y pointing
    // down: x becomes (x + 1) * 320 and y becomes (1 - y) * 240. So (0, 0) gives 320 240 and (1,
    // 1) gives 640 0. The repeated position and pointer index 4 send nothing.
    EXPECT_EQ(TraceOf([&] {
                  SFWrap_SetMouseState(&owner, 0, 0.0f, 0.0f);
                  SFWrap_SetMouseState(&owner, 0, 0.0f, 0.0f);
                  SFWrap_SetMouseState(&owner, 1, 1.0f, 1.0f);
                  SFWrap_SetMouseState(&owner, 2, -1.0f, -1.0f);
                  SFWrap_SetMouseState(&owner, 4, 0.5f, 0.5f);
              }),
              "movie mouse 0x00000080 move 320 240\n"
              "movie mouse 0x00000080 move 640 0\n"
              "movie mouse 0x00000080 move 0 480\n");
    // The view remembers the position as it was passed in, not the stage point 320 240, and a
    // later call is compared with that.
    EXPECT_EQ(view->mouseX[0], 0.0f);
    EXPECT_EQ(view->mouseY[0], 0.0f);
}

TEST_F(SFWrapTest, TheHundredAndTwentyNinthEventIsDroppedAndReportedOnce) {
    ScriptTestOwner owner(0x90);
    ViewNode* view = AddView(owner);
    ClearCaptured();
    // The first 128 calls fill the queue, the 129th is dropped with a report, and the 130th is
    // dropped in silence.
    for (int i = 0; i < 130; ++i) SFWrap_InvokeASFunc(&owner, "_root.Show", 0, nullptr);
    EXPECT_EQ(QueueSize(view), 128);
    const std::string report = Captured();
    EXPECT_NE(report.find("event queue of the movie view of 0x00000090 is full (128)"), std::string::npos) << report;
    // The second search starts just past the first match, so a repeated report would be found
    // here.
    EXPECT_EQ(report.find("full", report.find("full") + 1), std::string::npos) << report;
    view->ApplyPendingEvents();
    EXPECT_EQ(QueueSize(view), 0);
}

/// Lets the view's movie go when the movie sends a command, as a stop from the owner's handler does.
class TakeMovieAway : public GFxFSCommandHandler {
public:
    explicit TakeMovieAway(ViewNode& view) : view_(view) {}
    void Callback(GFxMovieView*, const char*, const char*) override {
        // This runs inside the movie's own call, while ApplyPendingEvents is still working through
        // the queue. The pointer is cleared along with the release so that the view does not keep
        // the address of a movie it no longer holds.
        view_.pMovieUpd->Release();
        view_.pMovieUpd = nullptr;
    }

private:
    ViewNode& view_;
};

TEST_F(SFWrapTest, ApplyingStopsOnceACallHasTakenTheMovieAway) {
    ScriptTestOwner owner(0xA0);
    ViewNode* view = AddView(owner);
    auto* handler = new TakeMovieAway(*view);
    view->pMovieUpd->SetFSCommandHandler(handler);
    // The movie keeps its own reference to the handler, so the test gives up the one it got from
    // new.
    handler->Release();
    SFWrap_InvokeASFunc(&owner, "_root.Quit", 0, nullptr);
    // Queued behind the call that removes the movie, this one must neither run nor stay behind:
    // the trace ends at Quit and the queue is empty.
    SFWrap_InvokeASFunc(&owner, "_root.Show", 0, nullptr);
    EXPECT_EQ(TraceOf([&] { view->ApplyPendingEvents(); }), "movie call 0x000000A0 _root.Quit\n");
    EXPECT_EQ(view->pMovieUpd, nullptr);
    EXPECT_EQ(QueueSize(view), 0);
}

TEST_F(SFWrapTest, StateFlagsAndViewportRefreshesReachTheViews) {
    ScriptTestOwner owner(0xB0), other(0xB1);
    ViewNode* view = AddView(owner);
    ViewNode* second = AddView(other, false);
    SFWrap_Clear(&owner);
    EXPECT_TRUE(view->cleared);
    SFWrap_Unclear(&owner);
    EXPECT_FALSE(view->cleared);
    // Takes no owner, so both views must be marked, whereas Clear and Unclear above act on the
    // view of the owner they are given.
    SFWrap_RefreshViewports();
    EXPECT_TRUE(view->refreshNextFrame);
    EXPECT_TRUE(second->refreshNextFrame);
}

} // namespace
