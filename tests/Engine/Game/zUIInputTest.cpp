// A widget's pad input: the press and release signals of the controllers the pause type reads, the
// order of A and B pressed together, releases alone while paused, start on the upgrade screen, ports
// without a pad entry, and the auto menu passing over locked widgets.
#include "Engine/Game/zUIInput.h"

#include "Engine/Core/x/xTRC.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIMgr.h"
#include "Platform/Host/Harness.h"
#include "TestSupport.h"
#include "tests/Engine/Game/UIWidgetTestSupport.h"

#include <set>
#include <vector>

namespace zUIInputTest {

using Action = zPlayerInputNS::Action;
using UIWidgetTest::Record;
using UIWidgetTest::Widget;

constexpr unsigned int kPadPressUp = 0x16143333, kPadReleaseUp = 0x257BF0A7, kPadReleaseO = 0xF683E097, kPadPressSquare = 0x14DB8889;
constexpr unsigned int kFocusOnSelect = 0xF9F2A2BC, kFocusOffUnselect = 0xF72073ED;

/// A controller whose presses and releases of the frame are listed.
struct ScriptedPad : zPlayerInputAI {
    zPlayerInputNS::OwnerType GetOwnerType() override { return zPlayerInputNS::OWNER_HUMAN; }
    // The two flags are ignored, and reading a press does not use it up. The sets stay as scripted
    // until a test changes them, so every further DoUpdate sees the same buttons again.
    int Pressed(Action which, bool, bool) override { return pressed.count(which) ? 1 : 0; }
    int Released(Action which, bool, bool) override { return released.count(which) ? 1 : 0; }
    std::set<Action> pressed, released;
};

/// The pad signals a widget sent, in order (the widget layer's own events left out).
std::vector<unsigned int> PadSignals(const Widget& w) {
    std::vector<unsigned int> out;
    // The widget records each event it handles, including those from gaining and losing focus.
    // Dropping these lets a test compare the rest exactly, in number as well as in order.
    for (unsigned int e : w.handled)
        if (e != kFocusOnSelect && e != kFocusOffUnselect && e != kEventUIFocusOn && e != kEventUIFocusOff && e != kEventUISelect &&
            e != kEventUIUnselect)
            out.push_back(e);
    return out;
}

// SetUp places four scripted pads on ports 0 to 3, all active, each serving the player of the same
// number, in a running game with a normal pause type. A test prepares a widget with Focus, fills
// the pads' sets, runs DoUpdate and compares PadSignals. Nearly all of this state is global, so
// TearDown has to undo it.
class zUIInputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        zUI::aspect_ratio = 4.0f / 3.0f;
        zPlayerInputPadMgr* m = zPlayerInputNS::GetPadManager();
        for (int i = 0; i < 4; ++i) {
            m->humanPads[i].pad = &pads[i];
            m->humanPads[i].gamePort = static_cast<uint32_t>(i);
            gTrcPad[i] = {i, TRC_PadActive, TRC_PadStatePresent};
            // A port is read through the player it serves, so the map is one to one here and goes
            // back to -1, no player, in TearDown.
            gTrcPortPlayerMap[i] = i;
        }
        gTrcControlsDisabled = false;
        gGameMode = eGameMode_Game;
        globals.showMenuOnBoot = true;
        globals.playerPort = 0;
        gFirstTimeStartGame = false;
        zUISetPauseType(PAUSE_NORMAL);
        UIMgr::activeUIPads = 0xFFFFFFFFu;
    }
    // The pad manager is global but points at the fixture's own pads, so it is emptied before they
    // are destroyed.
    void TearDown() override {
        *zPlayerInputNS::GetPadManager() = zPlayerInputPadMgr{};
        for (int i = 0; i < 4; ++i) {
            gTrcPad[i] = {};
            gTrcPortPlayerMap[i] = -1;
        }
        zUISetPauseType(PAUSE_NORMAL);
        gGameMode = eGameMode_Boot;
        globals.showMenuOnBoot = false;
        globals.playerPort = -1;
        globals.firstStartPressed = false;
        for (bool& allow : gAllowPortActivationThisFrame) allow = true;
        gFirstTimeStartGame = true;
        zUI::aspect_ratio = 0.0f;
        EngineTest::TearDown();
    }
    /// A focused widget of these flags and focus type, as the manager leaves it at the frame's start.
    void Focus(Widget& w, Zozu::zUI& record, uint32_t flags = zUI::kFlagVisible | zUI::kFlagFocused, uint32_t focusType = 0x7F) {
        record = Record(0.0f, 0.0f, zUI::Center, flags);
        record.focusType = focusType;
        zUI_Init(&w, &record);
        // With the last focus equal to the present one, the coming update sees no focus change and
        // goes straight to the pads.
        w.lastFocus = w.focus;
        // Events raised while the widget was set up are dropped, so what the test finds came from
        // its own update.
        w.handled.clear();
    }

    ScriptedPad pads[4];
};

