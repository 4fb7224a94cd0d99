/*
 * Drives a message ring over a small fixed pool from both of its ends and checks where the records
 * land. A sender reserves room with Acquire, fills it and publishes it with Commit; a receiver
 * gets it from Receive and gives the room back with Acknowledge. The single-threaded tests play
 * both ends through Send and Take and compare offsets, headers and traffic.length. The threaded
 * ones run one end in a Job, wait under the channel's lock until it blocks, and then release it
 * from the test thread.
 */
#include "Source/Engine/System/CommChannel.h"

#include "Source/Engine/System/Thread.h"
#include "TestSupport.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

using System::CommChannel;

class CommChannelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::memset(pool_, 0, sizeof pool_);
        channel_.Init(1);
        channel_.SetPool(pool_, kPoolBytes);
    }

    // Client side: one message whose payload starts with its stamp.
    void* Send(int32_t payload, unsigned char stamp) {
        // Acquire blocks when the message could fit but the ring is too full, so a test that sends
        // from its own thread must make room first. The payload needs at least one byte for the
        // stamp.
        auto* p = static_cast<unsigned char*>(channel_.Acquire(payload, 4));
        if (p) {
            p[0] = stamp;
            channel_.Commit();
        }
        return p;
    }
    // Worker side: the stamp of the next message (released), or -1 when there is none.
    int Take() {
        int32_t size = 0;
        auto* p = static_cast<unsigned char*>(channel_.Receive(size, false));
        if (!p) return -1;
        // The stamp is read before Acknowledge, which hands the record's room back to the sender.
        const int stamp = p[0];
        channel_.Acknowledge();
        return stamp;
    }
    // Polls the channel's state under its lock until the predicate holds.
    template <typename Predicate>
    void Until(Predicate holds) {
        for (;;) {
            channel_.cs.Enter();
            const bool done = holds(channel_);
            // The lock is dropped between tries so that the other thread can reach the state being
            // waited for. There is no time limit: the predicate has to come true at some point.
            channel_.cs.Leave();
            if (done) return;
            OSYieldThread();
        }
    }
    const CommChannel::BlockHeader& HeaderAt(int offset) const {
        return *reinterpret_cast<const CommChannel::BlockHeader*>(pool_ + offset);
    }

    static constexpr int32_t kPoolBytes = 1024;
    // The strict alignment makes offsets in the pool line up like addresses, so a payload aligned
    // to 32 lands exactly at offset 32.
    alignas(64) unsigned char pool_[kPoolBytes];
    CommChannel channel_;
};

TEST_F(CommChannelTest, RecordLayoutFollowsSizeAndAlignment) {
    // The payload starts at the first aligned offset after the 12-byte header, and the record's
    // end is rounded up to 4. For 5 bytes aligned to 16 that gives offset 16 and 16 + 5 = 21,
    // rounded to 24.
    const struct {
        int32_t size, align;
        int32_t dataOffset, sizeActual;
    } cases[] = {
        {0, 4, 12, 12}, {0, 0, 12, 12}, {5, 2, 12, 20}, {5, 16, 16, 24}, {5, 32, 32, 40}, {272, 4, 12, 284}, {1008, 4, 12, 1020},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " aligned to " << c.align);
        // Setting the pool again restarts the ring at offset 0, where HeaderAt(0) expects each
        // case's record.
        channel_.SetPool(pool_, kPoolBytes);
        void* p = channel_.Acquire(c.size, c.align);
        ASSERT_EQ(p, pool_ + c.dataOffset);
        EXPECT_EQ(HeaderAt(0).dataOffset, c.dataOffset);
        EXPECT_EQ(HeaderAt(0).sizeSender, c.size);
        EXPECT_EQ(HeaderAt(0).sizeActual, c.sizeActual);
        EXPECT_EQ(channel_.traffic.length, 0); // invisible until committed
        int32_t size = -1;
        EXPECT_EQ(channel_.Receive(size, false), nullptr);
        channel_.Commit();
        EXPECT_EQ(channel_.traffic.length, c.sizeActual);
        EXPECT_EQ(channel_.Receive(size, false), p);
        EXPECT_EQ(size, c.size);
        channel_.Acknowledge();
        EXPECT_EQ(channel_.traffic.offset, c.sizeActual);
        EXPECT_EQ(channel_.traffic.length, 0);
    }
}

TEST_F(CommChannelTest, CommitWithoutAcquireAndReceiveOnEmptyDoNothing) {
    channel_.Commit();
    EXPECT_EQ(channel_.traffic.length, 0);
    int32_t size = -1;
    EXPECT_EQ(channel_.Receive(size, false), nullptr);
    // An empty receive also overwrites the size, here from -1 to 0.
    EXPECT_EQ(size, 0);
    // With no message received there is nothing to give back, so the read offset must not move.
    channel_.Acknowledge();
    EXPECT_EQ(channel_.traffic.offset, 0);
    ASSERT_NE(Send(8, 1), nullptr);
    channel_.Commit(); // a second commit of the same reservation publishes nothing more
    EXPECT_EQ(channel_.traffic.length, 20);
}

