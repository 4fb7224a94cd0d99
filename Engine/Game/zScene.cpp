// The scene record, its type lists and object lookup. Loading, set-up, update, reset and saving wait
// for the scene's life steps: a scene record exists from zSceneInit to zSceneExit and holds the
// objects filed in it, no fade runs, and the loading screen starts without a scene's movie.
#include "Engine/Game/zScene.h"

#include "Engine/Core/x/xST.h"
#include "Engine/Game/zDispatcher.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNGLoadingScreen.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"

#include <cctype>
#include <cstring>

namespace {

constexpr uint32_t kTypeGameObject = 3;

zScene gScene;

// Where an entity's scene node lies in it, so that a listed node leads back to its object.
const ptrdiff_t kSceneNodeOffset = [] {
    static const World::Entity probe;
    return reinterpret_cast<const char*>(&probe.ogSceneNode) - reinterpret_cast<const char*>(&probe);
}();

void ClearScene(zScene& scene) {
    scene.sceneID = 0;
    for (BaseInfo& info : scene.baseInfo) {
        info.entz.Clear();
        info.size = 0;
    }
    scene.update_list.Clear();
    scene.ClearPendingSwitch();
}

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

xBase* zSceneFindObject(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager ? manager->FindHandle(id) : nullptr;
    // Handles of engine types hold asset data or engine entities, never a game object.
    if (!handle || !handle->entity || !Util::RTTID_DerivesFrom(handle->typeID, kTypeGameObject)) return nullptr;
    return static_cast<xBase*>(handle->entity);
}

void zSceneAddObject(zScene* scene, xBase* object) {
    BaseInfo& info = scene->baseInfo[object->baseType];
    info.entz.PushBack(&object->ogSceneNode);
    ++info.size;
}

void zSceneRemoveObject(zScene* scene, xBase* object) {
    Util::NodeListBase::Unlink(&object->ogSceneNode);
    --scene->baseInfo[object->baseType].size;
}

xBase* zSceneObjectOfNode(Util::NodeHeader* node) {
    return static_cast<xBase*>(reinterpret_cast<World::Entity*>(reinterpret_cast<char*>(node) - kSceneNodeOffset));
}
bool zSceneInMainMenu() { return globals.sceneCur && globals.sceneCur->sceneID == zSceneIdOf("MNUS"); }
bool zSceneIsNotFading() { return true; }

int16_t zSceneGetLevelIndex() {
    return static_cast<int16_t>(globals.sceneCur ? zDispatcher_FindLevelIndex(globals.sceneCur->sceneID) : -1);
}

bool zSceneInit(uint32_t sceneId, int, const char*) {
    ClearScene(gScene);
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
