#pragma once
// Cheats, as the game's start-up prepares them.

/// Prepares the cheat system.
void zCheatInit();
