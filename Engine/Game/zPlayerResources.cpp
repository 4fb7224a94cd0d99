// Waits for the player framework: the next scene is only recorded, and the scene-to-player mapping
// keys are not read yet.
#include "Engine/Game/zPlayerResources.h"

namespace {
uint32_t gNextScene = 0;
}

void zPlayerResourcesSetNextScene(uint32_t sceneId) { gNextScene = sceneId; }
uint32_t zPlayerResourcesGetNextScene() { return gNextScene; }
void zPlayerResourcesParseScenePlayerMapping(xIniFile*) {}
