#pragma once
// The achievements manager, as the game's start-up starts it.

/// Starts the achievements manager (it registers its game-level module).
void zAchievementsMgr_Startup();
