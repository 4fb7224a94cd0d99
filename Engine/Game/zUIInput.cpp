// A focused widget's pad input: the presses and releases of every controller that may drive it
// become signals through its links, a start press on the title screen activates a controller, and
// the d-pad moves focus along the auto-menu ids of the records.
#include "Engine/Game/zUIInput.h"

#include "Engine/Core/x/xSerial.h"
#include "Engine/Core/x/xTRC.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIMgr.h"
#include "Engine/Game/zUIMgrPointer.h"
#include "Engine/Schema/UIWidget.h"

bool gAllowPortActivationThisFrame[4] = {true, true, true, true};
bool gFirstTimeStartGame = true;
bool zUI::bAllowSelectInput = true;

namespace {

using enum zPlayerInputNS::Action;

constexpr int kPorts = 4;
constexpr uint32_t kFocusPrimaryPlayer = 0x8000;
constexpr unsigned int kEventPadPressSquare = 0x14DB8889, kEventPadPressTriangle = 0x91CFF120, kEventPadPressSelect = 0x410346D0;

// One controller action with its release and press signals.
struct PadSignal {
    zPlayerInputNS::Action action;
    unsigned int release;
    unsigned int press;
};

constexpr PadSignal kUp{MISCACTION_UP, 0x257BF0A7, kEventPadPressUp};
constexpr PadSignal kDown{MISCACTION_DOWN, 0xBF0FED5E, kEventPadPressDown};
constexpr PadSignal kLeft{MISCACTION_LEFT, 0xC01FB32F, 0x0EE4AE1B};
constexpr PadSignal kRight{MISCACTION_RIGHT, 0xBA146A98, 0x08E0D15C};
constexpr PadSignal kA{MISCACTION_A, kEventPadReleaseX, kEventPadPressX};
constexpr PadSignal kB{MISCACTION_B, 0xF683E097, kEventPadPressO};
constexpr PadSignal kC{MISCACTION_C, 0xC242F23D, kEventPadPressSquare};
constexpr PadSignal kD{MISCACTION_D, 0xBB1CC474, kEventPadPressTriangle};
constexpr PadSignal kL1{MISCACTION_L1, 0x257BEBED, 0x16142E79};
constexpr PadSignal kL2{MISCACTION_L2, 0x257BEBEE, 0x16142E7A};
constexpr PadSignal kR1{MISCACTION_R1, 0x257BEEFF, 0x1614318B};
constexpr PadSignal kR2{MISCACTION_R2, 0x257BEF00, 0x1614318C};
// Kept out of kReleases because select signals, released or pressed, also depend on
// bAllowSelectInput.
constexpr PadSignal kSelect{MISCACTION_SELECT, 0xEE6AB084, kEventPadPressSelect};
// Released in this order, select last.
constexpr PadSignal kReleases[] = {kUp, kDown, kLeft, kRight, kA, kB, kC, kD, kL1, kL2, kR1, kR2};
constexpr PadSignal kShoulders[] = {kL1, kL2, kR1, kR2};

// The human input serving a game port, or null when no pad entry serves it.
zPlayerInput* HumanInputAt(int port) {
    if (port < 0 || port >= kPorts) return nullptr;
    zPlayerInputPadMgr* pads = zPlayerInputNS::GetPadManager();
    for (const zPlayerInputPadMgr::PadData& entry : pads->humanPads)
        if (entry.pad && entry.gamePort == static_cast<uint32_t>(port)) return entry.pad;
    return nullptr;
}

bool DebugPadInUse() {
    for (const zPlayerInput* pad : zPlayerInputNS::GetPadManager()->curDebugPad)
        if (pad) return true;
    return false;
}

bool Pressed(zPlayerInput* input, zPlayerInputNS::Action action) { return input->Pressed(action, false, true) != 0; }

// The next pad record at or after `from` that the pause type reads, or -1.
int NextReadRecord(int from, zUIPauseType pause) {
    // The caller passes the last slot plus one to go on, so a slot is visited at most once a pass.
    // Normal, stats and upgrade pauses need an activated controller; the main menu takes one that
    // is merely present. A pause type without a case matches no record.
    for (int slot = from; slot < kTRCPadSlots; ++slot) {
        switch (pause) {
        case PAUSE_NORMAL:
        case PAUSE_STATS:
        case PAUSE_UPGRADE:
            if (gTrcPad[slot].state == TRC_PadActive) return slot;
            break;
        case PAUSE_JOIN:
            if (!zGameIsPaused()) return -1;
            if (gTrcPad[slot].padstate == TRC_PadStatePresent) return slot;
            break;
        case PAUSE_MAINMENU:
            if (gTrcPad[slot].padstate == TRC_PadStatePresent) return slot;
            break;
        }
    }
    return -1;
}

// Whether the controller at `port` drives a widget of this focus type.
bool PortDrives(int port, uint32_t focusType) {
    if (port < 0 || port >= kPorts || !(UIMgr::activeUIPads & (1u << port))) return false;
    const int player = xTRCPadGetPortPlayerMapOfPort(port);
    if (player < 0 || player >= kPorts) return false;
    // 0x8000 shares no bit with players 0 to 3, so such a widget answers to globals.playerPort
    // alone. Otherwise bit n stands for player n, not port n: focus type 5 accepts players 0 and 2
    // whatever ports their controllers use.
    if (focusType == kFocusPrimaryPlayer && port == globals.playerPort) return true;
    return (focusType & (1u << player)) != 0;
}

// The auto-menu walk of one d-pad press: the widgets it has asked so far, so that a ring of locked
// widgets ends after one round.
zUI* gWalk[kUIMgrMaxElements];
// Back at 0 after each d-pad press, since each entry pushed in AutoMenu is popped when its nested
// call returns.
int gWalkLength = 0;

bool InWalk(const zUI* widget) {
    for (int i = 0; i < gWalkLength; ++i)
        if (gWalk[i] == widget) return true;
    return false;
}

} // namespace

