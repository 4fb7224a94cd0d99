#pragma once
// The game's modes, states and pause, as the console rules use them.

/// Game modes.
enum eGameMode : int { eGameMode_None = 0, eGameMode_Title = 1, eGameMode_Load = 3, eGameMode_Save = 4, eGameMode_Pause = 5, eGameMode_Game = 6 };
/// Game states (each mode has its own range).
enum eGameState : int { eGameState_Playing = 0, ePauseState_Pause = 4, ePauseState_TRC = 5 };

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
