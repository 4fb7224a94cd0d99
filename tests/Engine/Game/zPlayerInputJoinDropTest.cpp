/*
 * Checks how a second person takes a character over from the AI and hands it back. The cases put
 * players on the pad manager's human and AI slots, press a controller's join button, run a check,
 * and then look at the slot owners, the second player's port and the trace lines.
 * PlayerJoinDropCheck is the per-player step that joins or opens the drop box; CheckForJoin and
 * CheckForDrop are called directly where a case wants their result. The manager keeps its wait
 * count, box and slots between calls, so a case that loops has to rebuild or undo them each round.
 */
#include "zPlayerPadsTestSupport.h"

#include "Engine/Schema/WmlTypeID.h"
#include "Source/Engine/TRC/MsgBoxManager.h"

#include <utility>
#include <vector>

namespace {

using namespace zPlayerInputNS;
using TRC::TRCMsgBox;

// Both helpers release the button before they return, so a later check sees a press only if the
// case sets one.
class zPlayerInputJoinDropTest : public PlayerPadsTest {
protected:
    /// The old man plays controller 0, the boy is the AI's; controller 3 presses join.
    void JoinWithControllerThree() {
        ConnectTwo();
        controllers[3].joinPressed = true;
        Manager().PlayerJoinDropCheck(&people[1]);
        controllers[3].joinPressed = false;
    }
    /// The second person (controller 3) presses join again: the drop box opens.
    void PressToDrop() {
        // A join leaves a wait of four checks during which a press is ignored; zeroing it lets the
        // very next check open the box.
        Manager().joinDropWait = 0;
        controllers[3].joinPressed = true;
        Manager().PlayerJoinDropCheck(&people[1]);
        controllers[3].joinPressed = false;
    }
};

/// The old man while his dog leads him.
struct LedOldMan : zPlayer {
    zPlayer* GuideDog() const override { return dog; }
    // Null means that no dog leads him.
    zPlayer* dog = nullptr;
};

// A player who turns a join down through his own virtual answer, with no dog involved.
struct Unwilling : zPlayer {
    bool CanJoinDrop() override { return false; }
};

TEST_F(zPlayerInputJoinDropTest, ControllerThreeJoiningTakesTheBoyFromTheAI) {
    TraceInputAndHud();
    // What is printed while the two players connect is captured and thrown away, so the next
    // capture holds the join alone.
    testing::internal::CaptureStdout();
    ConnectTwo();
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    controllers[3].joinPressed = true;
    Manager().PlayerJoinDropCheck(&people[1]);
    // The order counts: the port is set, the join is reported, and the two HUD messages follow.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "input player2Port=3\ninput 1 join port=3\n"
                                                      "hud \"Set Player\" 1 1\nhud \"Player 2 Join Drop\" 1\n");
    EXPECT_EQ(globals.player2Port, 3);
    EXPECT_EQ(people[1].playerInput, &controllers[3]);
    EXPECT_FALSE(people[1].IsAI());
    EXPECT_EQ(Manager().humanPads[1].owner, &people[1]);
    EXPECT_EQ(Manager().aiPads[1].owner, nullptr);
    // The join exchanges the pads of slots 1 and 3: controller 3 moves to slot 1 with its game
    // port, and controller 1 goes to slot 3. A lookup by game port 3 must still find controller 3,
    // so slot number and game port are not interchangeable.
    EXPECT_EQ(Manager().humanPads[1].gamePort, 3u);
    EXPECT_EQ(Manager().humanPads[3].pad, &controllers[1]);
    EXPECT_EQ(GetPadAtGamePort(3), &controllers[3]);
    EXPECT_EQ(Manager().GetNumActualHumanPlayers(), 2);
    // Four checks only count the wait down, even with the button still down.
    for (int i = 0; i < 4; ++i) {
        // The wait reads 4, 3, 2 and 1 before these checks, and the last one brings it to 0
        // without opening the box.
        EXPECT_EQ(Manager().joinDropWait, static_cast<uint32_t>(4 - i));
        Manager().PlayerJoinDropCheck(&people[1]);
        EXPECT_EQ(Manager().joinDropBoxInUse, -1);
    }
    // With the wait at 0 the fifth check acts on the button. The field then holds 1 for this
    // player, where -1 means that no box is open.
    Manager().PlayerJoinDropCheck(&people[1]);
    EXPECT_EQ(Manager().joinDropBoxInUse, 1);
}

