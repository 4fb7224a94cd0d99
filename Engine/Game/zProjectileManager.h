#pragma once
// The projectile manager, as the game's start-up starts it.

/// Starts the projectile manager (it registers its game-level module).
void zProjectileManager_Startup();
