#pragma once
// The game's mode (boot, title, start, load, save, pause, game) and the state that refines it. Every
// change of either is broadcast to the scene's dispatchers; five switch events ask for changes.

#include "Engine/Schema/EventAny.h"

enum eGameMode : int {
    eGameMode_Boot = 0, eGameMode_Title = 1, eGameMode_Start = 2, eGameMode_Load = 3, eGameMode_Save = 4, eGameMode_Pause = 5,
    eGameMode_Game = 6, eGameMode_Count = 7,
};

enum eGameState : int {
    eTitleState_Start = 0, eTitleState_Attract = 1, eLoadState_Loading = 2, eSaveState_Saving = 3, ePauseState_Pause = 4,
    ePauseState_TRC = 5, ePauseState_Join = 6, ePauseState_Misc = 7, eGameState_FirstTime = 8, eGameState_Playing = 9,
    eGameState_SceneSwitch = 10, eGameState_Dead = 11, eGameState_Exit = 12, eGameState_Count = 13,
};

/// Whether other systems see the game loading, playing a movie or in the scene.
enum _GameOstrich : int { eGameOstrich_Loading = 0, eGameOstrich_PlayingMovie = 1, eGameOstrich_InScene = 2, eGameOstrich_Total = 3 };

// The switch events; the parameter's first word is the sub-state of the mode.
constexpr unsigned int kGameEventSwitchTitle = 0xE1C1147F;
constexpr unsigned int kGameEventSwitchLoad = 0xAE39CE4D;
constexpr unsigned int kGameEventSwitchSave = 0xA44D495A;
constexpr unsigned int kGameEventSwitchPause = 0x322464E5;
constexpr unsigned int kGameEventSwitchGame = 0x1D368B2D;
// The state-changed broadcasts, with the new state's sub-state.
constexpr unsigned int kGameEventTitleStateChanged = 0xA918CBD9;
constexpr unsigned int kGameEventLoadStateChanged = 0x1F23066B;
constexpr unsigned int kGameEventSaveStateChanged = 0x15368178;
constexpr unsigned int kGameEventPauseStateChanged = 0xF97C1C3F;
constexpr unsigned int kGameEventGameStateChanged = 0x8E1FC34B;

/// Type index of the "Dispatcher" asset type, whose objects hear the broadcasts.
constexpr unsigned int kDispatcherTypeIndex = 66;

extern eGameMode gGameMode;
extern eGameState gGameState;
extern _GameOstrich gGameOstrich;
/// The event each mode broadcasts when it is entered.
extern const unsigned int sGameMode_DispatchTable[eGameMode_Count];

eGameMode zGameModeGet();
eGameState zGameStateGet();
_GameOstrich zGameGetOstrich();
void zGameSetOstrich(_GameOstrich ostrich);
/// The movie player's first sound-pause callback: whether movie sound is to be paused, which is
/// whether the game is paused.
bool DefaultFMVPauseSoundCB(bool pause);

/// Changes to a state and to the mode it belongs to, each only when it differs.
void zGameStateSwitch(eGameState state);
/// Asks for a state of the Game mode through the game-state switch event, as the dispatchers do.
void zGameSwitchGameState(eGameState state);
/// Changes mode and state as a switch event asks; any other event, or one without a parameter,
/// changes nothing.
void zGameStateSwitchEvent(unsigned int event, Zozu::EventAny* param);
/// Sets the state and broadcasts it, without further checks.
void zGameStateSwitch_Internal(eGameState state);
/// Sets the mode, pausing or resuming sound and the running cinematic, and broadcasts it.
void zGameModeSwitch_Internal(eGameMode mode);

/// The state of a mode's sub-state; eGameState_Count for any combination that has none.
eGameState SchemaModeStateToNewGameState(eGameMode mode, int subState);
/// The sub-state of a state within its mode; -1 for states without one.
int NewGameStateToSchemaGameState(eGameState state);

/// Names of modes and states, as the state trace prints them.
const char* zGameModeName(eGameMode mode);
const char* zGameStateName(eGameState state);
