/*
 * Drives the message box queue frame by frame against a fake game and checks which box is current,
 * its state and response, and the order of the calls the game receives. The fixture registers the
 * fake with the TRC module, empties the singleton queue around each case and plays the box movie
 * through one flag, whose changes a later Update turns into the next state. The queue holds plain
 * pointers to boxes on a case's stack, so they must be dropped before it is used again.
 */
#include "Source/Engine/TRC/MsgBoxManager.h"

#include "Source/Engine/TRC/GameInterface.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

using TRC::MsgBoxManager;
using TRC::TRCMsgBox;

// A game whose box movie runs as the test says; records what the queue asks of it.
class FakeGame : public TRC::GameInterface {
public:
    void ShowMessageBox(TRCMsgBox* box) override { calls.push_back(std::string("show ") + box->message); }
    void HideMessageBox() override { calls.push_back("hide"); }
    // One flag answers both questions, so a box on screen counts as animating here for as long as
    // it is shown.
    bool IsMessageBoxVisible() override { return animating; }
    bool IsMessageBoxAnimating() override { return animating; }
    bool PauseGame(bool) override {
        calls.push_back(canPause ? "pause" : "pause refused");
        return canPause;
    }
    void ResumeGame(bool, bool) override { calls.push_back("resume"); }
    int GetPlayerPort() override { return 0; }
    void ReturnToMainMenu() override {}
    bool IsInMainMenu() override { return false; }
    const char* GetGameName() override { return ""; }
    void ShowAutosavingIndicator() override {}
    void HideAutosavingIndicator() override {}

    bool animating = false;
    bool canPause = true;
    std::vector<std::string> calls;
};

class Box : public TRCMsgBox {
public:
    Box(const char* text, MessageType type) {
        message = text;
        msgType = type;
    }
};

class MsgBoxManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m = MsgBoxManager(); // the boxes an earlier test queued are gone with it
        savedGame = TRC::trcModule->gameInterface;
        TRC::trcModule->RegisterGameInterface(&game);
    }
    void TearDown() override {
        // The boxes and the game live on the case's stack: the queue and the module forget them.
        m = MsgBoxManager();
        TRC::trcModule->RegisterGameInterface(savedGame);
        EngineTest::TearDown();
    }
    // One frame: the movie starts when shown and stops when hidden, one frame later.
    void Frame() {
        // Update runs before the flag changes, so it sees the movie as the last frame left it. A
        // new box is therefore Opening after one Frame and Visible after two, and a Closing box
        // needs one more Frame to become Hidden.
        m.Update();
        if (m.curMsgBox && m.curMsgBox->state == TRCMsgBox::State_Opening) game.animating = true;
        if (m.curMsgBox && m.curMsgBox->state == TRCMsgBox::State_Closing) game.animating = false;
    }
    // This refers to the singleton, so assigning to m overwrites the shared queue itself; that is
    // how SetUp and TearDown empty it.
    MsgBoxManager& m = MsgBoxManager::Instance();
    FakeGame game;
    TRC::GameInterface* savedGame = nullptr;
};

TEST_F(MsgBoxManagerTest, TheQueueIsOrderedByTypeThenArrival) {
    Box low("low", TRCMsgBox::MsgType_LowPriority), nunchuk("nunchuk", TRCMsgBox::MsgType_Nunchuk),
        first("first", TRCMsgBox::MsgType_Controller), second("second", TRCMsgBox::MsgType_Controller),
        high("high", TRCMsgBox::MsgType_HighPriority);
    for (TRCMsgBox* b : std::initializer_list<TRCMsgBox*>{&low, &first, &nunchuk, &second, &high}) m.Add(b);
    const TRCMsgBox* expected[] = {&high, &first, &second, &nunchuk, &low};
    ASSERT_EQ(m.queueSize, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.msgBoxQueue[i], expected[i]) << i;
    m.Remove(&first);
    // Removing a box that has already left must change nothing: the size drops once, from 5 to 4,
    // the later boxes move up and the freed last slot becomes null.
    m.Remove(&first);
    EXPECT_EQ(m.queueSize, 4);
    EXPECT_EQ(m.msgBoxQueue[1], &second);
    EXPECT_EQ(m.msgBoxQueue[4], nullptr);
}

TEST_F(MsgBoxManagerTest, AFullQueueRefusesTheBoxInsteadOfOverrunning) {
    // Box has no default constructor, so the list must name all kQueueSize + 1 boxes, here 17. The
    // last one has high priority and would take slot 0 if accepted; boxes[0] still being there
    // shows that a full queue refuses a box whatever its type.
    Box boxes[MsgBoxManager::kQueueSize + 1] = {
        {"", TRCMsgBox::MsgType_LowPriority}, {"", TRCMsgBox::MsgType_LowPriority}, {"", TRCMsgBox::MsgType_LowPriority},
        {"", TRCMsgBox::MsgType_LowPriority}, {"", TRCMsgBox::MsgType_LowPriority}, {"", TRCMsgBox::MsgType_LowPriority},
        {"", TRCMsgBox::MsgType_LowPriority}, {"", TRCMsgBox::MsgType_LowPriority}, {"", TRCMsgBox::MsgType_LowPriority},
        {"", TRCMsgBox::MsgType_LowPriority}, {"", TRCMsgBox::MsgType_LowPriority}, {"", TRCMsgBox::MsgType_LowPriority},
        {"", TRCMsgBox::MsgType_LowPriority}, {"", TRCMsgBox::MsgType_LowPriority}, {"", TRCMsgBox::MsgType_LowPriority},
        {"", TRCMsgBox::MsgType_LowPriority}, {"", TRCMsgBox::MsgType_HighPriority}};
    for (Box& b : boxes) m.Add(&b);
    EXPECT_EQ(m.queueSize, MsgBoxManager::kQueueSize);
    EXPECT_EQ(m.msgBoxQueue[0], &boxes[0]);
    EXPECT_NE(Captured().find("queue of 16 boxes is full"), std::string::npos);
}

