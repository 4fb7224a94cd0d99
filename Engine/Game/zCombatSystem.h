#pragma once
// The combat system, as the start-up and the game frame drive it.

/// Starts the combat system.
void zCombatSystemInit();
/// Its frame step.
void zCombatSystemUpdate(float dt);
