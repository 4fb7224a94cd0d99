// The resumable scene init: the player scenes, then the scene's packs (its base scene's first, each
// under its own memory level), then the per-type object lists, the global persistent objects and the
// update list. Called once per engine update until it returns true.
#include "Engine/Core/x/xDecal.h"
#include "Engine/Core/x/xAnimEffects.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEntCullAccess.h"
#include "Engine/Core/x/xFFX.h"
#include "Engine/Core/x/xFont.h"
#include "Engine/Core/x/xGameFont.h"
#include "Engine/Core/x/xFXRibbon.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModelRefAnim.h"
#include "Engine/Core/x/xParticleBatch.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Game/zButtonMasherMashChecker.h"
#include "Engine/Game/zCameraFly.h"
#include "Engine/Game/zCinematic.h"
#include "Engine/Game/zCameraTweak.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zCheckpoint.h"
#include "Engine/Game/zFog.h"
#include "Engine/Game/zRain.h"
#include "Engine/Game/zCombatSystem.h"
#include "Engine/Game/zCollectibleInstancer.h"
#include "Engine/Game/zFXParticles.h"
#include "Engine/Game/zFXObjects.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zTrigger.h"
#include "Engine/Game/zModule.h"
#include "Engine/Game/zBTDepot.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zNeoDrivenLink.h"
#include "Engine/Game/zPlayerConstrainer.h"
#include "Engine/Game/zReference.h"
#include "Engine/Game/zRippleManager.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zShrapnel.h"
#include "Engine/Game/zTextBox.h"
#include "Engine/Game/zScene.h"
#include "Engine/Core/x/xLight.h"
#include "Engine/Game/zSceneDependency.h"
#include "Engine/Game/zPlayerResources.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Game/zSceneLightKit.h"
#include "Engine/Game/zSceneServices.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/AssetManager/Domains/DomainMgr.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Engine/Schema/Reference.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"

#include <cstring>
#include <iterator>

using Util::RTTID_IndexOfName;

int sMemDepthSceneInit = -1;
int sMemDepthSceneStart = -1;
int sMemDepthJustHIPStart = -1;
int sMemDepthJustHIPStartPlayer = -1;
int sSceneMemDepthStack[kSceneMemDepthStackSize] = {-1, -1};
int sSceneMemDepthStackTop = -1;

const uint32_t gPlayerTags[kPlayerTagCount] = {zSceneIdOf("PLYQ"), zSceneIdOf("PLYJ"), zSceneIdOf("PLYK"),
                                               zSceneIdOf("PLYG"), zSceneIdOf("PLYH"), zSceneIdOf("PLYB")};
uint32_t playerHipLoading[kPlayerTagCount] = {};
uint32_t playerHipLoaded[kPlayerTagCount] = {};
bool playerLoaded = false;

bool gInSceneResetOrInit = false;
bool gInSceneSetup = false;
int numResets = 0;
uint32_t gTransitionSceneID = 0;
uint32_t gNextSceneID = 0;
int gLevelChanged = 0;

const uint32_t s_baseTypeNeedsUpdate[kUpdateTypeCount] = {
    80, 73, 78, 76, 58, 168, 96, 101, 79, 103, 104, 114, 243, 92, 94, 126, 91, 90, 117, 118, 120, 156,
    121, 112, 107, 113, 122, 125, 127, 124, 128, 130, 131, 132, 108, 109, 159, 134, 149, 150, 151, 154,
    173, 119, 162, 171, 176, 110, 155, 135, 137, 133, 129, 138, 136, 111, 153, 115, 201, 191, 234, 200,
    238, 239};

