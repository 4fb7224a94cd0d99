#pragma once
// The path-search manager, as the game's start-up starts it.

/// Starts the path-search manager (it registers its game-level module).
void zSearchManager_Startup();
