#pragma once
// The front-end menu, as the game module's boot menu runs it: the set-up of the menu scene once it
// has loaded, and the menu's frame, which answers the chosen scene once the game mode becomes Game.

#include <cstdint>

/// The menu's frame clock: seconds since start-up at its last frame.
extern float time_last;

namespace zMenuNS {
/// The next set-up call starts a new set-up.
extern bool setupFirstRun;
/// The sound preload started by the set-up is still running.
extern bool threadInProgress;
/// The first menu of a run keeps drawing the world; later ones switch its rendering off.
extern bool dontClearScreenFirstTime;
/// The next loop call restarts the menu's clock.
extern bool loopFirstRun;
/// Counts menu frames while the loading screen is still up.
extern int waitCounter;
/// The scene id the loop answers once the mode is Game.
extern uint32_t nextSceneID;
extern int attractsPlayed;
extern float time_current;
extern float time_elapsed;
/// True until the first pass through the title's attract check.
extern bool sFirstBoot;
} // namespace zMenuNS

/// The front-end menu is running: from the start-up's first step of the menu scene until it leaves it.
bool zFrontEndMenuRunning();
/// One step of preparing the menu scene; true when it is ready.
bool zMenuSetup();
/// One menu frame (the int is not read): the chosen scene's id once the game mode is Game, else 0.
/// `scenePath` is null unless a pending portal chose the scene, then its scene path.
uint32_t zMenuLoop(int unused, const char*& scenePath);
