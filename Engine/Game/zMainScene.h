#pragma once
// The scene the application loads next and the one the front end chose, shared by the application
// state machine and the boot menu.

#include <cstdint>

/// Bytes of a scene path the application keeps, terminator included.
constexpr int kGameScenePathBytes = 128;

/// The scene the next eSceneInit loads.
extern uint32_t gameSceneID;
extern char gameScene[kGameScenePathBytes];
/// The scene the front end chose last; id 0 means none.
extern uint32_t newGameSceneID;
extern char newGameScene[kGameScenePathBytes];

/// Copies at most 127 characters of a scene path and terminates it; null copies an empty path.
void zMainCopyScenePath(char (&target)[kGameScenePathBytes], const char* path);
/// The scene the next eSceneInit loads: its id and at most 127 characters of its path.
void zMainSetNextScene(uint32_t sceneId, const char* path);
