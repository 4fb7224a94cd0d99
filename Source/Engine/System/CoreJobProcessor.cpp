/*
 * Runs jobs from prioritised queues on worker threads. Each slot's thread loops over
 * ProcessNextJob, which picks a queue through NextQueue and pops its oldest job under jobAccessCS.
 * An executable job runs with the lock released and is then retired by CompleteJob, which moves
 * the queue's complete number on and passes the fences it reaches.
 */
#include "Source/Engine/System/CoreJobProcessor.h"

namespace System {

CoreJobProcessor CoreJobProcessor::singleton;

CoreJobProcessor::CoreJobProcessor() {
    jobAccessCS.Create();
    addJobEvent.Init();
    completeJobEvent.Init();
}

void CoreJobProcessor::Start() {
    done = false;
    for (int i = 0; i < slots.size; ++i) slots[i].thread.Start(&slots[i]);
}

void CoreJobProcessor::Stop() {
    done = true;
    // One signal is enough: done is already set, and each worker that leaves Run signals again for
    // the next.
    addJobEvent.Signal();
    for (int i = 0; i < slots.size; ++i) slots[i].thread.WaitForStop();
}

void CoreJobProcessor::Slot::Run() {
    while (owner->ProcessNextJob(slotIndex)) {
    }
    // Another waiting worker wakes and sees that the processor is done.
    owner->addJobEvent.Signal();
}

bool CoreJobProcessor::ProcessNextJob(int) {
    jobAccessCS.Enter();
    while (!done) {
        CoreQueueRef* ref = NextQueue();
        if (!ref) {
            // The lock is given up for the wait so that others can change the queues; done is
            // tested again after waking.
            jobAccessCS.Leave();
            addJobEvent.Wait();
            jobAccessCS.Enter();
            continue;
        }
        // Another worker may find more work.
        addJobEvent.Signal();
        // Numbers start at 1, so a complete number of 0 means that nothing has finished.
        const uint32_t number = ++ref->jobNumber;
        Util::CircularQueue<CoreJob*>& queue = ref->queue->queue;
        CoreJob* job = queue.pool[queue.start];
        --queue.size;
        // The mask wraps the index: with a mask of 7, slot 7 is followed by slot 0.
        queue.start = (queue.start + 1) & queue.mask;
        if (job->type == JOB_TYPE_EXECUTABLE) {
            // Recorded before the lock is released, so a worker finishing a later job of this
            // queue still counts this one as running.
            ref->pendingJobs[ref->pendingJobsSize++] = {number, job};
            jobAccessCS.Leave();
            job->processCB(this, ref, job);
            jobAccessCS.Enter();
            CompleteJob(*ref, number);
        } else {
            // Other job types run under the lock, so their callbacks see and change the queue
            // state undisturbed.
            job->processCB(this, ref, job);
        }
        jobAccessCS.Leave();
        return true;
    }
    jobAccessCS.Leave();
    return false;
}

CoreQueueRef* CoreJobProcessor::NextQueue() {
    for (PriorityLevel& level : levels) {
        const int n = level.queues.size;
        int position = level.nextQueueIndex;
        for (int visit = 0; visit < n; ++visit) {
            CoreQueueRef& ref = level.queues[position];
            if (ref.iter < 0) {
                // Sits out this round.
                ++ref.iter;
                position = (position + 1) % n;
                continue;
            }
            // With frequency 1 and iter 1, the first job leaves iter at 0 and the position
            // unchanged; the second drives it to -1, which reloads iter and moves on. With
            // frequency -2 the reload leaves -2, so the next two visits only count up to 0.
            --ref.iter;
            const bool eligible = ref.queue->queue.size > 0 && !ref.barrier;
            if (ref.iter < 0 || !eligible) {
                ref.iter = ref.frequency;
                position = (position + 1) % n;
            }
            if (eligible) {
                level.nextQueueIndex = position;
                return &ref;
            }
        }
    }
    return nullptr;
}

// With five jobs taken and 3 and 4 still running, finishing 4 gives a complete number of 2;
// finishing 3 afterwards jumps it to 5.
void CoreJobProcessor::CompleteJob(CoreQueueRef& ref, uint32_t number) {
    uint32_t complete = ref.jobNumber;
    for (int i = 0; i < ref.pendingJobsSize;) {
        if (ref.pendingJobs[i].number == number) {
            // The last entry fills the gap, so the index stays put and that entry is examined
            // next.
            ref.pendingJobs[i] = ref.pendingJobs[--ref.pendingJobsSize];
            continue;
        }
        // Nothing from the earliest job still running on is complete.
        if (ref.pendingJobs[i].number - 1 < complete) complete = ref.pendingJobs[i].number - 1;
        ++i;
    }
    ref.completeNumber = complete;
    while (CoreJobCompleteFence* fence = ref.completeFenceHead) {
        // Stopping at the first unreached fence relies on the list being in ascending
        // completeNumber order.
        if (fence->completeNumber > ref.completeNumber) break;
        fence->passed = true;
        fence->event.Signal();
        ref.completeFenceHead = fence->next;
        if (ref.completeFenceHead) ref.completeFenceHead->prev = nullptr;
        else ref.completeFenceTail = nullptr;
    }
}

} // namespace System