// Ports outside 0 to 3 are ignored. A refusal lasts until zUIMgrUpdate next sets the flags, and it
// does not stop the first start press on the title screen, which does not ask them.
void zUI::SetAllowPadActivationThisFrame(int port, bool allow) {
    if (port >= 0 && port < kPorts) gAllowPortActivationThisFrame[port] = allow;
}

// The member pointer picks one of the record's four auto-menu ids. With A above a locked B above
// C, down on A calls B's AutoMenu, which unselects B and selects C; then A unselects itself and
// skips selecting B because it is locked. B's links thus see the run signals too.
void zUI::AutoMenu(Zozu::uid Zozu::zUI::* direction, unsigned int signal) {
    const uint64_t targetId = (asset->*direction).Get();
    zUI* target = targetId ? zUIFrom(zSceneFindObject(targetId)) : nullptr;
    // Leaving here sends nothing, so a widget at the end of a menu keeps its focus.
    if (!target || target == this) return;
    const bool vertical = signal == kEventUIAutoMenuRunUp || signal == kEventUIAutoMenuRunDown;
    if (target->locked && vertical && !InWalk(target) && gWalkLength < kUIMgrMaxElements) {
        gWalk[gWalkLength++] = this;
        target->AutoMenu(direction, signal);
        --gWalkLength;
    }
    // The run signals go out before this widget is told to unselect, and the target is selected
    // last.
    Signal(this, kEventUIAutoMenuRun);
    Signal(this, signal);
    DoHandleEvent(this, kEventUIFocusOffUnselect, nullptr);
    Signal(this, kEventUIFocusOffUnselect);
    if (!target->locked) {
        target->DoHandleEvent(this, kEventUIFocusOnSelect, nullptr);
        target->Signal(this, kEventUIFocusOnSelect);
    }
}

