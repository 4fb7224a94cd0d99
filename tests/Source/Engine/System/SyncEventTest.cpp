/*
 * Shows that SyncEvent keeps one signal until a wait takes it, first on one thread, then with two
 * events passing turns between the main thread and a worker.
 */
#include "Source/Engine/System/SyncEvent.h"
#include "Source/Engine/System/Thread.h"
#include "TestSupport.h"

namespace {

using SyncEventTest = EngineTest;

TEST_F(SyncEventTest, SignalsBeforeAWaitCountAsOneAndTheWaitConsumesIt) {
    SyncEvent event;
    event.Init();
    EXPECT_FALSE(event.signalled);
    event.Signal();
    event.Signal();
    event.Wait(); // returns at once: the signal was kept
    EXPECT_FALSE(event.signalled);
    event.Signal();
    event.Wait();
    EXPECT_FALSE(event.signalled);
}

// Answers each ping with a pong, three times.
class Echo : public System::Thread::Runnable {
public:
    void Run() override {
        for (int i = 0; i < 3; ++i) {
            ping.Wait();
            ++answered;
            pong.Signal();
        }
    }
    SyncEvent ping;
    SyncEvent pong;
    int answered = 0;
};

TEST_F(SyncEventTest, WakesAWaiterOnAnotherThread) {
    Echo echo;
    echo.ping.Init();
    echo.pong.Init();
    System::Thread thread;
    ASSERT_TRUE(thread.Create("Echo", 0, 0, 0, 0, System::TP_NORMAL));
    ASSERT_TRUE(thread.Start(&echo));
    for (int i = 1; i <= 3; ++i) {
        echo.ping.Signal();
        // The worker raises answered before it signals pong, and then waits for the next ping or
        // ends, so the count read below is exactly i and no longer changing.
        echo.pong.Wait();
        EXPECT_EQ(echo.answered, i);
    }
    thread.WaitForStop();
    thread.Destroy();
}

} // namespace
