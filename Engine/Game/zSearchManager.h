#pragma once
// The path-search manager: per scene it builds the search maps of every wall net and wall-net
// group and runs up to 16 searches as time-sliced tasks on a scheduler of its own.

#include "Engine/Game/zDelegate.h"
#include "Engine/Game/zDepot.h"
#include "Engine/Game/zModule.h"
#include "Engine/Game/zScheduler.h"
#include "Engine/Game/zSearchMap.h"
#include "Engine/Game/zSearchTask.h"

using zSearchMapDepot = zDepot<zSearchMap>;

/// A slot of the search table: its task and the caller's completion delegate (may be null).
struct SearchTaskEntry {
    zSearchTask task;
    zDelegateP0<void>* observer;
};

class zSearchManager final : public zModule {
public:
    static constexpr int kMaxSearches = 16;
    static constexpr float kTimeLimit = 1.0f / 600.0f;

    /// Builds the maps and the scheduler, then resets.
    void SceneSetup() override;
    /// Drops every search without telling its observer.
    void SceneReset() override;
    void Timestep(float dt) override { scheduler.Update(dt); }

    /// Starts a prepared strategy; false (observer never called) when no entry is free or the
    /// scheduler refuses. A run of the same strategy still going ends silently.
    bool RunSearch(zSearchStrategy* strategy, zDelegateP0<void>* observer);
    /// The map of the wall net or wall-net group of that id, or null.
    zSearchMap* FindMap(uint64_t sourceID) const { return mapDepot.Find(sourceID); }
    /// The task running `strategy`, for cancelling with the scheduler's Abort; null when none.
    zSearchTask* TaskOf(const zSearchStrategy* strategy);

    zSearchMapDepot mapDepot;
    zScheduler scheduler;
};

extern zSearchManager gSearchManager;
extern SearchTaskEntry gSearchTasks[zSearchManager::kMaxSearches];

/// Registers the path-search manager's module.
void zSearchManager_Startup();
