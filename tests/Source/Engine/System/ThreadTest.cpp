/*
 * Exercises System::Thread: creation, priorities, stack sizes, the start and stop protocol, and
 * the stack arena a worker gets. The work objects and the watching module record what they see
 * into fields and globals on the worker, and the test reads them after WaitForStop, which is what
 * orders the two sides. The order of calls is Create, Start, WaitForStop, Destroy. Free heap bytes
 * taken before and after show that blocks are given back.
 */
#include "Source/Engine/System/Thread.h"

#include "Platform/Console/Memory/ExpHeap.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/System/ModuleManager.h"
#include "TestSupport.h"

#include <cstdint>
#include <string>

namespace {

using System::Thread;

class ThreadTest : public EngineTest {
protected:
    // Adds up both heaps, so a block counts whichever of the two it came from.
    static uint32_t FreeBytes() {
        return MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle) + MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM2Handle);
    }
};

// What the worker saw of its own arena: bytes between its start and end, or -1 without a record.
long ArenaBytes() {
    const Memory::StaticStackAllocator* stack = Memory::GetThreadStackAllocator();
    return stack ? static_cast<long>(stack->BufferEnd() - stack->Buffer()) : -1;
}

std::string gLog; // written by the worker only, read after WaitForStop

void Note(const char* what, OSThread* on, const Thread* thread) {
    gLog += what;
    // The worker is recognised by comparing the running OS thread with the id of the observed
    // Thread.
    gLog += on == thread->id ? "@worker" : "@elsewhere";
    gLog += ' ';
}

const Thread* gObserved = nullptr;

// Notes ThreadStart in stages 0 and 3 and ThreadStop in stage 0 with the thread they run on.
class ThreadWatcher : public System::Module {
public:
    ThreadWatcher() {
        events.stage[0] = System::kEventThreadStart | System::kEventThreadStop;
        events.stage[3] = System::kEventThreadStart;
    }
    void ThreadStart(int stage) override {
        Note(stage == 0 ? "start0" : "start3", OSGetCurrentThread(), gObserved);
        startArena = ArenaBytes();
    }
    void ThreadStop(int) override {
        Note("stop", OSGetCurrentThread(), gObserved);
        stopArena = ArenaBytes();
    }
    // -2 means the hook did not run; ArenaBytes gives -1 when there is no record and 0 for a
    // record without a block.
    long startArena = -2;
    long stopArena = -2;
};

class NoteRun : public Thread::Runnable {
public:
    void Run() override { Note("run", OSGetCurrentThread(), gObserved); }
};

// Looks at the arena it runs with; allocates nothing.
class ArenaProbe : public Thread::Runnable {
public:
    void Run() override {
        arena = ArenaBytes();
        const Memory::StaticStackAllocator* stack = Memory::GetThreadStackAllocator();
        aligned = !stack || reinterpret_cast<uintptr_t>(stack->Buffer()) % 16 == 0;
    }
    long arena = -2;
    bool aligned = false;
};

struct PriorityCase {
    System::ThreadPriority requested;
    int32_t console;
};

TEST_F(ThreadTest, PrioritiesMapOntoTheConsoleScaleAndThreadsStartSuspended) {
    // The console scale runs backwards, 0 being the most urgent. Idle starts at 31 and each step
    // up takes 5 off, down to 6 for highest; realtime then goes straight to 0.
    const PriorityCase cases[] = {
        {System::TP_IDLE, 31},  {System::TP_LOWEST, 26},  {System::TP_BELOW_NORMAL, 21}, {System::TP_NORMAL, 16},
        {System::TP_ABOVE_NORMAL, 11}, {System::TP_HIGHEST, 6}, {System::TP_REALTIME, 0},
    };
    for (const PriorityCase& c : cases) {
        SCOPED_TRACE(c.requested);
        Thread thread;
        ASSERT_TRUE(thread.Create("Probe", 0, 0, 0, -1, c.requested));
        EXPECT_EQ(thread.priority, c.console);
        ASSERT_NE(thread.id, nullptr);
        EXPECT_EQ(thread.id->priority, c.console);
        EXPECT_EQ(thread.id->state, 1); // created, suspended
        thread.Destroy();
        EXPECT_EQ(thread.id, nullptr);
    }
}

TEST_F(ThreadTest, StackBlockHasTheRequestedOrDefaultSize) {
    const struct {
        uint32_t requested;
        uint32_t expected;
    } cases[] = {{0, 0x8000}, {0x4000, 0x4000}, {0x10000, 0x10000}};
    for (const auto& c : cases) {
        Thread thread;
        ASSERT_TRUE(thread.Create("Stack", c.requested, 0, 0, 0, System::TP_NORMAL));
        EXPECT_EQ(thread.startStackSize, c.expected);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(thread.stackBase) % 16, 0u);
        EXPECT_GE(Memory::GetMemorySize(thread.stackBase), static_cast<int>(c.expected));
        // The stack grows downwards, so its top is the end of the block: a request of 0 gives
        // 0x8000 bytes and a top at stackBase + 0x8000.
        EXPECT_EQ(thread.id->stackTop, thread.stackBase + c.expected);
        EXPECT_EQ(thread.id->stackSize, c.expected);
        thread.Destroy();
    }
}