TEST_F(zPlayerInputJoinDropTest, JoinsAreRefusedWhileTheFirstPlayerCannotShareOrTheJoinerMayNot) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing and reach the
        // fixture through the argument.
        void (*arrange)(zPlayerInputJoinDropTest&);
        bool joins;
    };
    const Case cases[] = {
        {"the first player's controls are off", [](zPlayerInputJoinDropTest& t) { t.people[0].controlOff = CONTROL_OWNER_EVENT; }, false},
        {"the first player's controls are off but the AI drives him",
         [](zPlayerInputJoinDropTest& t) {
             // Controls that are off refuse a join only while a person drives the first player;
             // with his input set to the AI's, the same flag no longer matters.
             t.people[0].controlOff = CONTROL_OWNER_EVENT;
             t.people[0].playerInput = &t.ais[0];
         },
         true},
        {"the first player is under an AI command", [](zPlayerInputJoinDropTest& t) { Manager().ClaimAIPad(&t.people[0]); }, false},
        {"the pressing controller is not held", [](zPlayerInputJoinDropTest& t) { t.controllers[3].held = false; }, false},
        {"nobody presses", [](zPlayerInputJoinDropTest& t) { t.controllers[3].joinPressed = false; }, false},
        {"the first player's own controller presses", [](zPlayerInputJoinDropTest& t) {
             t.controllers[3].joinPressed = false;
             t.controllers[0].joinPressed = true;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp and will run TearDown at the end, so each round
        // tears down first and leaves exactly one fixture set up.
        TearDown();
        SetUp();
        // A controlOff value left from an earlier round would refuse the joins of the later ones.
        for (zPlayer& p : people) p.controlOff = 0;
        ConnectTwo();
        // The press comes before arrange, so that a case can take it back.
        controllers[3].joinPressed = true;
        c.arrange(*this);
        const zPlayerInput* joined = Manager().CheckForJoin(&people[1], false);
        EXPECT_EQ(joined != nullptr, c.joins);
        EXPECT_EQ(globals.player2Port, c.joins ? 3 : -1);
        EXPECT_EQ(people[1].IsAI(), !c.joins);
    }
}

TEST_F(zPlayerInputJoinDropTest, TheOldManCannotBeJoinedWhileHisDogLeadsHimNorAnUnwillingPlayer) {
    LedOldMan oldMan;
    Unwilling unwilling;
    zPlayer dog;
    // Slot 0 gets a name other than PLAYER_OSRIC, which leaves that name to the player under test.
    List(people[0], 0, PLAYER_JORY);
    people[0].GetPadConnected();
    struct Case {
        zPlayer* player;
        ePlayerName name;
        zPlayer* dog;
        bool joins;
    };
    // The dog blocks a join only under the name PLAYER_OSRIC: the same object with the same dog is
    // joined as PLAYER_QUIB.
    for (const Case& c : {Case{&oldMan, PLAYER_OSRIC, &dog, false}, Case{&oldMan, PLAYER_OSRIC, nullptr, true},
                          Case{&oldMan, PLAYER_QUIB, &dog, true}, Case{&unwilling, PLAYER_BOSK, nullptr, false}}) {
        SCOPED_TRACE(testing::Message() << "name " << c.name << " dog " << (c.dog != nullptr));
        oldMan.dog = c.dog;
        List(*c.player, 1, c.name);
        // Slot 1 is put by hand into its state before a join: the AI pad has the player, the human
        // pad has no owner.
        Manager().aiPads[1].owner = c.player;
        Manager().humanPads[1].owner = nullptr;
        c.player->playerInput = &ais[1];
        controllers[3].joinPressed = true;
        const bool joined = Manager().CheckForJoin(c.player, false) != nullptr;
        EXPECT_EQ(joined, c.joins);
        if (!joined) continue;
        // Undo the join for the next case.
        Manager().humanPads[1].owner = nullptr;
        // A second exchange of slots 1 and 3 cancels the one made by the join, so controller 3
        // starts the next case from slot 3 again. Pad, game port and original port have to move
        // together.
        std::swap(Manager().humanPads[1].pad, Manager().humanPads[3].pad);
        std::swap(Manager().humanPads[1].gamePort, Manager().humanPads[3].gamePort);
        std::swap(Manager().humanPads[1].originalPort, Manager().humanPads[3].originalPort);
    }
}

TEST_F(zPlayerInputJoinDropTest, InTheAirshipAJoinForSlotOneTakesSlotTwoWhileTheBoyIsFree) {
    struct Boy : zPlayer {
        bool IsSwitchLock() override { return locked; }
        bool locked = false;
    } boy;
    // The airship's party, each taking its pad, and controller 3 asking to join.
    const auto board = [&] {
        scene.sceneID = zSceneIdOf("DG01");
        List(people[0], 0, PLAYER_OSRIC);
        List(people[1], 1, PLAYER_BOSK);
        List(boy, 2, PLAYER_JORY);
        people[0].GetPadConnected();
        people[1].GetPadConnected();
        boy.GetPadConnected();
        controllers[3].joinPressed = true;
    };
    board();
    // The call names people[1], yet the boy in slot 2 gets the human pad and people[1] stays with
    // the AI. The result tells which controller joined, not which player it got.
    EXPECT_EQ(Manager().CheckForJoin(&people[1], false), &controllers[3]);
    EXPECT_EQ(Manager().humanPads[2].owner, &boy);
    EXPECT_EQ(Manager().aiPads[1].owner, &people[1]);
    EXPECT_EQ(globals.player2Port, 3);

    // A switch-locked boy leaves slot 1 to the join.
    TearDown();
    SetUp();
    // The boy is a local that the fixture does not rebuild, so his lock is set here, before the
    // party boards again.
    boy.locked = true;
    board();
    EXPECT_EQ(Manager().CheckForJoin(&people[1], false), &controllers[3]);
    EXPECT_EQ(Manager().humanPads[1].owner, &people[1]);
}

TEST_F(zPlayerInputJoinDropTest, TheDropBoxAsksOnlyTheSecondPersonsControllerAndDefaultsToNo) {
    JoinWithControllerThree();
    TraceInputAndHud();
    testing::internal::CaptureStdout();
    PressToDrop();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "input 1 dropbox open\n");
    const TRCMsgBox& box = Manager().joinDropMsgBox;
    EXPECT_EQ(Manager().joinDropBoxInUse, 1);
    EXPECT_STREQ(box.message, "=GLOBAL_DROP_CONFIRMATION");
    EXPECT_STREQ(box.yesText, "=MNUS_NAVHELP_YES");
    EXPECT_STREQ(box.noText, "=MNUS_NAVHELP_NO");
    EXPECT_EQ(box.image, TRCMsgBox::Image_Join);
    EXPECT_EQ(box.promptType, TRCMsgBox::Button_Yes_No);
    EXPECT_EQ(box.msgType, TRCMsgBox::MsgType_LowPriority);
    // P4 counts from one and follows the game port, not slot 1, where the controller now sits.
    EXPECT_EQ(box.inputType, TRCMsgBox::InputTypeP4); // game port 3 only
    EXPECT_TRUE(box.defaultNo);
    EXPECT_TRUE(TRC::MsgBoxManager::Instance().Contains(&box));
    // Unanswered, the box stays open and the player stays in.
    Manager().PlayerJoinDropCheck(&people[1]);
    EXPECT_EQ(Manager().joinDropBoxInUse, 1);
    EXPECT_FALSE(people[1].IsAI());
    // This box was never answered, so the case takes it out of the shared box manager itself.
    TRC::MsgBoxManager::Instance().Remove(&Manager().joinDropMsgBox);
}