namespace {

constexpr uint32_t kTypeReference = RTTID_IndexOfName("Reference");
constexpr uint32_t kTypePlayer = RTTID_IndexOfName("PlayerOG");
constexpr uint32_t kTypeSceneSettings = RTTID_IndexOfName("Scene");
constexpr int kPackKind = 1;
constexpr uint32_t kBulkScene = zSceneIdOf("BULK");
constexpr uint32_t kScenePlayers = 50;

eSceneInitState sceneInitState = eSceneInitState::eSceneInit;
uint32_t theLoadSceneID = 0;

const char* const kStateNames[] = {"eSceneInit", "eLoadingPlayer", "eLoadingScenes", "eInitObjects"};

void SetState(eSceneInitState state) {
    sceneInitState = state;
    Host::TracePrint(Host::Trace::State, "state scene %s", zSceneInitStateName(state));
}

// The settings a scene without its own record plays with.
Zozu::Scene MakeDefaultParameters() {
    Zozu::Scene defaults{};
    defaults.counts[0] = 20; // bombs
    defaults.counts[1] = 5;  // extra idle delay
    Shared::StoreBE<float>(defaults.values + Zozu::Scene::kLODFadeDistanceAt, 4.0f);
    return defaults;
}
const Zozu::Scene kDefaultParameters = MakeDefaultParameters();

const Zozu::Scene* FindParameters() {
    const int count = xSTAssetCountByType(kTypeSceneSettings);
    const void* last = count > 0 ? xSTFindAssetByType(kTypeSceneSettings, count - 1, nullptr) : nullptr;
    return last ? static_cast<const Zozu::Scene*>(last) : &kDefaultParameters;
}

// The player scenes still loading; false until every one has loaded.
bool PlayerScenesLoaded() {
    bool done = true;
    for (int i = 0; i < kPlayerTagCount; ++i) {
        const uint32_t id = playerHipLoading[i];
        if (id == 0) continue;
        if (xSTLoadStep(id) >= 1.0f) {
            xSTDisconnect(id, kPackKind);
            playerHipLoading[i] = 0;
            playerHipLoaded[i] = 1;
        } else {
            done = false;
        }
    }
    return done;
}

uint32_t UpperCaseId(uint32_t id) {
    uint32_t upper = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        uint32_t c = (id >> shift) & 0xFF;
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        upper |= c << shift;
    }
    return upper;
}

void BuildLoadList(uint32_t sceneId, const char* fullSceneName) {
    using D = zSceneDependency;
    if (D::nextSceneLoadListCount == 0) {
        D::_BuildSceneList(UpperCaseId(sceneId), fullSceneName, D::thisSceneLoadList, D::thisSceneLoadListCount);
        D::startLoadHere = D::thisSceneLoadListCount - 1;
    } else {
        std::memcpy(D::thisSceneLoadList, D::nextSceneLoadList, sizeof D::thisSceneLoadList);
        if (fullSceneName) {
            std::strncpy(D::thisSceneLoadList[0].sceneLayer, fullSceneName, D::kLayerBytes - 1);
            D::thisSceneLoadList[0].sceneLayer[D::kLayerBytes - 1] = '\0';
        }
        D::thisSceneLoadListCount = D::nextSceneLoadListCount;
    }
    D::currentScene = D::startLoadHere;
}

// Starts the packs of the next list entry under a memory level of their own; false when the list is
// exhausted. A scene whose packs cannot be preloaded is simply not queued.
bool StartNextListEntry() {
    using D = zSceneDependency;
    theLoadSceneID = 0;
    if (D::currentScene < 0) return false;
    const D::SceneRecord& entry = D::thisSceneLoadList[D::currentScene--];
    theLoadSceneID = entry.sceneID;
    if (theLoadSceneID == 0) return false;
    if (sSceneMemDepthStackTop + 1 < kSceneMemDepthStackSize) sSceneMemDepthStack[++sSceneMemDepthStackTop] = xMemPushBase();
    if (xSTPreLoadScene(theLoadSceneID, nullptr, kPackKind, entry.sceneLayer[0] ? entry.sceneLayer : nullptr))
        xSTQueueSceneAssets(theLoadSceneID, kPackKind);
    return true;
}

bool IsGameObject(const World::Entity* entity) { return entity && Util::RTTID_DerivesFrom(entity->typeID, kSceneTypeGameObject); }

// Files the objects of every scene-object type at the tails of their lists; returns how many.
// A handle that was registered but never activated has no object: it is reported and left out.
int FileObjects(zScene* scene) {
    int filed = 0;
    for (uint32_t type = 2; type < Util::kRTTIDTypeCount; ++type) {
        if (!Util::RTTID_DerivesFrom(type, kSceneTypeSceneObject)) continue;
        World::EntityHandleBase* handle = nullptr;
        for (int i = 0; (handle = xSTFindHandleByType(type, i)) != nullptr; ++i) {
            if (!IsGameObject(handle->entity)) {
                if (!handle->entity) OSReport("zSceneInit: asset 0x%016llX of type %u has no object; not in the scene\n",
                                              static_cast<unsigned long long>(handle->blobUID), type);
                continue;
            }
            zSceneAddObject(scene, static_cast<xBase*>(handle->entity));
            ++filed;
        }
    }
    return filed;
}