TEST_F(MsgBoxManagerTest, AHigherPriorityBoxPreemptsAVisibleOneWhichReturnsAfterwards) {
    Box nunchuk("nunchuk", TRCMsgBox::MsgType_Nunchuk), controller("controller", TRCMsgBox::MsgType_Controller);
    m.Add(&nunchuk);
    Frame();
    EXPECT_EQ(nunchuk.state, TRCMsgBox::State_Opening);
    Frame();
    EXPECT_EQ(nunchuk.state, TRCMsgBox::State_Visible);
    // Controller outranks Nunchuk, so the next Update starts to close the visible box. That box is
    // not lost: it stays due and is shown again later.
    m.Add(&controller);
    Frame();
    EXPECT_EQ(nunchuk.state, TRCMsgBox::State_Closing);
    EXPECT_EQ(nunchuk.responseType, TRCMsgBox::Response_Preempted);
    Frame(); // the closing ends: resumed, and the controller box is shown
    EXPECT_EQ(nunchuk.state, TRCMsgBox::State_Hidden);
    EXPECT_EQ(m.curMsgBox, &controller);
    Frame();
    EXPECT_EQ(controller.state, TRCMsgBox::State_Visible);
    m.Response(TRCMsgBox::Response_OK);
    EXPECT_EQ(controller.responseType, TRCMsgBox::Response_OK);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(m.curMsgBox, &nunchuk);
    EXPECT_EQ(nunchuk.state, TRCMsgBox::State_Visible);
    // Being shown again does not clear the response, so Preempted is still there from the first
    // showing.
    EXPECT_EQ(nunchuk.responseType, TRCMsgBox::Response_Preempted);
    // Each showing has its own pause and resume: even when one box directly follows another, the
    // game is resumed and paused again in between.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"pause", "show nunchuk", "hide", "resume", "pause", "show controller", "hide",
                                                    "resume", "pause", "show nunchuk"}));
}

TEST_F(MsgBoxManagerTest, TwoBoxesOfOneTypeShowInArrivalOrder) {
    Box a("a", TRCMsgBox::MsgType_Controller), b("b", TRCMsgBox::MsgType_Controller);
    m.Add(&a);
    m.Add(&b);
    Frame();
    Frame();
    m.Response(TRCMsgBox::Response_OK);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(game.calls, (std::vector<std::string>{"pause", "show a", "hide", "resume", "pause", "show b"}));
}

TEST_F(MsgBoxManagerTest, ARemovedBoxClosesWithNoneWhenOpeningAndPreemptedWhenVisible) {
    Box opening("opening", TRCMsgBox::MsgType_Controller);
    m.Add(&opening);
    // Calling Update instead of Frame keeps the movie flag false, so the box is removed while
    // still Opening. The manager goes on using it until it has closed, so a removed box must stay
    // alive for those frames.
    m.Update(); // shown; the movie has not started
    m.Remove(&opening);
    game.animating = true;
    m.Update();
    EXPECT_EQ(opening.state, TRCMsgBox::State_Closing);
    EXPECT_EQ(opening.responseType, TRCMsgBox::Response_None);
    game.animating = false;
    m.Update();
    EXPECT_EQ(m.curMsgBox, nullptr);

    Box visible("visible", TRCMsgBox::MsgType_Controller);
    m.Add(&visible);
    Frame();
    Frame();
    ASSERT_EQ(visible.state, TRCMsgBox::State_Visible);
    m.Remove(&visible);
    Frame();
    EXPECT_EQ(visible.responseType, TRCMsgBox::Response_Preempted);
    Frame();
    EXPECT_EQ(visible.state, TRCMsgBox::State_Hidden);
    EXPECT_EQ(game.calls.back(), "resume");
}

TEST_F(MsgBoxManagerTest, ABoxWaitsWhileTheGameCannotPauseAndAResponseWithoutABoxDoesNothing) {
    m.Response(TRCMsgBox::Response_Yes);
    Box a("a", TRCMsgBox::MsgType_Controller);
    m.Add(&a);
    game.canPause = false;
    Frame();
    Frame();
    EXPECT_EQ(m.curMsgBox, nullptr);
    game.canPause = true;
    // The Update that obtains the pause also shows the box. Until then the box stays queued,
    // curMsgBox stays null and each Frame asks the game again.
    Frame();
    EXPECT_EQ(m.curMsgBox, &a);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"pause refused", "pause refused", "pause", "show a"}));
}

TEST_F(MsgBoxManagerTest, ANullMessageShowsAsEmpty) {
    Box a(nullptr, TRCMsgBox::MsgType_Controller);
    m.Add(&a);
    // The null has to be replaced before ShowMessageBox is called, because the fake appends
    // message to a std::string and a null pointer there is undefined behaviour.
    Frame();
    ASSERT_NE(a.message, nullptr);
    EXPECT_STREQ(a.message, "");
}

} // namespace
