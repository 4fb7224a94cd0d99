/*
 * Holds the current mode and state and carries out changes to them. Requests come in as a state or
 * as a switch event with a sub-state; both paths change the mode first and the state second,
 * because the state's broadcast is chosen by the mode then in force. The two internal switches
 * store the new value before they broadcast it, so a dispatcher that asks during the event already
 * gets the new one. Leaving and re-entering the Game mode also pauses and resumes sound, the
 * running cinematic and the game timer.
 */
#include "Engine/Game/zGame.h"

#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zCinematic.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerResources.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundModule.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"

#include <iterator>

eGameMode gGameMode = eGameMode_Boot;
eGameState gGameState = eGameState_Dead;
_GameOstrich gGameOstrich = eGameOstrich_Loading;
const unsigned int sGameMode_DispatchTable[eGameMode_Count] = {};

namespace {

const char* const kModeNames[] = {"eGameMode_Boot", "eGameMode_Title", "eGameMode_Start", "eGameMode_Load",
                                  "eGameMode_Save", "eGameMode_Pause", "eGameMode_Game", "eGameMode_Count"};
const char* const kGameStateNames[] = {
    "eTitleState_Start", "eTitleState_Attract", "eLoadState_Loading", "eSaveState_Saving", "ePauseState_Pause", "ePauseState_TRC",
    "ePauseState_Join", "ePauseState_Misc", "eGameState_FirstTime", "eGameState_Playing", "eGameState_SceneSwitch", "eGameState_Dead",
    "eGameState_Exit", "eGameState_Count"};
// The name tables are indexed by enum value and include the Count entries, so a new mode or state
// must get its name at the same position.
static_assert(std::size(kModeNames) == eGameMode_Count + 1 && std::size(kGameStateNames) == eGameState_Count + 1);

eGameMode ModeOfState(eGameState state) {
    if (state == eTitleState_Start || state == eTitleState_Attract) return eGameMode_Title;
    if (state == eLoadState_Loading) return eGameMode_Load;
    if (state == eSaveState_Saving) return eGameMode_Save;
    // The range tests here rely on the states of a mode being numbered consecutively.
    if (state >= ePauseState_Pause && state <= ePauseState_Misc) return eGameMode_Pause;
    if (state >= eGameState_FirstTime && state <= eGameState_Count) return eGameMode_Game;
    return eGameMode_Count;
}

// The state-changed broadcast of a mode; 0 for the modes that send none.
unsigned int StateChangedEvent(eGameMode mode) {
    switch (mode) {
    case eGameMode_Title: return kGameEventTitleStateChanged;
    case eGameMode_Load: return kGameEventLoadStateChanged;
    case eGameMode_Save: return kGameEventSaveStateChanged;
    case eGameMode_Pause: return kGameEventPauseStateChanged;
    case eGameMode_Game: return kGameEventGameStateChanged;
    default: return 0;
    }
}

// The mode a switch event asks for, or eGameMode_Count for any other event.
eGameMode ModeOfSwitchEvent(unsigned int event) {
    switch (event) {
    case kGameEventSwitchTitle: return eGameMode_Title;
    case kGameEventSwitchLoad: return eGameMode_Load;
    case kGameEventSwitchSave: return eGameMode_Save;
    case kGameEventSwitchPause: return eGameMode_Pause;
    case kGameEventSwitchGame: return eGameMode_Game;
    default: return eGameMode_Count;
    }
}

bool HasPendingPortal() {
    const zScene* scene = globals.sceneCur;
    return scene && (scene->pendingPortal.assetPortal || scene->pendingPortal.manualPortal);
}

} // namespace

eGameMode zGameModeGet() { return gGameMode; }
eGameState zGameStateGet() { return gGameState; }
_GameOstrich zGameGetOstrich() { return gGameOstrich; }
void zGameSetOstrich(_GameOstrich ostrich) { gGameOstrich = ostrich; }

const char* zGameModeName(eGameMode mode) { return mode >= 0 && mode <= eGameMode_Count ? kModeNames[mode] : "?"; }
const char* zGameStateName(eGameState state) { return state >= 0 && state <= eGameState_Count ? kGameStateNames[state] : "?"; }

// A sub-state is an offset from the first state of its mode: Pause with 2 gives 4 + 2 = 6,
// ePauseState_Join. Title with 2 is out of range and gives eGameState_Count.
eGameState SchemaModeStateToNewGameState(eGameMode mode, int sub) {
    switch (mode) {
    case eGameMode_Title:
        if (sub == 0 || sub == 1) return static_cast<eGameState>(eTitleState_Start + sub);
        break;
    case eGameMode_Load:
        if (sub == 0) return eLoadState_Loading;
        break;
    case eGameMode_Save:
        if (sub == 0) return eSaveState_Saving;
        break;
    case eGameMode_Pause:
        if (sub >= 0 && sub <= 3) return static_cast<eGameState>(ePauseState_Pause + sub);
        break;
    case eGameMode_Game:
        if (sub >= 0 && sub <= 4) return static_cast<eGameState>(eGameState_FirstTime + sub);
        break;
    default: break;
    }
    return eGameState_Count;
}

