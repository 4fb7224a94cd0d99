#pragma once
// A client's private scheduler and the lists of its live tasks: `running` holds every task started
// and not yet released, `dead` the released ones waiting for the client to destroy them.

#include "Engine/Game/zScheduler.h"
#include "Source/Engine/Util/PoolList.h"

class zBTClient;
class zBTTask;

class zBTInterpreter {
public:
    zBTInterpreter() = default;
    zBTInterpreter(const zBTInterpreter&) = delete;
    zBTInterpreter& operator=(const zBTInterpreter&) = delete;

    /// Sets the scheduler up without a time budget and gives both lists `maxTasks` nodes. False when
    /// scene memory runs out.
    bool Setup(int maxTasks, int entryLimit);
    /// The release observer: moves a released task from `running` to `dead`.
    void Close(zSchedulerTask* task, eTaskState state);
    /// Whether `task` is started and not yet released: only such a task may still be read, as a
    /// released one is destroyed at the end of its client's update.
    bool Runs(const zBTTask* task);

    zScheduler scheduler;
    zBTClient* client = nullptr;
    Util::PoolListBase running; ///< zBTTask* values (Util::PoolList<zBTTask*> nodes)
    Util::PoolListBase dead;
    zTaskObserver* releaseObserver = nullptr;
};