void CollectGlobalPersistent(zScene* scene) {
    auto visitFlagged = [](auto visit) {
        unsigned int type = 0;
        unsigned long long uid = 0;
        for (int i = 0; xSTFindAssetByScene(kBulkScene, i, nullptr, &type, &uid); ++i) {
            if (!Util::RTTID_DerivesFrom(type, kSceneTypeGameObject)) continue;
            xBase* object = zSceneFindObject(uid);
            if (object && (object->baseFlags & kBaseGlobalPersistent)) visit(object);
        }
    };
    uint32_t count = 0;
    visitFlagged([&](xBase*) { ++count; });
    scene->num_global_persistant = 0;
    scene->global_persistant = nullptr;
    if (count == 0) return;
    auto** array = static_cast<xBase**>(xMemAlloc(Memory::GlobalHeapMain, count * sizeof(xBase*), 0, static_cast<eMemMgrTag>(0x38)));
    if (!array) {
        OSReport("zSceneInit: no memory for %u global persistent objects\n", count);
        return;
    }
    visitFlagged([&](xBase* object) { array[scene->num_global_persistant++] = object; });
    scene->global_persistant = array;
}

void BuildUpdateList(zScene* scene) {
    scene->update_list.Clear();
    for (uint32_t type : s_baseTypeNeedsUpdate)
        zSceneForEachOfType(scene, type, [&](xBase* object) { scene->update_list.PushBack(&object->ogUpdateNode); });
}

// A reference whose record names a target holds that target's object (null when it has none).
void ResolveReferences(zScene* scene) {
    const World::EntityManager* manager = World::GetEntityManager();
    if (!manager) return;
    zSceneForEachOfType(scene, kTypeReference, [&](xBase* object) {
        const auto* asset = static_cast<const Zozu::Reference*>(manager->FindAsset(object->id));
        const uint64_t target = asset ? Shared::LoadBE<uint64_t>(asset->values) : 0;
        if (target != 0) static_cast<zReference*>(object)->current = zSceneFindObject(target);
    });
}

// Each NPC may hold two temporary animation transitions and state copies at once, beside a common
// reserve.
void SizeAnimationPools() {
    const int npcs = zNPCManager::_FindNumberOfBases();
    xAnimTempTransitionInit(2 * npcs + 32);
    xAnimTempStateInit(2 * npcs + 32);
}

// Players beyond the scene's player objects are dropped from the end of the party.
void TrimPlayers(zScene* scene) {
    const int inScene = static_cast<int>(scene->baseInfo[kTypePlayer].size);
    while (globals.players.numPlayers > inScene) globals.players.playerArray[--globals.players.numPlayers] = nullptr;
}

// The engine services' part of a scene start.
void zSceneInit_Extravaganza() {
    // The scene's animation players are there before its packs load, for the entities made at their
    // activation: every animated object of the scene plays on one layer with a blend layer.
    xAnimPoolInit(&globals.sceneCur->mempool, kScenePlayers, 1, 1, 0);
    xModelUniqueRefAnimationPoolInit(kRefUniqueAnimations);
    xModelRefAnimNodePoolInit(kRefInstanceNodes);
    InitAnimFXInstances();
    // Layouts of the last scene point into its texts: every text is laid out anew.
    xtextbox::clear_layout_cache();
    ztextbox::register_tags();
    ztextbox::clear_active();
    zButtonMasherController::Init();
    // The physics sounds' 64 slots are a fixed pool, given back whole at every scene exit.
    xParticleBatchSceneEnter();
    xDecal::scene_enter();
    xGameFontCache::ResetCache();
    // Update culling learns how to read the scene's entities before set-up collects them.
    xEntRegisterUpdateCullAccess();
    zTriggerRegisterServices();
    zModule::Mgr_ScenePrepare();
    zNeoDrivenLink::Init();
    // Per-entity effects and the shakes they run come from two small pools of the scene's memory.
    xFFXPoolInit(kFFXPoolSize);
    xFFXShakePoolInit(kFFXShakePoolSize);
    xFXRibbon::scene_enter();
    zModule::Mgr_SceneInit();
    // The widget instance pools first: the script pool's slots take them over.
    FX::zFXSpawn::SceneInit();
    zFXScriptSpawnPtMgr::Setup();
    zCollectibleInstancer::Setup();
    // Every scene starts with the default view walls and tether.
    zPlayerConstrainer::SetTether(zPlayerConstrainer::kDefaultTetherRatio);
    zPlayerConstrainer::SetConstraints(zPlayerConstrainer::kDefaultNearWall, zPlayerConstrainer::kDefaultFarWall);
    if (!gGameCheats.vyrnBlackWhiteStoryLevel) zSceneResetBWSwitch();
}

