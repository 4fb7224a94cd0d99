// The scene-id rule and the pack operations are the game's own. The rest waits for the game's
// scenes: a scene record exists from zSceneInit to zSceneExit but holds no objects, so no object is
// found, events reach no one (the last broadcast is only recorded), no fade runs, the loading screen
// starts without a scene's movie, and loading, set-up, update, reset and saving have nothing to do.
#include "Engine/Game/zScene.h"

#include "Engine/Core/x/xST.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNGLoadingScreen.h"

#include <cctype>
#include <cstring>

namespace {

zScene gScene;
unsigned int gLastEvent = 0;
unsigned int gLastType = 0;
int gLastWord = 0;

} // namespace

uint32_t zScenePathToID(const char* path) {
    if (!path) return 0;
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    char id[4] = {};
    for (int i = 0; i < 4 && name[i]; ++i) id[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    if (std::memcmp(id, "WMNS", 4) == 0) std::memcpy(id, "MNUS", 4);
    uint32_t value = 0;
    for (char c : id) value = (value << 8) | static_cast<unsigned char>(c);
    return value;
}

bool zSceneLoadPackFile(uint32_t sceneId, int options, bool, const char* layer) {
    if (layer && !layer[0]) layer = nullptr;
    if (!xSTPreLoadScene(sceneId, nullptr, options, layer) && (options & 3)) return false;
    xSTQueueSceneAssets(sceneId, options);
    return true;
}

bool zSceneLoadPackFileStep(uint32_t sceneId, int options) {
    if (xSTLoadStep(sceneId) < 1.0f) return false;
    xSTDisconnect(sceneId, options);
    return true;
}

uint32_t zPortalPending::GetSceneID() const {
    if (assetPortal) return 0; // portal objects arrive with the level mechanics
    return manualPortal ? zScenePathToID(manualPortal) : 0;
}

const char* zPortalPending::GetScenePath() const { return assetPortal ? nullptr : manualPortal; }
int zPortalPending::GetDirectionIDCount() const { return 0; }
uint64_t zPortalPending::GetDirectionID(int) const { return 0; }

void zPortalPending::Set(const char* scenePath) {
    if (globals.sceneCur) globals.sceneCur->pendingPortal.manualPortal = scenePath;
}

const char* zPortalPending::Get() { return globals.sceneCur ? globals.sceneCur->pendingPortal.manualPortal : nullptr; }

xBase* zSceneFindObject(uint64_t) { return nullptr; }
bool zSceneInMainMenu() { return globals.sceneCur && globals.sceneCur->sceneID == zSceneIdOf("MNUS"); }
bool zSceneIsNotFading() { return true; }

void zEntEvent(xBase*, unsigned int, xBase*, unsigned int, Zozu::EventAny*, ForceEvent) {}

void zEntEventAllOfType(xBase*, unsigned int, unsigned int toEvent, Zozu::EventAny* params, unsigned int typeIndex, ForceEvent) {
    gLastEvent = toEvent;
    gLastType = typeIndex;
    gLastWord = params ? static_cast<Zozu::EventActionOneInt*>(params)->value.Get() : 0;
}

void zEntEventAllOfType(unsigned int toEvent, unsigned int typeIndex) { zEntEventAllOfType(nullptr, 0, toEvent, nullptr, typeIndex, FE_NO); }

void zEntEventLastOfType(unsigned int& eventId, unsigned int& type, int& firstWord) {
    eventId = gLastEvent;
    type = gLastType;
    firstWord = gLastWord;
}

bool zSceneInit(uint32_t sceneId, int, const char*) {
    gScene = zScene{};
    gScene.sceneID = sceneId;
    globals.sceneCur = &gScene;
    return true;
}

void zSceneSetup() {}
void zSceneUpdate(float) {}
void zSceneUpdate_AfterPlayerUpdate(float) {}
void zSceneExit(int) { globals.sceneCur = nullptr; }
void zSceneReset() {}
void zSceneStartLoadingScreen(uint32_t, uint32_t) { gNGLoadingScreen.Start(); }
void zSceneSaveGameIfPossible() {}
void zSceneStoreCheckPoint(uint64_t) {}