TEST_F(zPlayerInputJoinDropTest, AnsweringTheDropBoxNoKeepsThePersonYesGivesTheCharacterBackToTheAI) {
    struct Case {
        TRCMsgBox::ResponseType answer;
        const char* lines;
        bool dropped;
    };
    const Case cases[] = {
        {TRCMsgBox::Response_No, "input 1 dropbox no\n", false},
        {TRCMsgBox::Response_Yes,
         "input 1 dropbox yes\nhud \"Player 2 Join Drop\" 0\ninput 1 drop\ninput player2Port=-1\nhud \"Set Player\" 1 -1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        TearDown();
        SetUp();
        TraceInputAndHud();
        testing::internal::CaptureStdout();
        JoinWithControllerThree();
        PressToDrop();
        // The join and box lines are dropped here, which leaves only the lines of the answer to
        // compare.
        testing::internal::GetCapturedStdout();
        Manager().joinDropMsgBox.Close(c.answer);
        TRC::MsgBoxManager::Instance().Remove(&Manager().joinDropMsgBox);
        testing::internal::CaptureStdout();
        // The answer takes effect in this check, not when the box closes: it prints the lines and,
        // on a yes, returns the character.
        Manager().PlayerJoinDropCheck(&people[1]);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.lines);
        EXPECT_EQ(Manager().joinDropBoxInUse, -1);
        EXPECT_EQ(people[1].IsAI(), c.dropped);
        EXPECT_EQ(globals.player2Port, c.dropped ? -1 : 3);
        // A drop starts the same wait of four checks as a join, while a no leaves the count at the
        // 0 that PressToDrop set.
        EXPECT_EQ(Manager().joinDropWait, c.dropped ? 4u : 0u);
        if (c.dropped) {
            EXPECT_EQ(people[1].playerInput, &ais[1]);
            EXPECT_EQ(Manager().aiPads[1].owner, &people[1]);
            EXPECT_EQ(Manager().humanPads[1].owner, nullptr);
        }
    }
}

