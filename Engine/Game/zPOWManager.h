#pragma once
// The physics-object-group manager, as the game's start-up starts it.

/// Starts the physics-object-group manager (it registers its game-level module).
void zPOWManager_Startup();
