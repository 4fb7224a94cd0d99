/*
 * Holds the application's scene ids and paths, with bounded copying into the fixed path buffers.
 */
#include "Engine/Game/zMainScene.h"

#include <cstring>

uint32_t gameSceneID = 0;
char gameScene[kGameScenePathBytes] = {};
uint32_t newGameSceneID = 0;
char newGameScene[kGameScenePathBytes] = {};

void zMainCopyScenePath(char (&target)[kGameScenePathBytes], const char* path) {
    std::strncpy(target, path ? path : "", kGameScenePathBytes - 1);
    // strncpy adds no terminator when the path has 127 characters or more.
    target[kGameScenePathBytes - 1] = '\0';
}

void zMainSetNextScene(uint32_t sceneId, const char* path) {
    gameSceneID = sceneId;
    zMainCopyScenePath(gameScene, path);
}
