/*
 * Builds job queues, queue references and priority levels by hand and checks how a job processor
 * picks from them. The first three tests run on the calling thread and use NextQueue and
 * CompleteJob directly, so each pick and each completion can be checked step by step. The last one
 * starts a real worker that takes jobs from the same structures and reports back through a shared
 * string and an event. The pools point at locals of the test, which must stay in place for as long
 * as the processor uses them.
 */
#include "Source/Engine/System/CoreJobProcessor.h"

#include "TestSupport.h"

#include <string>

namespace {

using System::CoreJob;
using System::CoreJobProcessor;
using System::CoreQueueRef;

// A queue that always holds a job: NextQueue only looks, it takes nothing.
struct FullQueue {
    // The pointers lead into the object itself, so a copied FullQueue would still refer to the
    // original's job. Mask 0 is the ring mask for a single slot: each position maps to index 0.
    FullQueue() {
        queue.queue.pool = jobs;
        queue.queue.mask = 0;
        queue.queue.size = 1;
    }
    CoreJob job;
    CoreJob* jobs[1] = {&job};
    System::CoreJobQueue queue;
};

using CoreJobProcessorTest = EngineTest;

// Picks can be read as rounds in which A comes before B. With A at -2 the rounds are B, B, AB, B,
// B, AB, so three B picks separate two A picks although A sits out only two rounds.
TEST_F(CoreJobProcessorTest, RoundRobinGivesEachQueueItsFrequency) {
    const struct {
        int32_t frequencyA, frequencyB;
        const char* picks;
    } cases[] = {
        {2, 0, "AAABAAABAAAB"}, // up to f + 1 jobs in a row
        {0, 0, "ABABABABABAB"},
        {-2, 0, "BBABBBABBBAB"}, // one job, then two rounds out
        {0, -1, "AABAABAABAAB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picks);
        CoreJobProcessor processor;
        FullQueue a, b;
        CoreQueueRef refs[2];
        refs[0].queue = &a.queue;
        // iter starts at the frequency, so a negative value begins with the rounds it sits out: at
        // -2 the first two picks go to B and A gets the third.
        refs[0].frequency = refs[0].iter = c.frequencyA;
        refs[1].queue = &b.queue;
        refs[1].frequency = refs[1].iter = c.frequencyB;
        processor.levels[0].queues.pool = refs;
        processor.levels[0].queues.size = processor.levels[0].queues.poolSize = 2;
        std::string picks;
        // The length of the expected string sets the number of NextQueue calls.
        for (size_t i = 0; c.picks[i]; ++i) {
            CoreQueueRef* ref = processor.NextQueue();
            // Null or a foreign reference becomes '-', so a wrong result shows up at its position
            // in the compared string.
            picks += ref == &refs[0] ? 'A' : ref == &refs[1] ? 'B' : '-';
        }
        EXPECT_EQ(picks, c.picks);
    }
}

TEST_F(CoreJobProcessorTest, LowerLevelWinsUnlessItsQueueIsEmptyOrBarred) {
    CoreJobProcessor processor;
    FullQueue high, low;
    CoreQueueRef highRef, lowRef;
    highRef.queue = &high.queue;
    lowRef.queue = &low.queue;
    // Level 1 stays unfilled between the two, so the search has to step over a level without
    // queues to reach lowRef.
    processor.levels[0].queues.pool = &highRef;
    processor.levels[0].queues.size = processor.levels[0].queues.poolSize = 1;
    processor.levels[2].queues.pool = &lowRef;
    processor.levels[2].queues.size = processor.levels[2].queues.poolSize = 1;

    EXPECT_EQ(processor.NextQueue(), &highRef);
    System::CoreJobBarrier barrier;
    // The queue still holds its job here; the barrier pointer alone is enough to pass it over.
    highRef.barrier = &barrier;
    EXPECT_EQ(processor.NextQueue(), &lowRef);
    highRef.barrier = nullptr;
    high.queue.queue.size = 0;
    EXPECT_EQ(processor.NextQueue(), &lowRef);
    low.queue.queue.size = 0;
    EXPECT_EQ(processor.NextQueue(), nullptr);
}

TEST_F(CoreJobProcessorTest, CompletionWaitsForEarlierJobsAndPassesFences) {
    CoreJobProcessor processor;
    // Three jobs are out at once, numbered 1 to 3, as if several workers had taken them.
    System::CoreJobPendingRef pending[3] = {{1, nullptr}, {2, nullptr}, {3, nullptr}};
    CoreQueueRef ref;
    ref.jobNumber = 3;
    ref.pendingJobs = pending;
    ref.pendingJobsSize = 3;
    System::CoreJobCompleteFence first, second;
    first.event.Init();
    second.event.Init();
    first.completeNumber = 1;
    second.completeNumber = 3;
    // The fences form a doubly linked list with the lowest number at the head, so passing can stop
    // at the first fence whose number is not yet reached.
    first.next = &second;
    second.prev = &first;
    ref.completeFenceHead = &first;
    ref.completeFenceTail = &second;

    // Job 3 finishes first. Jobs 1 and 2 are still out, so completeNumber stays 0 and no fence
    // passes.
    processor.CompleteJob(ref, 3);
    EXPECT_EQ(ref.completeNumber, 0u);
    EXPECT_FALSE(first.passed);
    processor.CompleteJob(ref, 1);
    EXPECT_EQ(ref.completeNumber, 1u);
    EXPECT_TRUE(first.passed);
    EXPECT_TRUE(first.event.signalled);
    EXPECT_EQ(ref.completeFenceHead, &second);
    EXPECT_EQ(second.prev, nullptr);
    EXPECT_FALSE(second.passed);
    // Closing the gap at 2 also counts job 3, which finished earlier: completeNumber goes from 1
    // straight to 3 and the fence waiting for 3 passes.
    processor.CompleteJob(ref, 2);
    EXPECT_EQ(ref.completeNumber, 3u);
    EXPECT_TRUE(second.passed);
    EXPECT_EQ(ref.completeFenceHead, nullptr);
    EXPECT_EQ(ref.completeFenceTail, nullptr);
    EXPECT_EQ(ref.pendingJobsSize, 0);
}

// Written by the worker only; read after Stop.
std::string gRan;
// Signalled from inside the last callback, so it says that the callback ran, not that the worker
// has finished its bookkeeping for the job. The test reads the counters only after Stop.
SyncEvent gLastJobRan;

void Executable(CoreJobProcessor* processor, CoreQueueRef*, CoreJob*) {
    // Comparing the owner with the current thread, not with null, keeps a lock held by another
    // thread from being reported as this job's.
    gRan += processor->jobAccessCS.owner == OSGetCurrentThread() ? "locked " : "run ";
}
void Barrier(CoreJobProcessor* processor, CoreQueueRef*, CoreJob*) {
    gRan += processor->jobAccessCS.owner == OSGetCurrentThread() ? "barrier-locked " : "barrier ";
}
void Last(CoreJobProcessor* processor, CoreQueueRef* queue, CoreJob* job) {
    Executable(processor, queue, job);
    gLastJobRan.Signal();
}

TEST_F(CoreJobProcessorTest, WorkerRunsQueuedJobsUntilStopped) {
    CoreJobProcessor processor;
    CoreJobProcessor::Slot slot;
    slot.owner = &processor;
    ASSERT_TRUE(slot.thread.Create("Worker", 0, 0, 0, 0, System::TP_NORMAL));
    processor.slots.pool = &slot;
    processor.slots.size = processor.slots.poolSize = 1;

    CoreJob jobs[3];
    jobs[0].processCB = Executable;
    jobs[1].processCB = Barrier;
    jobs[1].type = System::JOB_TYPE_SIGNAL_BARRIER;
    jobs[2].processCB = Last;
    CoreJob* ring[4] = {&jobs[0], &jobs[1], &jobs[2], nullptr};
    System::CoreJobQueue queue;
    queue.owner = &processor;
    queue.queue = {0, 3, 3, ring};
    // One slot means one worker, so a single pending entry is enough for the three jobs.
    System::CoreJobPendingRef pending[1];
    CoreQueueRef ref;
    ref.queue = &queue;
    ref.pendingJobs = pending;
    processor.levels[1].queues.pool = &ref;
    processor.levels[1].queues.size = processor.levels[1].queues.poolSize = 1;

    gRan.clear();
    gLastJobRan.Init();
    processor.Start();
    // Waiting before Stop makes sure that the worker has reached all three jobs before it is told
    // to end.
    gLastJobRan.Wait();
    processor.Stop();
    slot.thread.Destroy();
    // Executable jobs run outside the lock, the others under it.
    EXPECT_EQ(gRan, "run barrier-locked run ");
    EXPECT_EQ(ref.jobNumber, 3u);
    EXPECT_EQ(ref.completeNumber, 3u);
    EXPECT_EQ(queue.queue.size, 0);
    // start moved on by one for each job taken, from 0 to 3, and now points at the ring's unused
    // fourth slot.
    EXPECT_EQ(queue.queue.start, 3);
}

} // namespace
