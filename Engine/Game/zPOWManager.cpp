// The physics-object-group manager and its per-scene object factory.
#include "Engine/Game/zPOWManager.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPOWGroup.h"
#include "Engine/Game/zScene.h"

#include "Platform/Console/OS/OS.h"

#include <new>

// Keeps one object factory alive per scene: ScenePrepare lays it over a 128 KB block, and
// SceneExit empties it and puts a blank one in its place for the next scene.
zFactory zPOWManager::factory;
zPOWManager gPOWManager;

namespace {
constexpr int kPOWManagerTag = 0x504F574D; // 'POWM'
} // namespace

void zPOWManager::ScenePrepare() {
    void* block = xMemAlloc(Memory::GlobalHeapMain, kPOWFactoryBytes, 0, eMemMgrTag_Physics);
    if (block) factory.Initialize(block, kPOWFactoryBytes, nullptr);
    else OSReport("zPOWManager: no memory for the object factory; no physics object group gets objects\n");
    SceneReset();
}

void zPOWManager::SceneExit() {
    if (zScene* scene = globals.sceneCur) zSceneForEachOfType(scene, kPOWGroupTypeIndex, [](xBase* b) { static_cast<zPOWGroup*>(b)->SceneExit(); });
    // The groups go first because their props come from this factory. Placement new then restores
    // a live object, which the next Initialize and the static destructor at program end both need.
    factory.~zFactory();
    new (&factory) zFactory();
}

void zPOWManager_Startup() { zModuleMgr_RegisterModule(&gPOWManager, kPOWManagerTag, "POW Manager", MODULE_PRIORITY_NORMAL, MODULE_PRIORITY_NORMAL); }