TEST_F(zUIInputTest, AAndBTogetherSignalOXXOInThatOrder) {
    Widget w;
    Zozu::zUI record;
    Focus(w, record);
    pads[0].pressed = {zPlayerInputNS::MISCACTION_A, zPlayerInputNS::MISCACTION_B};
    w.DoUpdate(0.0f);
    // A gives X and B gives O. Pressed together, they send each signal twice, with the O pair
    // around the X pair, so a handler that acts on the first or the last signal sees O.
    const std::vector<unsigned int> expected{kEventPadPressO, kEventPadPressX, kEventPadPressX, kEventPadPressO};
    EXPECT_EQ(PadSignals(w), expected);
    // Pad 0 alone has buttons down, yet the port ends at 3, because the walk visits all four ports
    // and records each one.
    EXPECT_EQ(w.port, 3) << "the last port visited";
}

TEST_F(zUIInputTest, WhilePausedOnlyTheFirstQualifyingControllerSendsItsReleases) {
    Widget w;
    Zozu::zUI record;
    Focus(w, record);
    gTrcPad[0].state = TRC_PadInserted; // not read in a normal pause
    // Every pad offers the same press and releases, so the result shows which pads were read:
    // three active ones would give six releases, while one gives two and no press.
    for (ScriptedPad& p : pads) {
        p.pressed = {zPlayerInputNS::MISCACTION_UP};
        p.released = {zPlayerInputNS::MISCACTION_UP, zPlayerInputNS::MISCACTION_B};
    }
    gGameMode = eGameMode_Pause;
    w.DoUpdate(0.0f);
    const std::vector<unsigned int> expected{kPadReleaseUp, kPadReleaseO};
    EXPECT_EQ(PadSignals(w), expected);
    // Port 0 is just inserted and does not qualify, so port 1 is the first that does. The walk
    // ends there, which the recorded port confirms.
    EXPECT_EQ(w.port, 1);
}

// All four pads press the same button, so the number of signals equals the number of controllers
// read. The cases vary the pause type, the pad state and the widget's focus type one after
// another.
TEST_F(zUIInputTest, ThePauseTypeChoosesTheControllersRead) {
    struct Case {
        const char* what;
        zUIPauseType pause;
        eGameMode mode;
        _tagTRCState state;
        uint32_t focusType;
        size_t signals;
    } cases[] = {
        {"a join pause while the game runs reads nobody", PAUSE_JOIN, eGameMode_Game, TRC_PadActive, 0x7F, 0},
        {"the main menu reads controllers only present", PAUSE_MAINMENU, eGameMode_Game, TRC_PadInserted, 0x7F, 4},
        {"a normal pause reads only active controllers", PAUSE_NORMAL, eGameMode_Game, TRC_PadInserted, 0x7F, 0},
        {"the second player's widget ignores the first", PAUSE_NORMAL, eGameMode_Game, TRC_PadActive, 0x2, 1},
        {"the primary player's widget reads only the player port", PAUSE_NORMAL, eGameMode_Game, TRC_PadActive, 0x8000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 4; ++i) {
            gTrcPad[i].state = c.state;
            pads[i].pressed = {zPlayerInputNS::MISCACTION_C};
        }
        // The player port differs from the default 0 and affects just the last case, whose focus
        // type reads that port alone.
        globals.playerPort = 2;
        zUISetPauseType(c.pause);
        gGameMode = c.mode;
        Widget w;
        Zozu::zUI record;
        Focus(w, record, zUI::kFlagVisible | zUI::kFlagFocused, c.focusType);
        w.DoUpdate(0.0f);
        // The expected list is the square signal repeated c.signals times, so 0 means an empty
        // list and 4 means one from each pad.
        EXPECT_EQ(PadSignals(w), std::vector<unsigned int>(c.signals, kPadPressSquare));
        // The widget listens to port 2, but the walk still goes on to the last port, so the
        // recorded port is 3 and does not tell which pad was read.
        if (c.focusType == 0x8000) {
            EXPECT_EQ(w.port, 3);
        }
    }
}

