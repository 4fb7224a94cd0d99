#pragma once
// A job processor whose worker slots take jobs from prioritised queues: four levels, a lower level
// always first, round-robin within a level with a per-queue frequency. Executable jobs run outside
// the processor's lock; fences and barriers act on the queue state under it.

#include "Source/Engine/System/CriticalSection.h"
#include "Source/Engine/System/JobProcessor.h"
#include "Source/Engine/System/SyncEvent.h"
#include "Source/Engine/System/Thread.h"
#include "Source/Engine/Util/CircularQueue.h"
#include "Source/Engine/Util/PoolArray.h"

#include <atomic>
#include <cstdint>

namespace System {

class CoreJobProcessor;
struct CoreQueueRef;

enum JobType : int {
    JOB_TYPE_EXECUTABLE = 0,
    JOB_TYPE_START_FENCE = 1,
    JOB_TYPE_COMPLETE_FENCE = 2,
    JOB_TYPE_COMPLETE_BARRIER = 3,
    JOB_TYPE_SIGNAL_BARRIER = 4,
    MAX_JOB_TYPE = 5,
};

/// A job of the core processor: its work and its kind.
class CoreJob : public Job {
public:
    void (*processCB)(CoreJobProcessor* processor, CoreQueueRef* queue, CoreJob* job) = nullptr;
    JobType type = JOB_TYPE_EXECUTABLE;
};

/// Holds its queue while set on it.
class CoreJobBarrier : public CoreJob {};

/// Passed once every job of its queue up to completeNumber has completed.
class CoreJobCompleteFence : public CoreJob {
public:
    std::atomic<bool> passed = false; ///< read by the fence's waiter
    SyncEvent event; ///< signalled when the fence is passed
    CoreJobCompleteFence* prev = nullptr;
    CoreJobCompleteFence* next = nullptr;
    uint32_t completeNumber = 0;
};

/// A queue of jobs attached to the core processor.
class CoreJobQueue : public JobQueue {
public:
    CoreJobProcessor* owner = nullptr;
    Util::CircularQueue<CoreJob*> queue;
};

/// An executable job being run, with its number in its queue.
struct CoreJobPendingRef {
    uint32_t number;
    CoreJob* job;
};

/// One queue as the processor sees it.
struct CoreQueueRef {
    CoreJobQueue* queue = nullptr;
    int32_t frequency = 0;   ///< f >= 0: up to f + 1 jobs in a row; -k: one job, then k rounds out
    int32_t iter = 0;        ///< countdown of the frequency
    uint32_t jobNumber = 0;  ///< jobs taken
    uint32_t completeNumber = 0; ///< every job up to this number is complete
    CoreJobPendingRef* pendingJobs = nullptr; ///< room for one entry per worker
    int32_t pendingJobsSize = 0;
    CoreJobBarrier* barrier = nullptr; ///< non-null while a barrier holds the queue
    CoreJobCompleteFence* completeFenceHead = nullptr;
    CoreJobCompleteFence* completeFenceTail = nullptr;
};

class CoreJobProcessor : public JobProcessor {
public:
    /// One worker: runs jobs until the processor is done.
    class Slot : public Thread::Runnable {
    public:
        void Run() override;

        CoreJobProcessor* owner = nullptr;
        int32_t slotIndex = 0;
        Thread thread;
    };

    /// The queues of one priority level.
    struct PriorityLevel {
        Util::PoolArray<CoreQueueRef> queues;
        int32_t nextQueueIndex = 0; ///< where the round-robin continues
    };
    static constexpr int kLevelCount = 4;

    /// Creates the lock and the events; no slots, no queues.
    CoreJobProcessor();

    /// Lets every slot's thread run.
    void Start() override;
    /// Tells the workers to stop, wakes them and waits for each slot's thread in slot order.
    void Stop() override;

    /// One worker step: takes and runs the next job, waiting while there is none; false once the
    /// processor is done.
    bool ProcessNextJob(int slot);
    /// The next queue to take a job from (lock held), or null when no queue may supply one.
    CoreQueueRef* NextQueue();
    /// Marks the executable job `number` of a queue complete and passes the fences it releases (lock held).
    void CompleteJob(CoreQueueRef& ref, uint32_t number);

    Util::PoolArray<Slot> slots;
    CriticalSection jobAccessCS; ///< guards every queue, pending-job and fence
    SyncEvent addJobEvent;       ///< work may be available
    SyncEvent completeJobEvent;
    int32_t nextQueueIndex = 0;
    PriorityLevel levels[kLevelCount];
    std::atomic<bool> done = false; ///< read by the workers

    /// The program's core processor; nothing gives it slots or queues.
    static CoreJobProcessor singleton;
};

} // namespace System
