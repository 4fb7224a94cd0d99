/*
 * Owns the lifetime of the DynaMemMgr that holds the volumes: built in startup stage 0, visited in
 * update stage 0 and torn down in shutdown stage 3. GetVolume reads memMgr, so the volumes can be
 * reached only between those two ends.
 */
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"

#include "Source/Engine/AssetManager/AssetNew.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/System/TestSuite.h"

using namespace System;

namespace Domains {

DynaMemModule::DynaMemModule() {
    events.stage[0] = kEventStartup | kEventFirstUpdate | kEventUpdate;
    events.stage[3] = kEventShutdown;
}

const RelativePriority* DynaMemModule::GetPriority(int& count) const {
    static RelativePriority r[2];
    // Starting after the test suite module and shutting down before it keeps the volumes' life
    // inside that module's.
    r[0] = {PRIORITY_AFTER, Test::testSuiteModule, kEventStartup};
    r[1] = {PRIORITY_BEFORE, Test::testSuiteModule, kEventShutdown};
    return RelationTable(r, count);
}

void DynaMemModule::Startup(int stage) {
    if (stage != 0 || memMgr) return;
    memMgr = AssetManager::New<DynaMemMgr>();
    if (!memMgr) return;
    for (int i = 0; i < MEMVOL_COUNT; ++i) memMgr->memVolume[i].Init(static_cast<enVolIdx>(i), g_memVolProps[i]);
}

void DynaMemModule::Update(int stage) {
    if (stage != 0 || !memMgr) return;
    for (MemVolume& v : memMgr->memVolume) {
        if (v.compactor.needMerge) v.compactor.MergeFreeBlocks();
    }
}

void DynaMemModule::Shutdown(int stage) {
    if (stage != 3 || !memMgr) return;
    // The volumes are members of the manager, so they shut down before it is deleted; the cleared
    // pointer lets a later Startup build anew.
    for (MemVolume& v : memMgr->memVolume) v.Shutdown();
    AssetManager::Delete(memMgr);
    memMgr = nullptr;
    ResetMemCallbacks();
}

namespace {
DynaMemModule gDynaMemModule;
ModuleRegistrator gDynaMemRegistrator(&gDynaMemModule, "DynaMemModule");
} // namespace

DynaMemModule* dynaMemModule = &gDynaMemModule;

} // namespace Domains