bool InitObjects(zScene* scene) {
    const int filed = FileObjects(scene);
    ResolveReferences(scene);
    SizeAnimationPools();
    TrimPlayers(scene);
    CollectGlobalPersistent(scene);
    BuildUpdateList(scene);
    zSceneApplyLightKit();
    FX::Particles::SceneEnter();
    FX::Objects::SceneEnter();
    xLightResolveLinks();
    Rain::OnSceneEnter();
    zFog_SceneInit();
    zRippleManager::GetInstance()->SceneEnter();
    FX::Shrapnel::zShrapnel_SceneInit(scene);
    zCheckpoint::SceneInit(scene);
    zCinematic_SceneInit();
    zCameraFly_SceneInit();
    zPlayer::inventory.Init();
    zCameraTweakGlobal_Init();
    zCombatSystemInit();
    gInSceneResetOrInit = false;
    zBombManager_SceneInit();
    const Zozu::Scene* p = scene->parameters;
    zSceneTrace("init objects %d maxbombs %u idledelay %u lodfade %.9g", filed, p->counts[0], p->counts[1],
                static_cast<double>(p->LODFadeDistance()));
    return true;
}

} // namespace

const char* zSceneInitStateName(eSceneInitState state) { return kStateNames[static_cast<int>(state)]; }

void zSceneMemPop(int& mark) {
    if (mark < 0) return;
    xMemPopBase(mark);
    mark = -1;
}

void zSceneMemPopDependency() {
    if (sSceneMemDepthStackTop < 0) return;
    xMemPopBase(sSceneMemDepthStack[sSceneMemDepthStackTop]);
    sSceneMemDepthStack[sSceneMemDepthStackTop--] = -1;
}

bool zSceneInit(uint32_t theSceneID, int reloadInProgress, const char* fullSceneName) {
    switch (sceneInitState) {
    case eSceneInitState::eSceneInit:
        if (sMemDepthJustHIPStartPlayer < 0) sMemDepthSceneInit = xMemPushBase();
        gInSceneResetOrInit = true;
        zSceneOpen(0);
        zPlayerResourcesLoadHIP(theSceneID);
        SetState(eSceneInitState::eLoadingPlayer);
        return false;
    case eSceneInitState::eLoadingPlayer:
        if (!PlayerScenesLoaded()) return false;
        playerLoaded = true;
        gTransitionSceneID = theSceneID;
        BuildLoadList(theSceneID, fullSceneName);
        if (reloadInProgress == 0 && sSceneMemDepthStackTop < 0) sMemDepthSceneStart = xMemPushBase();
        if (sSceneMemDepthStackTop < 0) sMemDepthJustHIPStart = xMemPushBase();
        zSceneInit_Extravaganza();
        StartNextListEntry();
        SetState(eSceneInitState::eLoadingScenes);
        return false;
    case eSceneInitState::eLoadingScenes:
        if (Domains::IsDomainUnloading()) return false;
        if (theLoadSceneID != 0) {
            if (xSTLoadStep(theLoadSceneID) < 1.0f) return false;
            xSTDisconnect(theLoadSceneID, kPackKind);
        }
        if (StartNextListEntry()) return false;
        globals.sceneCur->sceneID = theSceneID;
        globals.sceneCur->parameters = FindParameters();
        xSTSwitchScene(theSceneID, nullptr);
        SetState(eSceneInitState::eInitObjects);
        return false;
    case eSceneInitState::eInitObjects:
        // Behaviour trees are built once the scene's assets are in, before its objects set up.
        zBTFactory::SceneInit();
        zBTDepot::SceneInit();
        InitObjects(globals.sceneCur);
        SetState(eSceneInitState::eSceneInit);
        return true;
    }
    return false;
}
