// Waits for the game module: the mode, the state and the ostrich setting are plain values, a pause
// only switches them, a pause state belongs to the pause mode and play to the game mode, and the game
// can be paused only while it is being played. The state values follow the game module when it lands.
#include "Engine/Game/zGame.h"

eGameMode gGameMode = eGameMode_None;
eGameState gGameState = eGameState_Playing;

namespace {
_GameOstrich gGameOstrich = eGameOstrich_Loading;
}

eGameMode zGameModeGet() { return gGameMode; }
void zGameModeSwitch(eGameMode mode) { gGameMode = mode; }
eGameState zGameStateGet() { return gGameState; }
void zGameStateSwitch(eGameState state) {
    gGameState = state;
    gGameMode = state == eGameState_Playing ? eGameMode_Game : eGameMode_Pause;
}

void zGameStateSwitchEvent(unsigned int eventId, int parameter) {
    if (eventId == kGameModeSwitchEvent && parameter == 1 && gGameMode == eGameMode_Pause) gGameState = ePauseState_TRC;
}

void zGamePause(eGameState state) {
    gGameMode = eGameMode_Pause;
    gGameState = state;
}

bool zGamePauseIfPossible(eGameState state) {
    if (gGameMode != eGameMode_Game) return false;
    zGamePause(state);
    return true;
}

_GameOstrich zGameGetOstrich() { return gGameOstrich; }
void zGameSetOstrich(_GameOstrich ostrich) { gGameOstrich = ostrich; }

void DefaultFMVPauseSoundCB(bool) {}