// The pads are inserted but not active, so start has to activate its port first. The first start
// on the title activates and also sends the signal, while a later one activates if its port may
// and sends nothing.
TEST_F(zUIInputTest, StartActivatesAnInsertedControllerOnlyTheFirstTimeOnTheTitleOrWhenItsPortMay) {
    struct Case {
        const char* what;
        eGameMode mode;
        bool firstStartPressed;
        bool portMay;
        bool signals;
        bool activated;
    } cases[] = {
        {"the title's first start", eGameMode_Title, false, false, true, true},
        {"a later start whose port may activate", eGameMode_Pause, true, true, false, true},
        {"a later start whose port may not", eGameMode_Pause, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have activated port 2, so every pad goes back to inserted before the
        // next one.
        for (int i = 0; i < 4; ++i) gTrcPad[i] = {i, TRC_PadInserted, TRC_PadStatePresent};
        globals.firstStartPressed = c.firstStartPressed;
        gGameMode = c.mode;
        // All ports are allowed first and then port 2 is set from the case, so a refusal can come
        // from that port's own entry alone.
        for (bool& allow : gAllowPortActivationThisFrame) allow = true;
        zUI::SetAllowPadActivationThisFrame(2, c.portMay);
        pads[2].pressed = {zPlayerInputNS::GAMEACTION_PAUSE};
        Widget w;
        Zozu::zUI record;
        Focus(w, record);
        w.DoUpdate(0.0f);
        EXPECT_EQ(PadSignals(w), c.signals ? std::vector<unsigned int>{kEventPadPressStart} : std::vector<unsigned int>{});
        // This holds in all three cases: the title's start sets the flag, and the later ones began
        // with it set.
        EXPECT_TRUE(globals.firstStartPressed);
        EXPECT_EQ(xTRCPadIsPort(2, TRC_PadActive), c.activated);
    }
}

// Releases are handled before start is looked at, and presses after it. Up is both pressed and
// released here, and just its release gets through, which pins that order.
TEST_F(zUIInputTest, AStartPressOnTheUpgradeScreenEndsThePassBeforeAnyPress) {
    Widget w;
    Zozu::zUI record;
    Focus(w, record);
    zUISetPauseType(PAUSE_UPGRADE);
    pads[0].pressed = {zPlayerInputNS::MISCACTION_START, zPlayerInputNS::MISCACTION_UP};
    pads[0].released = {zPlayerInputNS::MISCACTION_UP};
    w.DoUpdate(0.0f);
    EXPECT_EQ(PadSignals(w), std::vector<unsigned int>{kPadReleaseUp});
}

TEST_F(zUIInputTest, APortThatServesAPlayerButHasNoPadEntryReadsNothing) {
    Widget w;
    Zozu::zUI record;
    Focus(w, record);
    zPlayerInputPadMgr* m = zPlayerInputNS::GetPadManager();
    // Port 0 still maps to a player, but no pad entry names it any more. The walk must skip that
    // port and carry on, so three signals arrive instead of four.
    m->humanPads[0].gamePort = zPlayerInputNS::kNoPort;
    for (ScriptedPad& p : pads) p.pressed = {zPlayerInputNS::MISCACTION_UP};
    w.DoUpdate(0.0f);
    EXPECT_EQ(PadSignals(w), std::vector<unsigned int>(3, kPadPressUp)) << "ports 1 to 3 still read";
}

TEST_F(zUIInputTest, NoPadIsReadWithoutFocusOrWhileAMotionLocksInput) {
    Widget unfocused;
    Zozu::zUI record;
    // The flags leave out the focused bit, so a visible widget with a pressed button still reads
    // nothing.
    Focus(unfocused, record, zUI::kFlagVisible);
    pads[0].pressed = {zPlayerInputNS::MISCACTION_UP};
    unfocused.DoUpdate(0.0f);
    EXPECT_TRUE(PadSignals(unfocused).empty());

    UIWidgetTest::MotionRecord locking = UIWidgetTest::Motion(0x70, 1.0f);
    // Pad 0 still holds up from the first half, and this widget does have focus, so its silence
    // comes from the motion's input lock.
    locking.motion.lockInput = 1;
    Widget moving;
    Zozu::zUI movingRecord;
    Focus(moving, movingRecord);
    moving.motion = &locking.motion;
    moving.DoUpdate(0.1f);
    EXPECT_TRUE(PadSignals(moving).empty());
}

/// A vertical menu: the top entry, a locked one, and the bottom one, each naming the next down.
class AutoMenuScene : public UIWidgetTest::WidgetScene {
protected:
    // Builds the text of a widget record. The id is written into the second and the fourth of the
    // four menu links, so down and right lead to the same entry, and 0 means there is none.
    static std::string Entry(uint64_t down, uint32_t flags) {
        std::ostringstream d;
        d << "f32 1 0 0 0 0 1 0 0 0 0 1 0\n  u32 4\n  pad 4\n  u64 0\n  u32 " << flags << " 127 0xFFFFFFFF\n  pad 4\n  u64 0 0\n  u8 128\n  pad 7\n  u64 0 "
          << down << " 0 " << down << "\n  u32 0\n  pad 4\n  u64 0";
        return d.str();
    }
    // The cast is unchecked and holds for ids whose object the scene made as a Widget. The callers
    // assert that the result is not null before they use it.
    Widget* At(uint64_t id) { return static_cast<Widget*>(zUIFrom(zSceneFindObject(id))); }
};

TEST_F(AutoMenuScene, DownPassesOverALockedEntryRightStopsAtIt) {
    constexpr uint32_t kMenu = zUI::kFlagVisible | zUI::kFlagAutoMenu;
    ASSERT_TRUE(LoadWith({Controller(0xA1, Entry(0xA2, kMenu | zUI::kFlagFocused)), Controller(0xA2, Entry(0xA3, kMenu)),
                          Controller(0xA3, Entry(0, kMenu))}));
    Widget* top = At(0xA1);
    Widget* locked = At(0xA2);
    Widget* bottom = At(0xA3);
    ASSERT_TRUE(top && locked && bottom);
    // The links run 0xA1, 0xA2, 0xA3 and end there. Locking the middle one after loading means a
    // step down from the top must follow 0xA2's own link to reach 0xA3.
    locked->locked = true;

    top->AutoMenu(&Zozu::zUI::autoMenuDown, kEventUIAutoMenuRunDown);
    EXPECT_FALSE(top->focus);
    EXPECT_FALSE(locked->focus);
    EXPECT_TRUE(bottom->focus);

    // Sideways a locked entry is not passed over: focus goes nowhere.
    bottom->focus = false;
    top->focus = true;
    top->AutoMenu(&Zozu::zUI::autoMenuRight, kEventUIAutoMenuRunRight);
    EXPECT_FALSE(top->focus);
    EXPECT_FALSE(locked->focus);
    EXPECT_FALSE(bottom->focus);
}

// The top entry leads into a ring of two, 0xB2 and 0xB3, but is not part of it. Waiting to come
// back to the start would therefore not end the walk, which needs a limit of its own.
TEST_F(AutoMenuScene, AWalkAroundARingOfLockedEntriesStopsAfterOneRound) {
    constexpr uint32_t kMenu = zUI::kFlagVisible | zUI::kFlagAutoMenu;
    ASSERT_TRUE(LoadWith({Controller(0xB1, Entry(0xB2, kMenu | zUI::kFlagFocused)), Controller(0xB2, Entry(0xB3, kMenu)),
                          Controller(0xB3, Entry(0xB2, kMenu))}));
    Widget* top = At(0xB1);
    ASSERT_TRUE(top && At(0xB2) && At(0xB3));
    At(0xB2)->locked = true;
    At(0xB3)->locked = true;
    // With both ring entries locked there is nowhere to land, so the top gives up its focus and
    // nobody takes it. An endless walk would hang here instead of failing a check.
    top->AutoMenu(&Zozu::zUI::autoMenuDown, kEventUIAutoMenuRunDown);
    EXPECT_FALSE(top->focus);
    EXPECT_FALSE(At(0xB2)->focus);
    EXPECT_FALSE(At(0xB3)->focus);
}

} // namespace zUIInputTest