int NewGameStateToSchemaGameState(eGameState state) {
    // Indexed by eGameState, so the order must follow the enum. ePauseState_Misc, at index 7,
    // yields -1, although Pause with sub-state 3 leads to it.
    static const int kSubState[] = {0, 1, 0, 0, 0, 1, 2, -1, 0, 1, 2, 3, 4};
    return state >= 0 && state < eGameState_Count ? kSubState[state] : -1;
}

void zGameStateSwitch(eGameState state) {
    const eGameMode mode = ModeOfState(state);
    // From Playing to ePauseState_Pause, this first enters the Pause mode, so that the state
    // switch below sends the pause broadcast and not the game one.
    if (mode != gGameMode) zGameModeSwitch_Internal(mode);
    if (state != gGameState) zGameStateSwitch_Internal(state);
}

void zGameStateSwitchEvent(unsigned int event, Zozu::EventAny* param) {
    const eGameMode newMode = ModeOfSwitchEvent(event);
    // Without its parameter record the event names no state.
    if (newMode == eGameMode_Count || !param) return;
    // The old values are saved because the mode switch overwrites gGameMode, while the repeat
    // check and the timer code below still need them.
    const eGameMode oldMode = gGameMode;
    const eGameState oldState = gGameState;
    const eGameState newState = SchemaModeStateToNewGameState(newMode, static_cast<Zozu::EventDispatcherState*>(param)->subState.Get());
    if (newMode != oldMode) zGameModeSwitch_Internal(newMode);
    // A request for the current mode and state ends here without a broadcast. After a mode change
    // the state is always set and sent.
    if (newMode == oldMode && newState == oldState) return;
    zGameStateSwitch_Internal(newState);
    if (newState == eGameState_Exit) {
        xSerialWipeMainBuffer();
        zPlayerResourcesSetNextScene(zSceneIdOf("MNUS"));
    } else if (globals.timingGame) {
        // Game time is added up when a pause begins and its start mark is renewed when play
        // resumes, so the pause itself isn't counted. With a mark of 1000, pausing at 1600 adds
        // 600; resuming at 5000 makes 5000 the new mark.
        if (oldMode == eGameMode_Game && newMode == eGameMode_Pause) globals.gameTimer += OSGetTime() - globals.lastGameTick;
        else if (oldMode == eGameMode_Pause && newMode == eGameMode_Game) globals.lastGameTick = OSGetTime();
    }
}

// Meant for states of the Game mode, since just the sub-state travels with the event:
// eTitleState_Attract has sub-state 1 and would arrive as eGameState_Playing.
void zGameSwitchGameState(eGameState state) {
    Zozu::EventDispatcherState param;
    param.subState = NewGameStateToSchemaGameState(state);
    zGameStateSwitchEvent(kGameEventSwitchGame, &param);
}

void zGameStateSwitch_Internal(eGameState state) {
    gGameState = state;
    Host::TracePrint(Host::Trace::State, "state game %s", zGameStateName(state));
    // Taken from the current mode, not from the state passed in, so the mode must already be
    // right. Boot and Start have no such event, and their state changes are stored and traced but
    // not broadcast.
    const unsigned int event = StateChangedEvent(gGameMode);
    if (event == 0) return;
    Zozu::EventDispatcherState param;
    param.subState = NewGameStateToSchemaGameState(state);
    zEntEventAllOfType(nullptr, 0, event, &param, kDispatcherTypeIndex, FE_NO);
}

void zGameModeSwitch_Internal(eGameMode mode) {
    zSoundModule* sound = GlobalGetSoundModule();
    zCinematic* cinematic = globals.runningCinematic;
    // These tests compare the mode being left with the one being entered, so they must run before
    // gGameMode is overwritten. Going from Pause to Save matches neither branch and leaves sound
    // and cinematic paused until the Game mode returns.
    if (gGameMode == eGameMode_Game && (mode == eGameMode_Pause || mode == eGameMode_Save)) {
        sound->SoundCategoryPauseUnpauseAllExceptUI(true);
        if (cinematic) cinematic->Pause();
    } else if ((gGameMode == eGameMode_Load || gGameMode == eGameMode_Save || gGameMode == eGameMode_Pause) && mode == eGameMode_Game) {
        sound->SoundCategoryPauseUnpauseAllExceptUI(false);
        sound->SetUnpauseFadeIn(2.0f, 1.0f);
        if (cinematic) cinematic->Unpause();
        // With a portal pending, the scene is about to be left, so the master category is muted as
        // the other sounds resume.
        if (HasPendingPortal()) sound->SoundCategorySetMute("master", true);
    }
    gGameMode = mode;
    Host::TracePrint(Host::Trace::State, "state mode %s", zGameModeName(mode));
    // eGameMode_Count can arrive here from a state without a mode; the bounds test keeps it from
    // reading past the table.
    const unsigned int event = mode >= 0 && mode < eGameMode_Count ? sGameMode_DispatchTable[mode] : 0;
    zEntEventAllOfType(nullptr, 0, event, nullptr, kDispatcherTypeIndex, FE_NO);
}

// The argument is ignored; the answer comes from the game's own pause state.
bool DefaultFMVPauseSoundCB(bool) { return zGameIsPaused(); }
