/*
 * Creates the entity manager and its per-type trees at startup stage 0 and tears them down at
 * shutdown stage 0. The manager is built in a heap block, while its trees hang from static
 * members, so both must be reset for a later startup to begin empty.
 */
#include "Source/Engine/World/EntityMgrModule.h"

#include "Source/Engine/Memory/NewArray.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/EntityManager.h"

#include <new>

using namespace System;

namespace World {

EntityMgrModule::EntityMgrModule() { events.stage[0] = kEventStartup | kEventShutdown; }

void EntityMgrModule::Startup(int stage) {
    if (stage != 0 || entityMgr) return;
    constexpr Memory::GlobalHeapEnum heap = Memory::GlobalHeapMain;
    void* block = Memory::AllocGlobalHeap(sizeof(EntityManager), heap, eMemMgrTag_AssetManager, false);
    if (!block) return;
    // Both allocations are secured before either is published, so a failure leaves entityMgr null
    // and nothing leaked.
    HandleTypeTree* trees = NewArray<HandleTypeTree>(heap, eMemMgrTag_AssetManager, Util::g_rttidMaxType);
    if (!trees) {
        Memory::FreeGlobalHeap(block, heap);
        return;
    }
    entityMgr = new (block) EntityManager();
    EntityManager::g_handleTypeTrees = trees;
}

void EntityMgrModule::Shutdown(int stage) {
    if (stage != 0 || !entityMgr) return;
    // Entities still active are not deactivated here.
    while (!entityMgr->handleList.Empty()) {
        Util::NodeHeader* first = entityMgr->handleList.First();
        // RemoveHandle does not touch the update-render list, so the handle must leave it first or
        // the list would keep a pointer to a freed slot.
        Util::PoolList<EntityHandleBase>::Value(first).RemoveEntityFromWorld();
        entityMgr->RemoveHandle(first);
    }
    constexpr Memory::GlobalHeapEnum heap = Memory::GlobalHeapMain;
    entityMgr->~EntityManager();
    Memory::FreeGlobalHeap(entityMgr, heap);
    entityMgr = nullptr;
    EntityManager::g_handleSortedTree.Clear();
    // Freed only after the loop, because each RemoveHandle reaches into these trees.
    DeleteArray(heap, EntityManager::g_handleTypeTrees, Util::g_rttidMaxType);
    EntityManager::g_handleTypeTrees = nullptr;
    Util::ForgetReportedFields(); // the records reported are gone with their handles
}

namespace {
EntityMgrModule gEntityMgrModule;
ModuleRegistrator gEntityMgrRegistrator(&gEntityMgrModule, "EntityMgrModule");
} // namespace

EntityMgrModule* entityMgrModule = &gEntityMgrModule;

} // namespace World
