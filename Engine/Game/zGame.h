#pragma once
// The game's modes, states and pause, as the console rules use them.

/// Game modes.
enum eGameMode : int { eGameMode_None = 0, eGameMode_Title = 1, eGameMode_Load = 3, eGameMode_Save = 4, eGameMode_Pause = 5, eGameMode_Game = 6 };
/// Game states (each mode has its own range).
enum eGameState : int { eGameState_Playing = 0, ePauseState_Pause = 4, ePauseState_TRC = 5 };

/// Whether the game is loading, playing a movie or in the scene.
enum _GameOstrich : int { eGameOstrich_Loading = 0, eGameOstrich_PlayingMovie = 1, eGameOstrich_InScene = 2, eGameOstrich_Total = 3 };

/// The pause mode's switch event; with parameter 1 it enters the console-rules pause state.
constexpr unsigned int kGameModeSwitchEvent = 0x322464E5;

extern eGameMode gGameMode;
extern eGameState gGameState;

eGameMode zGameModeGet();
void zGameModeSwitch(eGameMode mode);
eGameState zGameStateGet();
void zGameStateSwitch(eGameState state);
/// Sends a state-switch event to the game.
void zGameStateSwitchEvent(unsigned int eventId, int parameter);
/// Pauses the game into a pause state.
void zGamePause(eGameState state);
/// Pauses only when the game allows it now; whether it did.
bool zGamePauseIfPossible(eGameState state);
_GameOstrich zGameGetOstrich();
void zGameSetOstrich(_GameOstrich ostrich);
/// The movie player's first sound-pause callback: does nothing.
void DefaultFMVPauseSoundCB(bool pause);