TEST_F(zPlayerInputJoinDropTest, TheFirstPlayerNeverGetsTheDropBox) {
    JoinWithControllerThree();
    // Zeroing the wait makes sure that the box is not held back by the count left from the join.
    Manager().joinDropWait = 0;
    controllers[0].joinPressed = true;
    Manager().PlayerJoinDropCheck(&people[0]);
    EXPECT_EQ(Manager().joinDropBoxInUse, -1);
    EXPECT_FALSE(TRC::MsgBoxManager::Instance().Contains(&Manager().joinDropMsgBox));
    EXPECT_FALSE(people[0].IsAI());
}

TEST_F(zPlayerInputJoinDropTest, AForcedDropAndAMultiplayerDropNeedNoBox) {
    JoinWithControllerThree();
    // The result is the input that takes over, here the AI's for slot 1.
    EXPECT_EQ(Manager().CheckForDrop(&people[1], true), &ais[1]);
    EXPECT_TRUE(people[1].IsAI());
    EXPECT_EQ(globals.player2Port, -1);
    // The free controller goes back to the first slot without a person.
    EXPECT_EQ(Manager().humanPads[1].pad, &controllers[3]);
    EXPECT_EQ(Manager().MultiplayerDrop(&people[1]), nullptr); // no longer a person's
    // Unlike the drop box, MultiplayerDrop takes the first player too.
    EXPECT_EQ(Manager().MultiplayerDrop(&people[0]), &ais[0]);
    EXPECT_TRUE(people[0].IsAI());
}

// The handler is a free function with no fixture to write to, so events are collected here in
// order of arrival.
std::vector<std::pair<const xBase*, unsigned int>> gTextBoxHeard;
void TextBoxHears(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) { gTextBoxHeard.emplace_back(to, event); }

TEST_F(zPlayerInputJoinDropTest, TheJoinTextsRunOnAJoinAndAreTakenDownOnADrop) {
    xBase script, joinBox, noAchievementBox;
    for (xBase* b : {&script, &joinBox, &noAchievementBox}) {
        b->baseFlags = kBaseEnabled;
        b->eventFunc = TextBoxHears;
    }
    Manager().joinTextBoxScript = &script;
    Manager().joinTextBox = &joinBox;
    Manager().noAchTextBox = &noAchievementBox;
    gTextBoxHeard.clear();
    JoinWithControllerThree();
    using Heard = std::vector<std::pair<const xBase*, unsigned int>>;
    // A join tells only the script; neither text box hears anything.
    EXPECT_EQ(gTextBoxHeard, (Heard{{&script, Zozu::WmlTypeID("Run")}}));
    gTextBoxHeard.clear();
    Manager().CheckForDrop(&people[1], true);
    // The script is reset before the two boxes are turned off, and the comparison holds that
    // order.
    EXPECT_EQ(gTextBoxHeard, (Heard{{&script, Zozu::WmlTypeID("ScriptReset")},
                                    {&joinBox, Zozu::WmlTypeID("Textbox Off")},
                                    {&noAchievementBox, Zozu::WmlTypeID("Textbox Off")}}));
}

} // namespace