void zUI::ReadPads() {
    const uint32_t flags = asset->flags.Get();
    if ((motion && motion->lockInput) || !bAllowInput || DebugPadInUse()) return;
    if (globals.inSystemMessage && !(flags & kFlagInputInSystemMessage)) return;
    // lastFocus was copied by zUIMgrUpdate before any widget updated, so a widget that gains focus
    // later in the frame does not answer the press that gave it.
    if (!lastFocus && !(flags & kFlagInputWithoutFocus)) return;

    // Runs once, at the first pass that gets this far with a scene. The first start press on the
    // title screen loads the backup buffer and the scene back, so the save has to come before it.
    if (gFirstTimeStartGame && globals.sceneCur) {
        zSceneSave(globals.sceneCur, false);
        xSerialSetBackUpBuffer();
        gFirstTimeStartGame = false;
    }

    // A start press activates a controller that is only inserted.
    for (int slot = 0; slot < kTRCPadSlots; ++slot) {
        if (gTrcPad[slot].padstate != TRC_PadStatePresent) continue;
        port = gTrcPad[slot].id;
        // A non-null input also proves that port is 0 to 3, which the flag lookup below relies on.
        zPlayerInput* input = HumanInputAt(port);
        if (!input || !focus || !Pressed(input, GAMEACTION_PAUSE) || UIMgr::noPressStart || gTrcPad[slot].state != TRC_PadInserted) continue;
        const bool hasPort = input->GetOwnerType() != zPlayerInputNS::OWNER_AI;
        // Only this branch sends the start signal; a later activation just changes the pad's state
        // and the record order.
        if (!globals.firstStartPressed && zGameModeGet() == eGameMode_Title) {
            xSerialLoadBackUpBuffer();
            if (globals.sceneCur) zSceneLoad(globals.sceneCur, false);
            globals.firstStartPressed = true;
            if (hasPort) xTRCPadSetStatePadPort(port, TRC_PadActive);
            xTRCPadReOrder();
            xTRCClearPadMsg();
            Signal(this, kEventPadPressStart);
        } else if (globals.allowPadActiveOnStart && hasPort && gAllowPortActivationThisFrame[port]) {
            xTRCPadSetStatePadPort(port, TRC_PadActive);
            xTRCPadReOrder();
            xTRCClearPadMsg();
        }
    }

    // Done before the reading loop, since the normal pause type reads active records only.
    if (!globals.showMenuOnBoot && gTrcPad[0].padstate == TRC_PadStatePresent) xTRCPadSetState(0, TRC_PadActive);

    zUIPauseType pause = zUIGetPauseType();
    // The disabled check is repeated for each controller, so a link that switches the controls off
    // while one is read stops the rest.
    for (int from = 0; !xTRCPadIsControlsDisabled();) {
        const int slot = NextReadRecord(from, pause);
        if (slot < 0) break;
        from = slot + 1;
        port = gTrcPad[slot].id;
        // A port that serves a player but has no pad entry has nothing to read.
        zPlayerInput* input = PortDrives(port, asset->focusType.Get()) ? HumanInputAt(port) : nullptr;
        if (!input) continue;
        zSystemUIShowingChanged = false;

        for (const PadSignal& s : kReleases)
            if (input->Released(s.action, false, true)) Signal(this, s.release);
        if (bAllowSelectInput && input->Released(kSelect.action, false, true)) Signal(this, kSelect.release);
        // While the game is paused, the pass ends after the first driving controller's releases,
        // and no press signal is sent.
        if (zGameIsPaused()) break;

        if (Pressed(input, MISCACTION_START) && !UIMgr::noPressStart) {
            // A start press while the after-timer runs, or in the upgrade pause, ends the pass:
            // this controller's other presses and the remaining controllers go unread.
            if (afterTimer != 0.0f || pause == PAUSE_UPGRADE) break;
            Signal(this, kEventPadPressStart);
            xTRCClearPadMsg();
        }
        const bool up = Pressed(input, MISCACTION_UP), down = Pressed(input, MISCACTION_DOWN);
        const bool left = Pressed(input, MISCACTION_LEFT), right = Pressed(input, MISCACTION_RIGHT);
        const bool a = Pressed(input, MISCACTION_A), b = Pressed(input, MISCACTION_B);
        // Sampled before the press signals below, so a link that starts the after-timer cannot
        // hold back X or triangle pressed in the same pass.
        const bool timerIdle = afterTimer == 0.0f;
        if (up) Signal(this, kUp.press);
        if (down) Signal(this, kDown.press);
        if (left) Signal(this, kLeft.press);
        if (right) Signal(this, kRight.press);
        // A and B together answer each other, so a link on either sees both.
        if (a) {
            // Both pressed with the timer idle sends O, X, X, O; with the timer running, O goes
            // out twice.
            if (b) Signal(this, kEventPadPressO);
            if (timerIdle) Signal(this, kEventPadPressX);
        }
        if (b) {
            if (a && timerIdle) Signal(this, kEventPadPressX);
            Signal(this, kEventPadPressO);
        }
        if (Pressed(input, kC.action)) Signal(this, kC.press);
        if (timerIdle && Pressed(input, kD.action)) Signal(this, kD.press);
        if (bAllowSelectInput && Pressed(input, kSelect.action)) Signal(this, kSelect.press);
        for (const PadSignal& s : kShoulders)
            if (Pressed(input, s.action)) Signal(this, s.press);

        if (flags & kFlagAutoMenu) {
            if (up) AutoMenu(&Zozu::zUI::autoMenuUp, kEventUIAutoMenuRunUp);
            else if (down) AutoMenu(&Zozu::zUI::autoMenuDown, kEventUIAutoMenuRunDown);
            if (left) AutoMenu(&Zozu::zUI::autoMenuLeft, kEventUIAutoMenuRunLeft);
            else if (right) AutoMenu(&Zozu::zUI::autoMenuRight, kEventUIAutoMenuRunRight);
        }
        // The signals may have changed the pause type, which decides the records read next.
        pause = zUIGetPauseType();
    }
}
