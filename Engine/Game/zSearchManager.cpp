/*
 * Runs path searches from a fixed table of task slots, where a null strategy marks a free slot.
 * RunSearch fills a slot and schedules its task, and when the scheduler releases that task,
 * SearchDone tells the caller and cleans the slot up. SceneSetup has to come first, since it makes
 * the scheduler's pool and the search maps.
 */
#include "Engine/Game/zSearchManager.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zSearchMapCreatorNavMesh.h"
#include "Engine/Game/zSearchMapCreatorNavMeshGroup.h"
#include "Platform/Console/OS/OS.h"

#include <new>

zSearchManager gSearchManager;
SearchTaskEntry gSearchTasks[zSearchManager::kMaxSearches];

namespace {

constexpr int kSearchManagerTag = 0x53434D47; // 'SCMG'

/// Frees the entry whose task the scheduler let go, telling its observer first.
void SearchDone(void*, zSchedulerTask* task, eTaskState) {
    for (SearchTaskEntry& entry : gSearchTasks) {
        if (&entry.task != task) continue;
        if (entry.observer) (*entry.observer)();
        entry.task.Cleanup();
        entry.observer = nullptr;
        return;
    }
}

// Scheduler entries keep a pointer to this delegate, so it has to outlive them.
zTaskObserver releaseObserver{nullptr, &SearchDone};

template <typename Creator>
Creator* NewCreator() {
    void* memory = xMemAlloc(Memory::GlobalHeapMain, sizeof(Creator), 0, eMemMgrTag_AI_Search);
    return memory ? new (memory) Creator() : nullptr;
}

} // namespace

void zSearchManager::SceneSetup() {
    mapDepot.Clear();
    mapDepot.RegisterCreator(NewCreator<zSearchMapCreatorNavMesh>());
    mapDepot.RegisterCreator(NewCreator<zSearchMapCreatorNavMeshGroup>());
    if (!mapDepot.Build()) OSReport("SearchManager: no memory for the search maps; paths are searched on none\n");
    scheduler = zScheduler();
    if (!scheduler.Setup(kMaxSearches, kTimeLimit, 0)) OSReport("SearchManager: no memory for the search scheduler; no search runs\n");
    // Also links the pool's remaining entries, since Setup leaves just one free.
    SceneReset();
}

void zSearchManager::SceneReset() {
    // The pool is null until Setup has made it. The scheduler drops its task pointers before the
    // tasks are cleaned up.
    if (scheduler.entryPool) scheduler.Reset();
    for (SearchTaskEntry& entry : gSearchTasks) {
        entry.task.Cleanup();
        entry.observer = nullptr;
    }
}

bool zSearchManager::RunSearch(zSearchStrategy* strategy, zDelegateP0<void>* observer) {
    SearchTaskEntry* free = nullptr;
    // The loop goes on past the first free slot, because an older run of the strategy may sit
    // further along. A slot aborted here is not reused in this call: with all 16 taken, restarting
    // one of them aborts it and still returns false.
    for (SearchTaskEntry& entry : gSearchTasks) {
        if (!entry.task.strategy) {
            if (!free) free = &entry;
        } else if (entry.task.strategy == strategy) {
            scheduler.Abort(&entry.task);
            // With no observer left, SearchDone releases the replaced run silently.
            entry.observer = nullptr;
        }
    }
    if (!free || !strategy) return false;
    free->task.strategy = strategy;
    free->observer = observer;
    if (scheduler.Run(&free->task, nullptr, &releaseObserver)) return true;
    free->task.Cleanup();
    free->observer = nullptr;
    return false;
}

zSearchTask* zSearchManager::TaskOf(const zSearchStrategy* strategy) {
    // A null strategy would otherwise match a free slot.
    for (SearchTaskEntry& entry : gSearchTasks)
        if (strategy && entry.task.strategy == strategy) return &entry.task;
    return nullptr;
}

void zSearchManager_Startup() {
    zModuleMgr_RegisterModule(&gSearchManager, kSearchManagerTag, "SearchManager", MODULE_PRIORITY_NORMAL, MODULE_PRIORITY_NORMAL);
}
