/*
 * Exercises the bookkeeping of controller ports: four slots in gTrcPad, each with a port id, a
 * state and a pad state, plus a map between ports and players. Inserting and removing ports moves
 * the slots through their states, xTRCUpdate carries a returning port on to active, and some
 * changes broadcast an event or set the message on screen. Since all of this is global, the
 * fixture clears it before and after each case. Who reads a port comes from the pad manager, so
 * cases about removal set up players first.
 */
#include "Engine/Core/x/xTRC.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIMgr.h"
#include "TestSupport.h"

#include <algorithm>
#include <iterator>

namespace {

class xTRCTest : public EngineTest {
protected:
    // Each case starts with the ports as the program has them (no slot held, no player mapped, no
    // message, no broadcast), and gives the pad manager back the slots it points at its inputs.
    using Slots = zPlayerInputPadMgr::PadData[zPlayerInputPadMgr::kPlayers];
    static Slots& Pads() { return zPlayerInputNS::GetPadManager()->humanPads; }
    void SetUp() override {
        EngineTest::SetUp();
        ForgetPorts();
        xTRCInitMessages();
        xTRCClearPadMsg();
        // Leaves 0 as the last broadcast, so LastEvent can report 0 for a case that has sent
        // nothing.
        zEntEventAllOfType(0, 0);
        // Player() points the manager's slots at members of this fixture. They have to be put back
        // before the fixture dies, or the manager would keep dangling pointers.
        std::copy(std::begin(Pads()), std::end(Pads()), savedPads);
        savedMode = gGameMode;
    }
    // The ports have no reset of their own: the program starts and ends with none held, and so do the
    // cases, in the mode they found.
    void TearDown() override {
        ForgetPorts();
        gGameMode = savedMode;
        std::copy(std::begin(savedPads), std::end(savedPads), std::begin(Pads()));
        EngineTest::TearDown();
    }
    static void ForgetPorts() {
        for (_tagTRCPadInfo& s : gTrcPad) s = _tagTRCPadInfo{};
        // -1 stands for no player mapped; 0 would be a real index.
        std::fill(std::begin(gTrcPortPlayerMap), std::end(gTrcPortPlayerMap), -1);
        gTrcControlsDisabled = false;
    }
    // Player `index` reads `port`; an AI player when `ai`.
    void Player(unsigned index, int port, bool ai) {
        zPlayerInputPadMgr* m = zPlayerInputNS::GetPadManager();
        m->humanPads[index].gamePort = static_cast<uint32_t>(port);
        m->humanPads[index].pad = &inputs[index];
        // A slot without an owner is what marks an AI player, while its pad is set in either case.
        m->humanPads[index].owner = ai ? nullptr : &people[index];
    }
    // Gives the latest broadcast, or 0 when there was none since SetUp, and checks that a real one
    // carries the object type of these events.
    static unsigned LastEvent() {
        unsigned event = 0, type = 0;
        int word = 0;
        zEntEventLastOfType(event, type, word);
        EXPECT_TRUE(event == 0 || type == kTRCEventObjectType);
        return event;
    }
    zPlayerInputAI inputs[4];
    zPlayer people[4];
    Slots savedPads;
    eGameMode savedMode = eGameMode_Boot;
};

TEST_F(xTRCTest, APortPluggedBackDuringGameplayComesBackOverTwoFrames) {
    Player(0, 1, false);
    // Ports fill slots in order of insertion, so port 2 takes slot 0 and port 1 takes slot 1.
    xTRCPadInsert(2);
    xTRCPadInsert(1);
    EXPECT_EQ(gTrcPad[0].id, 2);
    EXPECT_EQ(gTrcPad[1].state, TRC_PadActive);
    EXPECT_EQ(gTrcPad[1].padstate, TRC_PadStatePresent);
    EXPECT_EQ(LastEvent(), 0u); // an insertion of a new port sends nothing
    xTRCPadRemove(1);
    EXPECT_EQ(LastEvent(), xStrHash("Pad2Unplugged")); // the slot's index, before the swap
    // Losing a port during gameplay moves it to the front, so port 1 now sits in slot 0 and port 2
    // has given way.
    EXPECT_EQ(gTrcPad[0].id, 1);
    EXPECT_EQ(gTrcPad[0].state, TRC_PadMissing);
    EXPECT_EQ(gTrcPad[0].padstate, TRC_PadStateMissingDuringGameplay);
    xTRCPadInsert(1);
    EXPECT_EQ(xTRCPadGetStateIdx(0), TRC_PadPreInserted);
    // Set so that the clearing at the end can be seen; the input and pause flags below are set
    // against their expected values for the same reason.
    message_text = "x";
    // One pass over the four slots stands for a frame. The first takes the port from pre-inserted
    // to inserted, the second from inserted to active.
    for (int s = 0; s < 4; ++s) xTRCUpdate(s);
    EXPECT_TRUE(xTRCPadIsPort(1, TRC_PadInserted));
    zUI::bAllowInput = false;
    UIMgr::alreadyPaused = true;
    for (int s = 0; s < 4; ++s) xTRCUpdate(s);
    EXPECT_TRUE(xTRCPadIsPort(1, TRC_PadActive));
    EXPECT_EQ(xTRCPadGetPadStatePort(1), TRC_PadStatePresent);
    EXPECT_TRUE(zUI::bAllowInput);
    EXPECT_FALSE(UIMgr::alreadyPaused);
    EXPECT_EQ(message_text, nullptr);
    EXPECT_FALSE(xTRCPadIsControlsDisabled());
}

TEST_F(xTRCTest, RemovingAnAIPlayersPortForgetsTheSlotWithoutAnEvent) {
    Player(0, 0, false);
    // Port 3 is read by an AI player alone, so its loss interrupts nobody: the slot goes back to
    // empty instead of missing.
    Player(1, 3, true);
    xTRCPadInsert(3);
    xTRCPadRemove(3);
    EXPECT_EQ(gTrcPad[0].id, -1);
    EXPECT_EQ(gTrcPad[0].state, TRC_Unknown);
    EXPECT_EQ(LastEvent(), 0u);
    // The last matching player decides.
    Player(2, 3, false);
    xTRCPadInsert(3);
    xTRCPadRemove(3);
    EXPECT_TRUE(xTRCPadIsPort(3, TRC_PadMissing));
}

TEST_F(xTRCTest, ReorderPutsGameplayMissingPortsFirstAndThenStops) {
    // Ports 2 and 3 were lost during gameplay and go first. Port 1, lost in a cutscene, gets no
    // such priority and stays behind the active port 0.
    gTrcPad[0] = {0, TRC_PadActive, TRC_PadStatePresent};
    gTrcPad[1] = {1, TRC_PadMissing, TRC_PadStateMissingDuringCutscene};
    gTrcPad[2] = {2, TRC_PadMissing, TRC_PadStateMissingDuringGameplay};
    gTrcPad[3] = {3, TRC_PadMissing, TRC_PadStateMissingDuringGameplay};
    xTRCPadReOrder();
    const int order[] = {2, 3, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(gTrcPad[i].id, order[i]) << i;
    // Without gameplay losses the missing ports come first.
    gTrcPad[0] = {0, TRC_PadActive, TRC_PadStatePresent};
    gTrcPad[1] = {1, TRC_Unknown, TRC_PadStateUnknown};
    gTrcPad[2] = {2, TRC_PadMissing, TRC_PadStateMissingDuringMovie};
    gTrcPad[3] = {3, TRC_PadPreInserted, TRC_PadStateUnknown};
    xTRCPadReOrder();
    const int order2[] = {2, 3, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(gTrcPad[i].id, order2[i]) << i;
}

TEST_F(xTRCTest, QueriesOfUnknownPortsAndAFifthPort) {
    EXPECT_EQ(xTRCPadGetPadStatePort(7), TRC_PadStateUnknown);
    EXPECT_TRUE(xTRCPadIsPort(7, TRC_Unknown));
    EXPECT_FALSE(xTRCPadIsPort(7, TRC_PadActive));
    for (int p = 0; p < 4; ++p) xTRCPadInsert(p);
    gTrcPad[0].padstate = TRC_PadStateMissingDuringMovie;
    // With the four slots taken, a fifth port replaces the one in slot 0. Its id and state are
    // new, but the pad state of the previous holder stays.
    xTRCPadInsert(9);
    EXPECT_EQ(gTrcPad[0].id, 9);
    EXPECT_EQ(gTrcPad[0].state, TRC_PadActive);
    EXPECT_EQ(gTrcPad[0].padstate, TRC_PadStateMissingDuringMovie);
    // The slot argument goes both ways: the search starts at the index passed in, so 1 comes back
    // although slot 0 is active too. A failed search leaves -1 in it.
    int slot = 1;
    EXPECT_TRUE(xTRCPadFindFirst(slot, TRC_PadActive));
    EXPECT_EQ(slot, 1);
    slot = 0;
    EXPECT_FALSE(xTRCPadFindFirst(slot, TRC_PadMissing));
    EXPECT_EQ(slot, -1);
    slot = 0;
    EXPECT_TRUE(xTRCPadFindFirstPadState(slot, TRC_PadStatePresent));
    // Slot 0 is skipped because its pad state was set to missing above.
    EXPECT_EQ(slot, 1);
    // Indices outside the map on either side give -1, the same answer as for no port.
    EXPECT_EQ(xTRCPadGetPortWithPortPlayerMap(4), -1);
    EXPECT_EQ(xTRCPadGetPortWithPortPlayerMap(-1), -1);
}

TEST_F(xTRCTest, CountingTheActivePorts) {
    // A missing port counts as having been active. In the last case the inserted port has the
    // gameplay-loss pad state, and the total is 2.
    const struct {
        _tagTRCState states[4];
        _tagTRCPadState padstates[4];
        int count;
    } cases[] = {
        {{TRC_Unknown, TRC_Unknown, TRC_Unknown, TRC_Unknown}, {}, 0},
        {{TRC_PadActive, TRC_Unknown, TRC_Unknown, TRC_Unknown}, {}, 1},
        {{TRC_PadActive, TRC_PadActive, TRC_Unknown, TRC_Unknown}, {}, 2},
        {{TRC_PadActive, TRC_PadActive, TRC_PadActive, TRC_Unknown}, {}, 1},
        {{TRC_PadActive, TRC_PadMissing, TRC_Unknown, TRC_Unknown}, {}, 2},
        {{TRC_PadMissing, TRC_PadMissing, TRC_Unknown, TRC_Unknown}, {}, 2},
        {{TRC_PadActive, TRC_PadInserted, TRC_Unknown, TRC_Unknown},
         {TRC_PadStatePresent, TRC_PadStateMissingDuringGameplay, TRC_PadStateUnknown, TRC_PadStateUnknown}, 2},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 4; ++i) gTrcPad[i] = {i, c.states[i], c.padstates[i]};
        EXPECT_EQ(xTRCPadCountWereActiveTotal(), c.count);
    }
}

TEST_F(xTRCTest, ActivationSendsTheEventAndMapsThePort) {
    xTRCPadInsert(2);
    // The port is active after insertion, so it is set back to inserted first; the step to active
    // is what sends the event and maps the port.
    xTRCPadSetStatePadPort(2, TRC_PadInserted);
    EXPECT_EQ(xTRCPadGetPortPlayerMapOfPort(2), -1);
    xTRCPadSetStatePadPort(2, TRC_PadActive);
    // The event name carries the port number plus one: port 2 sends "Pad3Activated", although it
    // sits in slot 0.
    EXPECT_EQ(LastEvent(), xStrHash("Pad3Activated"));
    EXPECT_EQ(xTRCPadGetPortPlayerMapOfPort(2), 0);
    // Swapping moves the player mapping and the state along, so player 0 is now found on port 1.
    xTRCSwapPorts(2, 1);
    EXPECT_EQ(xTRCPadGetPortPlayerMapOfPort(1), 0);
    EXPECT_TRUE(xTRCPadIsPort(1, TRC_PadActive));
    // Resetting player 0 (not the main player) makes its port inserted and unmaps it.
    xTRCResetPadStateToInserted(0);
    EXPECT_TRUE(xTRCPadIsPort(1, TRC_PadInserted));
    EXPECT_EQ(xTRCPadGetPortPlayerMapOfPort(1), -1);
}

TEST_F(xTRCTest, ResettingAllKeepsTheMainPlayersPort) {
    // Makes port 0 the main player's port, which the reset has to spare.
    globals.playerPort = 0;
    xTRCPadInsert(0);
    xTRCPadInsert(1);
    xTRCPadSetPortPlayerMap(0, 0);
    xTRCPadSetPortPlayerMap(1, 1);
    message_text = "x";
    xTRCResetAllPadStateToInserted();
    EXPECT_TRUE(xTRCPadIsPort(0, TRC_PadActive));
    EXPECT_TRUE(xTRCPadIsPort(1, TRC_PadInserted));
    EXPECT_EQ(xTRCPadGetPortWithPortPlayerMap(0), 0);
    EXPECT_EQ(xTRCPadGetPortWithPortPlayerMap(1), -1);
    EXPECT_EQ(message_text, nullptr);
    // The fixture does not restore this global, so the case does it itself.
    globals.playerPort = -1;
}

TEST_F(xTRCTest, MessagesForEachState) {
    // Controller messages depend on the mode, as the last check of this case shows; TearDown puts
    // the earlier mode back.
    zGameModeSwitch_Internal(eGameMode_Game);
    const struct {
        _tagTRCState state;
        bool applies;
        const char* text;
    } cases[] = {
        {TRC_PadMissing, true, "CONTROLLER MISSING"},   {TRC_PadInvalidType, true, "CONTROLLER INVALID"},
        {TRC_DiskTrayOpen, true, "{i:k_disk_cover_open}"}, {TRC_DiskFatal, true, "{i:k_disk_fatal}"},
        {TRC_DiskIdentified, false, nullptr},           {TRC_PadActive, false, nullptr},
    };
    // The return value says whether the state has a message. A null text in the table means the
    // text is not checked.
    for (const auto& c : cases) {
        message_text = nullptr;
        EXPECT_EQ(DisplayMessage(1, c.state), c.applies) << c.state;
        if (c.text) {
            EXPECT_STREQ(message_text, c.text);
        }
    }
    // The placeholder takes the port number plus one; a text without one leaves the composed text alone.
    k_CONTROLLER_MISSING_MESSAGE = "Connect controller <n> now";
    EXPECT_TRUE(DisplayMessage(1, TRC_PadMissing));
    EXPECT_STREQ(composed_message_text, "Connect controller 2 now");
    k_CONTROLLER_MISSING_MESSAGE = "PLUG IN";
    EXPECT_TRUE(DisplayMessage(3, TRC_PadMissing));
    EXPECT_STREQ(composed_message_text, "Connect controller 2 now");
    // A placeholder that is not closed runs to the end of the text, so the number takes the place
    // of the lone '<'.
    k_CONTROLLER_MISSING_MESSAGE = "end <";
    EXPECT_TRUE(DisplayMessage(0, TRC_PadMissing));
    EXPECT_STREQ(composed_message_text, "end 1");
    // Puts the default texts back, so that later cases do not meet the ones assigned here.
    xTRCInitMessages();
    EXPECT_STREQ(k_CONTROLLER_MISSING_MESSAGE, "CONTROLLER MISSING");
    // Before the game proper starts there is no controller message.
    zGameModeSwitch_Internal(eGameMode_Boot);
    EXPECT_FALSE(DisplayMessage(0, TRC_PadMissing));
}

TEST_F(xTRCTest, DisplayingASlotsMessage) {
    zGameModeSwitch_Internal(eGameMode_Game);
    xTRCPadInsert(0);
    message_text = "x";
    xTRCPadDisplayMessage(0, TRC_PadMissing);
    EXPECT_EQ(message_text, nullptr); // an active slot clears the message
    gTrcPad[1] = {1, TRC_PadMissing, TRC_PadStateMissingDuringGameplay};
    // The state passed in is unknown, yet the message is the one for missing: the slot's own state
    // decides.
    xTRCPadDisplayMessage(1, TRC_Unknown);
    EXPECT_STREQ(message_text, "CONTROLLER MISSING");
    // Slot 2 was left empty, so there is no state to describe and the fallback text appears.
    xTRCPadDisplayMessage(2, TRC_Unknown);
    EXPECT_STREQ(message_text, "<error text>");
    // Slot 0 is active and would clear the message, so "kept" surviving shows that NoPadCheck
    // skips the display altogether.
    globals.NoPadCheck = true;
    message_text = "kept";
    xTRCPadDisplayMessage(0, TRC_Unknown);
    EXPECT_STREQ(message_text, "kept");
    globals.NoPadCheck = false;
    xTRCClearPadMsg();
    EXPECT_EQ(message_text, nullptr);
    EXPECT_STREQ(composed_message_text, "");
}

} // namespace
