// The players' resources. Waiting for the player framework: the scene-to-player mapping keys are not
// read and the player scenes are not loaded, so the next scene is only recorded. No character asset
// is overridden, so each player type's asset is the one named after its tag. No player type makes
// players or animation tables from an animation set yet.
#include "Engine/Game/zPlayerResources.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zSceneLife.h"

#include <algorithm>
#include <iterator>

namespace {
uint32_t gNextScene = 0;
}

void zPlayerResourcesSetNextScene(uint32_t sceneId) { gNextScene = sceneId; }
uint32_t zPlayerResourcesGetNextScene() { return gNextScene; }
void zPlayerResourcesParseScenePlayerMapping(xIniFile*) {}
int zPlayerResourcesCreatePlayers(int, xAnimTable**, World::EntityHandleBase*) { return 0; }

uint64_t zPlayerResourcesGetCharacterAssetID(uint32_t playerTag, int) {
    if (std::find(std::begin(gPlayerTags), std::end(gPlayerTags), playerTag) == std::end(gPlayerTags)) return 0;
    const char name[] = {static_cast<char>(playerTag >> 24), static_cast<char>(playerTag >> 16), static_cast<char>(playerTag >> 8),
                         static_cast<char>(playerTag), '\0'};
    return xUIDMgrFindUID(xStrHash(name));
}