TEST_F(CommChannelTest, MessageThatDoesNotFitAtTheEndLeavesAFillerTheWorkerSkips) {
    const struct {
        int32_t pool, payload;
        int32_t fillerAt;
        bool headed; ///< the filler has a header (else its bytes are 0x33)
    } cases[] = {
        {1024, 272, 852, true}, // three records of 284 bytes, then 172 bytes left
        {80, 12, 72, false},    // three records of 24 bytes, then 8 bytes left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pool);
        // Clearing the pool for each case ensures that any 0x33 found below was written in this
        // round.
        std::memset(pool_, 0, sizeof pool_);
        channel_.SetPool(pool_, c.pool);
        for (unsigned char stamp = 1; stamp <= 3; ++stamp) ASSERT_NE(Send(c.payload, stamp), nullptr);
        // Two records must go, not one. A send asks for payload, header and alignment together,
        // 272 + 12 + 4 = 288 bytes, and one freed record gives only 284, so the fourth Send would
        // block this thread. In the small pool it is 28 against 24.
        EXPECT_EQ(Take(), 1);
        EXPECT_EQ(Take(), 2);
        EXPECT_EQ(Send(c.payload, 4), pool_ + 12); // from the start of the pool
        // A filler of 172 bytes has room for a 12-byte header, marked by a sender size of -1. One
        // of 8 bytes does not, so it is filled with a byte pattern instead.
        if (c.headed) {
            EXPECT_EQ(HeaderAt(c.fillerAt).dataOffset, 12);
            EXPECT_EQ(HeaderAt(c.fillerAt).sizeSender, -1);
            EXPECT_EQ(HeaderAt(c.fillerAt).sizeActual, c.pool - c.fillerAt);
        } else {
            for (int i = c.fillerAt; i < c.pool; ++i) EXPECT_EQ(pool_[i], 0x33) << i;
        }
        EXPECT_EQ(Take(), 3);
        EXPECT_EQ(Take(), 4); // the filler is never seen
        EXPECT_EQ(Take(), -1);
        EXPECT_EQ(channel_.traffic.length, 0);
    }
}

