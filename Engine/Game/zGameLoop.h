#pragma once
// One game frame, its frame time, and the pause questions the rest of the game asks.

#include "Engine/Game/zGame.h"
#include "Source/Engine/System/Time.h"

#include <cstdint>

/// What the frame asks of the application.
enum UnloadSceneEnum : int { UNLOADSCENE_NONE = 0, UNLOADSCENE_SCENESWITCH = 1, UNLOADSCENE_QUITGAME = 2 };

/// Bounds of the game's frame time in seconds.
constexpr float kGameFrameTimeMax = 0.1f;
constexpr float kGameFrameTimeMin = 0.00001f;
/// The frame time right after a full-screen movie.
constexpr float kGameFrameTimeAfterMovie = 1.0f / 60.0f;
/// Frames after a scene starts before the game reports that it is in the scene.
constexpr int kOstrichDelayFrames = 10;
/// Direction markers a portal can place the players at.
constexpr int kPlayerMarkerStartCount = 4;

/// The frame time every game system uses this frame, and the engine's before clamping.
extern float sTimeElapsed;
extern float gRealTimeElapsed;
/// Console time since engine start at the start of the frame.
extern System::Time sTimeCurrent;
/// Frame statistics: frames counted, ticks between frame starts and in the particle pre-render
/// step, and their averages in seconds.
extern int gloop_ct;
extern int64_t gloop_time;
extern int64_t gwait_time;
extern float gloop_time_secs;
extern float gloop_net_time_secs;
extern float gwait_time_secs;
extern unsigned int gFrameCount;
extern unsigned int gSceneFrameCount;
/// Frames left before the game reports that it is in the scene.
extern int ostrich_delay;
/// Set by the pause UI: leave the scene once play resumes.
extern bool gExitAfterPause;
/// Where the players start in the next scene.
extern uint64_t sPlayerMarkerStartID[kPlayerMarkerStartCount];
extern int sPlayerMarkerStartTotal;
extern float sGameOverTimer;

/// One game frame; whether to stay, load the next scene or leave for the front end.
UnloadSceneEnum zGameLoopBody();
/// End-of-frame mode work: 1 when a different scene has been chosen.
unsigned int zGameUpdateMode();
/// Play is frozen: mode Pause, Save, Title, Load or Boot, or a cinematic running.
bool zGameIsPaused();
/// 0 when pausing is not allowed, 2 when a controller went missing during play, 1 otherwise.
int zGameOkToPause();
/// Pauses into a state unless already paused.
void zGamePause(eGameState state);
/// Pauses when the game allows it now; whether it did.
bool zGamePauseIfPossible(eGameState state);
