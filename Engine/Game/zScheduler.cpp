/*
 * Runs tasks in passes, one per Update, from a fixed pool of entries and two circular queues. A
 * pass moves the living entries from the entries queue to the active queue, then takes them one by
 * one, puts each back on entries and executes it if it is running. Run, Resume and Abort may be
 * called from inside a task or observer, and use the updating flag to tell whether a pass is under
 * way. Setup must succeed first, and Reset must follow it before more than one task fits.
 */
#include "Engine/Game/zScheduler.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Platform/Console/OS/OS.h"

namespace {

/// The console time base in seconds.
float NowSeconds() {
    const double ticksPerSecond = static_cast<double>(OSGetBusClock() / 4);
    return static_cast<float>(static_cast<double>(OSGetTime()) / ticksPerSecond);
}

} // namespace

const char* zTaskStateName(eTaskState state) {
    switch (state) {
    case eTaskState_Unknown: return "eTaskState_Unknown";
    case eTaskState_Running: return "eTaskState_Running";
    case eTaskState_Suspend: return "eTaskState_Suspend";
    case eTaskState_Complete: return "eTaskState_Complete";
    case eTaskState_Fail: return "eTaskState_Fail";
    case eTaskState_Abort: return "eTaskState_Abort";
    }
    return "?";
}

void zScheduler::CircularQueue::PushFront(Entry* e) {
    // Stepping back from slot 0 wraps to the last one: with mask 7, (0 - 1) & 7 is 7. Fullness
    // isn't tested; the queues have as many slots as the pool has entries.
    start = (start - 1) & mask;
    pool[start] = e;
    ++size;
}

void zScheduler::CircularQueue::PushBack(Entry* e) {
    pool[(start + size) & mask] = e;
    ++size;
}

zScheduler::Entry* zScheduler::CircularQueue::PopFront() {
    // The caller must know that the queue isn't empty.
    Entry* e = pool[start];
    start = (start + 1) & mask;
    --size;
    return e;
}

bool zScheduler::Setup(unsigned int maxTasksIn, float timeLimitIn, unsigned int entryLimitIn) {
    // The queues wrap by masking, which needs a power of two: 8 & 7 is 0 and passes, 6 & 5 is 4
    // and is refused.
    if (maxTasksIn == 0 || (maxTasksIn & (maxTasksIn - 1)) != 0) return false;
    entryPool = static_cast<Entry*>(xMemAlloc(Memory::GlobalHeapMain, maxTasksIn * sizeof(Entry), 0, eMemMgrTag_AI_Scheduler));
    active.pool = static_cast<Entry**>(xMemAlloc(Memory::GlobalHeapMain, maxTasksIn * sizeof(Entry*), 0, eMemMgrTag_AI_Scheduler));
    entries.pool = static_cast<Entry**>(xMemAlloc(Memory::GlobalHeapMain, maxTasksIn * sizeof(Entry*), 0, eMemMgrTag_AI_Scheduler));
    if (!entryPool || !active.pool || !entries.pool) {
        // A null pool marks the scheduler as unusable: Update and Run return at once on it.
        entryPool = nullptr;
        freeEntries = nullptr;
        maxTasks = 0;
        return false;
    }
    maxTasks = static_cast<int>(maxTasksIn);
    timeLimit = timeLimitIn;
    entryLimit = entryLimitIn;
    active.mask = entries.mask = maxTasksIn - 1;
    active.Clear();
    entries.Clear();
    // Only the first entry is free until Reset links the others.
    freeEntries = &entryPool[0];
    return true;
}

void zScheduler::Reset() {
    active.Clear();
    entries.Clear();
    freeEntries = nullptr;
    // Linking backwards leaves entry 0 at the head of the free list. Tasks still queued are
    // dropped without a call to their observers.
    for (int i = maxTasks - 1; i >= 0; --i) {
        entryPool[i] = {};
        entryPool[i].next = freeEntries;
        freeEntries = &entryPool[i];
    }
}

zScheduler::Entry* zScheduler::TakeFree() {
    Entry* e = freeEntries;
    if (e) freeEntries = e->next;
    return e;
}

void zScheduler::Free(Entry* e) {
    *e = {};
    e->next = freeEntries;
    freeEntries = e;
}