TEST_F(CommChannelTest, MessageThatCanNeverFitIsRefusedWithAReport) {
    const struct {
        int32_t size, align;
        // The limit is payload + 12 + alignment, even if the record would end up smaller: 1008 +
        // 12 + 4 is exactly 1024, while 990 + 12 + 32 is 1034. For 0x7FFFFFF0 that sum exceeds the
        // int32_t range and must still be refused.
        bool fits;
    } cases[] = {{1008, 4, true}, {1009, 4, false}, {976, 32, true}, {990, 32, false}, {-1, 4, false}, {0x7FFFFFF0, 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        channel_.SetPool(pool_, kPoolBytes);
        ClearCaptured();
        void* p = channel_.Acquire(c.size, c.align);
        // After a refused Acquire there is no reservation, so this Commit must publish nothing.
        channel_.Commit();
        if (c.fits) {
            EXPECT_NE(p, nullptr);
            EXPECT_GT(channel_.traffic.length, 0);
        } else {
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(channel_.traffic.length, 0);
            EXPECT_NE(Captured().find("can never fit in a pool of 1024 bytes"), std::string::npos) << Captured();
        }
    }
}

TEST_F(CommChannelTest, MessageOfMoreThanHalfThePoolStartsAgainInAnEmptyRing) {
    ASSERT_NE(Send(580, 1), nullptr); // a record of 592 bytes
    EXPECT_EQ(Take(), 1);
    // The message asks for 580 + 12 + 4 = 596 bytes, more than the 432 behind the read position or
    // the 592 before it. Only restarting the empty ring at offset 0 makes room.
    EXPECT_EQ(Send(580, 2), pool_ + 12); // 432 bytes remain at the end: nothing to wait for
    EXPECT_EQ(Take(), 2);
}

// Runs a function of the test on a worker thread.
class Job : public System::Thread::Runnable {
public:
    explicit Job(void (*work)(CommChannel&, unsigned char*, Job&), CommChannel& channel, unsigned char* pool)
        : work_(work), channel_(channel), pool_(pool) {}
    void Run() override { work_(channel_, pool_, *this); }
    // These are written on the worker thread and read by the test, in one case while the worker is
    // still running, hence the atomics.
    std::atomic<void*> result = nullptr;
    std::atomic<int32_t> size = -1;

private:
    void (*work_)(CommChannel&, unsigned char*, Job&);
    CommChannel& channel_;
    unsigned char* pool_;
};

void SendFour272ByteCommands(CommChannel& channel, unsigned char*, Job& job) {
    for (unsigned char stamp = 1; stamp <= 4; ++stamp) {
        auto* p = static_cast<unsigned char*>(channel.Acquire(272, 4));
        p[0] = stamp;
        channel.Commit();
        // Only the fourth command stores its address, so a null result means that the client is
        // still blocked in that Acquire.
        if (stamp == 4) job.result = p;
    }
}

TEST_F(CommChannelTest, FourthCommandWaitsUntilAcknowledgementsMakeRoom) {
    Job client(SendFour272ByteCommands, channel_, pool_);
    System::Thread thread;
    ASSERT_TRUE(thread.Create("Client", 0, 0, 0, 0, System::TP_NORMAL));
    ASSERT_TRUE(thread.Start(&client));
    Until([](CommChannel& c) { return c.waitSendSize > 0; });
    EXPECT_EQ(client.result.load(), nullptr);
    EXPECT_EQ(channel_.traffic.length, 3 * 284 + 172); // three commands and the filler
    EXPECT_EQ(Take(), 1);
    // One record of 284 bytes is not the 288 that a 272-byte command may need.
    Until([](CommChannel& c) {
        // A cleared signal shows that the client took the wake-up, and waitSendSize above zero
        // shows that it found too little room and went back to waiting. Checking only the latter
        // could pass before the client had woken at all.
        OSLockMutex(&c.lessTraffic.mutex);
        const bool woken = !c.lessTraffic.signalled;
        OSUnlockMutex(&c.lessTraffic.mutex);
        return woken && c.waitSendSize > 0;
    });
    EXPECT_EQ(client.result.load(), nullptr);
    // Two records free 568 bytes at the start of the pool, enough for the 288 asked for, so the
    // fourth command goes to offset 0 with its payload at 12.
    EXPECT_EQ(Take(), 2);
    thread.WaitForStop();
    thread.Destroy();
    EXPECT_EQ(client.result.load(), pool_ + 12);
    EXPECT_EQ(Take(), 3);
    EXPECT_EQ(Take(), 4);
}

void ReceiveWaiting(CommChannel& channel, unsigned char*, Job& job) {
    int32_t size = 0;
    auto* p = static_cast<unsigned char*>(channel.Receive(size, true));
    job.size = size;
    job.result = p;
    if (p) channel.Acknowledge();
}

TEST_F(CommChannelTest, WaitingReceiveReturnsOnceTheClientCommits) {
    Job worker(ReceiveWaiting, channel_, pool_);
    System::Thread thread;
    ASSERT_TRUE(thread.Create("Worker", 0, 0, 0, 0, System::TP_NORMAL));
    ASSERT_TRUE(thread.Start(&worker));
    // Sending only once the worker is waiting makes sure that the commit has to wake it, rather
    // than the message being there already.
    Until([](CommChannel& c) { return c.waitReceive; });
    void* p = Send(40, 9);
    thread.WaitForStop();
    thread.Destroy();
    EXPECT_EQ(worker.result.load(), p);
    EXPECT_EQ(worker.size.load(), 40);
    EXPECT_EQ(channel_.traffic.length, 0);
}

void SendTwo580ByteMessages(CommChannel& channel, unsigned char*, Job& job) {
    for (int i = 0; i < 2; ++i) {
        auto* p = static_cast<unsigned char*>(channel.Acquire(580, 4));
        p[0] = static_cast<unsigned char>(i + 1);
        channel.Commit();
        job.result = p;
    }
}

TEST_F(CommChannelTest, SkippingAFillerWakesAClientWaitingForRoom) {
    Job client(SendTwo580ByteMessages, channel_, pool_);
    System::Thread thread;
    ASSERT_TRUE(thread.Create("Client", 0, 0, 0, 0, System::TP_NORMAL));
    ASSERT_TRUE(thread.Start(&client));
    // The second message left a filler behind the first and waits for the whole pool's start.
    Until([](CommChannel& c) { return c.waitSendSize > 0; });
    // The first record takes 12 + 580 = 592 bytes, so the filler begins there and covers the
    // remaining 432.
    EXPECT_EQ(HeaderAt(592).sizeSender, -1);
    EXPECT_EQ(Take(), 1);
    // Only the filler is left to read: skipping it frees the room the client waits for.
    EXPECT_EQ(Take(), -1);
    thread.WaitForStop();
    thread.Destroy();
    EXPECT_EQ(client.result.load(), pool_ + 12);
    // Both messages have their payload at pool_ + 12, so it is the stamp that shows the second one
    // arrived.
    EXPECT_EQ(Take(), 2);
}

} // namespace
