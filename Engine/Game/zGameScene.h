#pragma once
// The game-level steps around a scene: loading it, preparing it, starting play and leaving it; the
// players' return to the portal's markers; the console rules' shut-down consent.

#include <cstdint>

/// Debug requests: reload the current scene; take a portal even to the same scene.
extern bool g_debugReloadScene;
extern bool g_debugForcePortal;

/// One step of loading a scene; true when it is loaded and the players are in it.
bool zGameInit(uint32_t sceneId, const char* path);
/// Binds the party's players to the scene's player records and parks the players that sit the
/// scene out.
void zGameInitPlayer(uint32_t sceneId);
/// One step of preparing the loaded scene; true when done.
bool zGameSetup();
/// Starts play.
void zGameLoopStartup();
/// Leaves the scene.
void zGameExit();
/// After a portal within the scene, puts the players at the portal's markers.
void zGameResetPlayerToSceneStart();
/// The console rules' shut-down callback: true when the program may shut down.
bool ShutdownCB();
