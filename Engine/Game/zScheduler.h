#pragma once
// Runs cooperative tasks on the main thread, one pass per Update. Bookkeeping lives in a fixed
// entry pool and two fixed rings made at Setup; nothing is allocated afterwards. A finished task's
// state-change observer runs in the pass that saw it finish, its release observer in the next
// pass's Prepare, when the entry is recycled.

#include "Engine/Game/zSchedulerTask.h"

#include <cstdint>

class zScheduler {
public:
    /// One scheduled task.
    struct Entry {
        zSchedulerTask* task;
        eTaskState state;
        zTaskObserver* stateChangeObserver;
        zTaskObserver* releaseObserver;
        bool processing; ///< keep this finished entry for one more pass (an abort made outside a pass)
        bool duplicate;  ///< superseded by a copy; dropped silently
        Entry* next;     ///< free-list link
    };

    /// A ring of entry pointers over `mask` + 1 slots.
    struct CircularQueue {
        uint32_t start;
        uint32_t size;
        uint32_t mask;
        Entry** pool;

        bool Empty() const { return size == 0; }
        Entry*& At(uint32_t i) const { return pool[(start + i) & mask]; }
        void PushFront(Entry* e);
        void PushBack(Entry* e);
        Entry* PopFront();
        void Clear() { start = size = 0; }
    };

    /// Allocates the pool and the rings for `maxTasks` (a power of two) entries from scene memory.
    /// Only one entry is free until Reset links the rest. False when memory runs out.
    bool Setup(unsigned int maxTasks, float timeLimit, unsigned int entryLimit);
    /// Empties both rings and frees every entry; tells no observer and touches no task.
    void Reset();
    /// One pass: Prepare, then execute the visited entries within the time budget.
    void Update(float dt);
    /// Schedules `task` as Running; true also when it already was (its first observers stay).
    bool Run(zSchedulerTask* task, zTaskObserver* stateChangeObserver, zTaskObserver* releaseObserver);
    /// Sets an alive task back to Running and tells its state-change observer.
    bool Resume(zSchedulerTask* task);
    /// Marks an alive task Abort; its state-change observer hears of it when a pass reaches it.
    bool Abort(zSchedulerTask* task);
    /// True when `task` has a live (not superseded) entry; for tests and tools.
    bool IsScheduled(const zSchedulerTask* task) const;

    Entry* entryPool = nullptr;
    Entry* freeEntries = nullptr;
    CircularQueue active = {};
    CircularQueue entries = {};
    int maxTasks = 0;
    float timeLimit = -1.0f;
    uint32_t entryLimit = 0;
    uint32_t entriesAdded = 0;
    bool updating = false;

private:
    /// Recycles finished entries and moves the rest to `active`.
    void Prepare();
    /// The entry of `task` (see the lookup rule); `visited` tells whether it was already visited in
    /// this pass.
    Entry* Find(const zSchedulerTask* task, bool& visited) const;
    /// The alive entry of a task whose state is about to change, or its copy when the pass has already
    /// visited it; null when there is none or no entry is free for the copy.
    Entry* FindAliveToChange(zSchedulerTask* task, bool copyToFront);
    Entry* TakeFree();
    void Free(Entry* e);
};