void zScheduler::Prepare() {
    entriesAdded = 0;
    active.Clear();
    // The count is read once, so an entry that a release observer adds to this queue waits for the
    // next pass.
    for (uint32_t n = entries.size; n > 0; --n) {
        Entry* e = entries.PopFront();
        // The processing mark keeps a task aborted between passes for one more pass, so that
        // Update can report the abort; the release follows in the pass after.
        if (!e->duplicate && (zTaskStateAlive(e->state) || e->processing)) {
            e->processing = false;
            active.PushBack(e);
            continue;
        }
        // A duplicate is freed silently, because its copy still carries the task and will make the
        // release call.
        if (!e->duplicate && e->releaseObserver) (*e->releaseObserver)(e->task, e->state);
        Free(e);
    }
}

void zScheduler::Update(float dt) {
    if (!entryPool) return;
    updating = true;
    Prepare();
    const float passStart = NowSeconds();
    while (!active.Empty()) {
        Entry* e = active.PopFront();
        // Queued before it executes, so a task that looks itself up during its own call is found
        // as visited.
        entries.PushBack(e);
        if (e->state == eTaskState_Running) e->state = e->task->Execute(dt);
        if (!zTaskStateAlive(e->state) && e->stateChangeObserver) (*e->stateChangeObserver)(e->task, e->state);
        // Checked after each entry, so at least one is handled per pass. A limit of zero or less
        // means no limit.
        if (timeLimit > 0.0f && NowSeconds() - passStart >= timeLimit) {
            // The unvisited entries lead the next pass, the last left first.
            while (!active.Empty()) entries.PushFront(active.PopFront());
            break;
        }
    }
    updating = false;
}

zScheduler::Entry* zScheduler::Find(const zSchedulerTask* task, bool& visited) const {
    visited = false;
    if (updating) {
        for (uint32_t i = 0; i < active.size; ++i)
            if (active.At(i)->task == task) return active.At(i);
    }
    for (uint32_t i = 0; i < entries.size; ++i) {
        Entry* e = entries.At(i);
        if (e->task == task && !e->duplicate) {
            visited = updating;
            return e;
        }
    }
    return nullptr;
}

bool zScheduler::IsScheduled(const zSchedulerTask* task) const {
    bool visited = false;
    return task && Find(task, visited) != nullptr;
}

bool zScheduler::Run(zSchedulerTask* task, zTaskObserver* stateChangeObserver, zTaskObserver* releaseObserver) {
    if (!task || !entryPool) return false;
    bool visited = false;
    // A task already scheduled counts as success, but keeps its old state and observers.
    if (Find(task, visited)) return true;
    Entry* e = TakeFree();
    if (!e) return false;
    *e = {task, eTaskState_Running, stateChangeObserver, releaseObserver, false, false, nullptr};
    // A task started during a pass runs next in that same pass, until entryLimit such additions
    // are used up; later ones wait for the next pass. This stops tasks that start tasks from
    // prolonging a pass without end.
    if (updating && entriesAdded < entryLimit) {
        ++entriesAdded;
        active.PushFront(e);
    } else {
        entries.PushBack(e);
    }
    return true;
}

zScheduler::Entry* zScheduler::FindAliveToChange(zSchedulerTask* task, bool copyToFront) {
    bool visited = false;
    Entry* e = task ? Find(task, visited) : nullptr;
    if (!e || !zTaskStateAlive(e->state)) return nullptr;
    if (!visited) return e;
    // The pass already went by this entry: a copy queued in the pass carries the change, and the
    // visited entry is dropped next pass.
    Entry* copy = TakeFree();
    // With no free entry the change is refused, and the old entry is still unmarked and intact.
    if (!copy) return nullptr;
    *copy = *e;
    copy->next = nullptr;
    e->duplicate = true;
    if (copyToFront) {
        active.PushFront(copy);
    } else {
        active.PushBack(copy);
    }
    return copy;
}

bool zScheduler::Resume(zSchedulerTask* task) {
    // A resumed task runs again later in this pass; an aborted one reports next.
    Entry* e = FindAliveToChange(task, false);
    if (!e) return false;
    e->state = eTaskState_Running;
    if (e->stateChangeObserver) (*e->stateChangeObserver)(e->task, eTaskState_Running);
    return true;
}

bool zScheduler::Abort(zSchedulerTask* task) {
    Entry* e = FindAliveToChange(task, true);
    if (!e) return false;
    e->state = eTaskState_Abort;
    // Within a pass the entry or its copy is still ahead in the active queue and needs no mark.
    if (!updating) e->processing = true;
    return true;
}