TEST_F(ThreadTest, PriorityOutsideTheScaleIsRefusedWithoutAThread) {
    const uint32_t before = FreeBytes();
    for (int requested : {static_cast<int>(System::TP_INVALID), static_cast<int>(System::MAX_TP), 42, -7}) {
        SCOPED_TRACE(requested);
        ClearCaptured();
        Thread thread;
        EXPECT_FALSE(thread.Create("Bad", 0, 0, 0, 0, static_cast<System::ThreadPriority>(requested)));
        EXPECT_EQ(thread.id, nullptr);
        EXPECT_EQ(thread.stackBase, nullptr);
        EXPECT_NE(Captured().find("Thread \"Bad\": priority " + std::to_string(requested)), std::string::npos) << Captured();
        ArenaProbe work;
        // With no OS thread behind it, Start has to fail, and WaitForStop has to return instead of
        // blocking for a signal that nobody will give.
        EXPECT_FALSE(thread.Start(&work));
        thread.WaitForStop(); // nothing to wait for
    }
    EXPECT_EQ(FreeBytes(), before);
}

TEST_F(ThreadTest, AnnouncesItselfWithThreadStartAndThreadStopOnItsOwnThread) {
    // Empties the registration list so that Create binds the watcher alone; otherwise other
    // modules bound to ThreadStart and ThreadStop would be called too.
    System::ModuleRegistrator::head = nullptr;
    System::ModuleRegistrator::size = 0;
    ThreadWatcher watcher;
    System::ModuleRegistrator registration(&watcher, "ThreadWatcher");
    ASSERT_TRUE(System::ModuleManager::Create());

    Thread thread;
    // The worker reads gObserved and appends to gLog as soon as it runs, so both are set up before
    // Start.
    gObserved = &thread;
    gLog.clear();
    ASSERT_TRUE(thread.Create("Watched", 0, 0x1000, 0, 0, System::TP_NORMAL));
    NoteRun work;
    ASSERT_TRUE(thread.Start(&work));
    thread.WaitForStop();
    EXPECT_EQ(gLog, "start0@worker start3@worker run@worker stop@worker ");
    EXPECT_EQ(watcher.startArena, 0x1000); // the arena exists before ThreadStart...
    EXPECT_EQ(watcher.stopArena, 0x1000);  // ...and until after ThreadStop
    EXPECT_EQ(thread.runee.load(), nullptr);
    thread.Destroy();
    System::ModuleManager::Destroy();
}

TEST_F(ThreadTest, RunsWithItsOwnStackArenaAndReturnsEveryBlock) {
    // Arena sizes are rounded up to 16 bytes: 100 is 6 * 16 + 4, so the work sees 7 * 16 = 112. A
    // request of 0 still leaves a record with an empty arena, not a missing one, which would show
    // as -1.
    const struct {
        int32_t requested;
        long arena; ///< bytes of the arena the work sees; 0 for a record without a block
    } cases[] = {{0, 0}, {100, 112}, {0x20000, 0x20000}};
    const long mainArena = ArenaBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        const uint32_t before = FreeBytes();
        Thread thread;
        ASSERT_TRUE(thread.Create("Arena", 0, c.requested, 0, 0, System::TP_BELOW_NORMAL));
        ArenaProbe work;
        ASSERT_TRUE(thread.Start(&work));
        thread.WaitForStop();
        EXPECT_EQ(work.arena, c.arena);
        EXPECT_TRUE(work.aligned);
        thread.Destroy();
        EXPECT_EQ(FreeBytes(), before);
    }
    EXPECT_EQ(ArenaBytes(), mainArena); // the main thread's own arena is untouched
}

TEST_F(ThreadTest, WaitForStopAfterTheThreadFinishedReturnsAtOnce) {
    Thread thread;
    ASSERT_TRUE(thread.Create("Quick", 0, 0, 0, 0, System::TP_HIGHEST));
    ArenaProbe work;
    ASSERT_TRUE(thread.Start(&work));
    // Let the thread finish completely before anyone waits: its stop signal must stay set.
    for (;;) {
        // The flag is read under the event's mutex, which is released before yielding so that the
        // worker is not kept from it.
        OSLockMutex(&thread.stopEvent.mutex);
        const bool stopped = thread.stopEvent.signalled;
        OSUnlockMutex(&thread.stopEvent.mutex);
        if (stopped) break;
        OSYieldThread();
    }
    thread.WaitForStop();
    EXPECT_FALSE(thread.stopEvent.signalled); // consumed
    thread.Destroy();
}

// Holds its thread until released.
class Held : public System::Thread::Runnable {
public:
    // A signal given before the worker gets here is kept, so the test may release it at any time.
    void Run() override { release.Wait(); }
    SyncEvent release;
};

TEST_F(ThreadTest, SecondStartIsRefusedAndKeepsTheRunningWork) {
    Held held;
    held.release.Init();
    Thread thread;
    ASSERT_TRUE(thread.Create("Held", 0, 0, 0, 0, System::TP_NORMAL));
    ASSERT_TRUE(thread.Start(&held));
    ArenaProbe other;
    EXPECT_FALSE(thread.Start(&other));
    // Held is still waiting or has yet to run, so runee cannot have been cleared by a finished
    // run.
    EXPECT_EQ(thread.runee.load(), &held);
    EXPECT_NE(Captured().find("Thread \"Held\": the console thread could not be started"), std::string::npos) << Captured();
    // Has to come before WaitForStop, which would otherwise wait for a worker that is itself
    // waiting.
    held.release.Signal();
    thread.WaitForStop();
    thread.Destroy();
    EXPECT_EQ(other.arena, -2); // never ran
}

} // namespace
