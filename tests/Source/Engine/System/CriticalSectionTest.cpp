/*
 * Checks that a critical section can be entered again by its owner and keeps other threads out
 * until the last Leave. The section counts entries itself and locks the console mutex beneath it
 * just once. In the second test two events pass control back and forth between the test and a
 * probing thread, so each probe meets a known nesting depth.
 */
#include "Source/Engine/System/CriticalSection.h"
#include "Source/Engine/System/Thread.h"
#include "TestSupport.h"

namespace {

using CriticalSectionTest = EngineTest;

TEST_F(CriticalSectionTest, NestedEntriesLockTheConsoleMutexOnce) {
    System::CriticalSection cs;
    cs.Create();
    OSThread* self = OSGetCurrentThread();
    for (int i = 1; i <= 3; ++i) {
        cs.Enter();
        EXPECT_EQ(cs.refcount, i);
        EXPECT_EQ(cs.owner, self);
        EXPECT_EQ(cs.mutex.owner, self);
        EXPECT_EQ(cs.mutex.count, 1); // only the outermost entry locked it
    }
    for (int i = 2; i >= 1; --i) {
        cs.Leave();
        EXPECT_EQ(cs.refcount, i);
        EXPECT_EQ(cs.mutex.owner, self);
        EXPECT_EQ(cs.mutex.count, 1);
    }
    cs.Leave();
    EXPECT_EQ(cs.refcount, 0);
    EXPECT_EQ(cs.owner, nullptr);
    EXPECT_EQ(cs.mutex.owner, nullptr);
    EXPECT_EQ(cs.mutex.count, 0);
}

// Tries the section's console mutex once per probe and reports whether it could take it.
class Prober : public System::Thread::Runnable {
public:
    void Run() override {
        for (bool& result : taken) {
            probe.Wait();
            // The result is stored before answered is signalled, and a mutex that was taken is
            // released at once, so a probe leaves the section as it found it.
            result = OSTryLockMutex(&cs->mutex);
            if (result) OSUnlockMutex(&cs->mutex);
            answered.Signal();
        }
    }
    System::CriticalSection* cs = nullptr;
    SyncEvent probe;
    SyncEvent answered;
    bool taken[3] = {};
};

TEST_F(CriticalSectionTest, OtherThreadsAreKeptOutUntilTheLastLeave) {
    System::CriticalSection cs;
    cs.Create();
    Prober prober;
    prober.cs = &cs;
    prober.probe.Init();
    prober.answered.Init();
    System::Thread thread;
    ASSERT_TRUE(thread.Create("Prober", 0, 0, 0, 0, System::TP_NORMAL));
    ASSERT_TRUE(thread.Start(&prober));

    cs.Enter();
    cs.Enter();
    // The probes meet depths 2, 1 and 0: a Leave follows each of the first two answers, so only
    // the third finds the mutex free.
    for (int i = 0; i < 3; ++i) {
        prober.probe.Signal();
        prober.answered.Wait();
        if (i < 2) cs.Leave();
    }
    thread.WaitForStop();
    thread.Destroy();
    EXPECT_FALSE(prober.taken[0]);
    EXPECT_FALSE(prober.taken[1]);
    EXPECT_TRUE(prober.taken[2]);
}

} // namespace
