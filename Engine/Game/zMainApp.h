#pragma once
// The game application state machine: start-up, the front end, loading and setting up a scene, the
// loading screen's wind-down, the game loop, and the exits to the next scene or the front end.

#include "Engine/Game/zMainScene.h"

#include <cstdint>

enum eModGameState : int {
    eNoState = 0,
    eMainInit = 1,            ///< resumable game start-up
    eGameInit = 2,            ///< front-end boot menu until a scene is chosen
    eSceneInit = 3,           ///< load and prepare the chosen scene
    eScenePostInit = 4,       ///< loading-screen wind-down, four updates
    eScenePostLoadScreen = 5, ///< close the loading screen, enter gameplay
    eSceneGameplay = 6,       ///< one game frame per update
    eSceneExit = 7,           ///< leave the scene for the next scene
    eGameShutdown = 8,        ///< leave the scene for the front end
    eMainShutdown = 9,        ///< release the game's global services
};

/// The frame buffer's size in pixels, refreshed at each start-up step.
extern int FB_XRES;
extern int FB_YRES;

/// One step of the application state machine (the game module's update).
void UpdateGameApp();
/// The game module's application state.
eModGameState zMainGetGameState();
/// Sets the application state (traced).
void zMainSetGameState(eModGameState state);
/// Name of an application state, as the state trace prints it.
const char* zMainGameStateName(eModGameState state);
/// The game module's exit: the state machine, the start-up steps and the boot menu stand as the
/// program starts, so a second start of the module walks the whole start-up again.
void zMainAppShutdown();
