// The scene record, its type lists and object lookup, and the scene trace. The life steps that fill
// and empty the record have files of their own.
#include "Engine/Game/zScene.h"

#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xUtil.h"
#include "Engine/Game/zDispatcher.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPortal.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kTypeGameObject = 3;

zScene gScene;

// Where an entity's scene node lies in it, so that a listed node leads back to its object.
const ptrdiff_t kSceneNodeOffset = [] {
    static const World::Entity probe;
    return reinterpret_cast<const char*>(&probe.ogSceneNode) - reinterpret_cast<const char*>(&probe);
}();

// Where an entity's update node lies in it.
const ptrdiff_t kUpdateNodeOffset = [] {
    static const World::Entity probe;
    return reinterpret_cast<const char*>(&probe.ogUpdateNode) - reinterpret_cast<const char*>(&probe);
}();

void ClearScene(zScene& scene) {
    scene.sceneID = 0;
    scene.flags = 0;
    scene.gravity = 0.0f;
    scene.num_global_persistant = 0;
    scene.global_persistant = nullptr;
    scene.parameters = nullptr;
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
    if (assetPortal) return zPortalGetSceneID(assetPortal);
    return manualPortal ? zScenePathToID(manualPortal) : 0;
}

const char* zPortalPending::GetScenePath() const { return assetPortal ? assetPortal->ScenePath() : manualPortal; }
int zPortalPending::GetDirectionIDCount() const { return assetPortal ? static_cast<int>(assetPortal->DirectionCount()) : 0; }
uint64_t zPortalPending::GetDirectionID(int index) const {
    return assetPortal && index >= 0 ? assetPortal->DirectionID(static_cast<uint32_t>(index)) : 0;
}
uint64_t zPortalPending::GetCameraID() const { return assetPortal ? assetPortal->passet->cameraID.Get() : 0; }

void zPortalPending::Set(const char* scenePath) {
    // The caller's text may not outlive the switch: the pending path is a copy.
    static char sPendingScenePath[kScenePathBytes];
    if (!globals.sceneCur) return;
    globals.sceneCur->pendingPortal.assetPortal = nullptr;
    globals.sceneCur->pendingPortal.manualPortal = nullptr;
    if (!scenePath) return;
    if (std::snprintf(sPendingScenePath, sizeof sPendingScenePath, "%s", scenePath) < 0) return;
    globals.sceneCur->pendingPortal.manualPortal = sPendingScenePath;
}

const char* zPortalPending::Get() { return globals.sceneCur ? globals.sceneCur->pendingPortal.manualPortal : nullptr; }

xBase* zSceneFindObject(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager ? manager->FindHandle(id) : nullptr;
    // Handles of engine types hold asset data or engine entities, never a game object; and a record
    // of a game type that stays pure data has a stub entity, which is no game object either.
    if (!handle || !handle->entity || !Util::RTTID_DerivesFrom(handle->entity->typeID, kTypeGameObject)) return nullptr;
    return static_cast<xBase*>(handle->entity);
}

xBase* zSceneFindEntity(const char* name) {
    const uint64_t id = name ? xUIDMgrFindUID(xStrHash(name)) : 0;
    return id ? zSceneFindObject(id) : nullptr;
}

namespace {

// An object is filed under the type it was made as. One its maker left without any type (an NPC
// that did not load) stays with the untyped objects, where no kind's visit finds it.
uint32_t FiledType(const xBase* object) { return object->baseType != 0 ? object->typeID : 0; }

} // namespace

void zSceneAddObject(zScene* scene, xBase* object) {
    BaseInfo& info = scene->baseInfo[FiledType(object)];
    info.entz.PushBack(&object->ogSceneNode);
    ++info.size;
}

void zSceneRemoveObject(zScene* scene, xBase* object) {
    Util::NodeListBase::Unlink(&object->ogSceneNode);
    --scene->baseInfo[FiledType(object)].size;
}

xBase* zSceneObjectOfNode(Util::NodeHeader* node) {
    return static_cast<xBase*>(reinterpret_cast<World::Entity*>(reinterpret_cast<char*>(node) - kSceneNodeOffset));
}

xBase* zSceneObjectOfUpdateNode(Util::NodeHeader* node) {
    return static_cast<xBase*>(reinterpret_cast<World::Entity*>(reinterpret_cast<char*>(node) - kUpdateNodeOffset));
}

int16_t zSceneGetLevelIndex() {
    return static_cast<int16_t>(globals.sceneCur ? zDispatcher_FindLevelIndex(globals.sceneCur->sceneID) : -1);
}

zScene* zSceneOpen(uint32_t sceneId) {
    ClearScene(gScene);
    gScene.sceneID = sceneId;
    globals.sceneCur = &gScene;
    return &gScene;
}

void zSceneTrace(const char* format, ...) {
    if (!Host::TraceOn(Host::Trace::Scene)) return;
    char rest[192];
    va_list args;
    va_start(args, format);
    std::vsnprintf(rest, sizeof rest, format, args);
    va_end(args);
    const uint32_t id = globals.sceneCur ? globals.sceneCur->sceneID : 0;
    Host::TracePrint(Host::Trace::Scene, "scene %s %s", xUtil_idtag2string(id, 0), rest);
}
