#pragma once
// The front-end menu, as the game module's boot menu runs it.

#include <cstdint>

/// The menu's frame clock: seconds since start-up at its last frame.
extern float time_last;

/// One step of preparing the menu; true when it is ready.
bool zMenuSetup();
/// One step of the menu: the chosen scene's id (0 while nothing is chosen), its path into `path`
/// (at least 128 characters).
uint32_t zMenuLoop(int unused, char* path);
