/*
 * Tests the two kinds of linear allocator: the per-thread stack, which moves a mark up and down in
 * 16-byte steps, and the frame arenas, which only grow until they are reset. They differ in how
 * they fail: a thread stack overrun ends the process with a message, while a full frame arena
 * returns null and keeps its position. The tests also take down and rebuild the calling thread's
 * stack to check its slot table and record.
 */
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/NewArray.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/System/Game.h"
#include "TestSupport.h"

namespace {

using namespace Memory;

// Looks the allocator up afresh on each call, so it still holds after a test has rebuilt the
// stack; the thread must have one.
unsigned char* Mark() { return GetThreadStackAllocator()->Mark(); }

TEST_F(EngineTest, ThreadStackRequestsRoundTo16AndReleaseInReverse) {
    ThreadStackEnum stack = ThreadStack;
    unsigned char* start = Mark();
    unsigned char* one = NewArray<unsigned char>(stack, eMemMgrTag_Debug, 1);
    EXPECT_EQ(one, start);
    EXPECT_EQ(Mark(), start + 16);
    struct Vec {
        float v[4];
    };
    // Three 16-byte elements take 48 bytes, which brings the mark from 16 to 64.
    Vec* three = NewArray<Vec>(stack, eMemMgrTag_Debug, 3);
    EXPECT_EQ(Mark(), start + 64);
    // The counts must match those allocated: 48 bytes come off first, then 16, and the mark is
    // back at start.
    DeleteArray(stack, three, 3);
    DeleteArray(stack, one, 1);
    EXPECT_EQ(Mark(), start);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(start) % 16, 0u);
}

TEST_F(EngineTest, NestedMarkSentriesRestoreInnerThenOuter) {
    unsigned char* start = Mark();
    {
        ThreadStackMarkSentry outer;
        // Nothing frees this request by hand; the sentry's destructor puts the mark back where it
        // stood when the sentry was made.
        ThreadStackAlloc(100);
        unsigned char* afterOuter = Mark();
        {
            ThreadStackMarkSentry inner;
            ThreadStackAlloc(1000);
        }
        EXPECT_EQ(Mark(), afterOuter);
    }
    EXPECT_EQ(Mark(), start);
}

TEST_F(EngineTest, ThreadStackOverrunIsDetected) {
    // EXPECT_DEATH runs its statement in a child process, so the mark here does not move and the
    // next request can still fill the whole arena.
    EXPECT_DEATH(ThreadStackAlloc(kStackArenaBytes + 1), "thread stack arena overrun");
    ThreadStackAlloc(kStackArenaBytes); // exactly the arena is fine
    EXPECT_DEATH(ThreadStackAlloc(1), "thread stack arena overrun");
    ThreadStackFree(kStackArenaBytes);
    EXPECT_DEATH(ThreadStackFree(16), "below the arena's start");
}

TEST_F(EngineTest, ThreadStackSizesThatRoundingWouldWrapAreOverruns) {
    // Rounding SIZE_MAX up to 16 wraps to 0, so the size must be checked before it is rounded or
    // the request would pass as an empty one.
    EXPECT_DEATH(ThreadStackAlloc(SIZE_MAX), "thread stack arena overrun");
    EXPECT_DEATH(NewArray<unsigned char>(ThreadStack, eMemMgrTag_Debug, ~0ul), "thread stack arena overrun");
    ThreadStackAlloc(16);
    // SIZE_MAX - 7 plus 15 wraps to 7, which rounds down to 0; the 16 bytes in use do not cover
    // the real size.
    EXPECT_DEATH(ThreadStackFree(SIZE_MAX - 7), "below the arena's start");
    ThreadStackFree(16);
}

TEST_F(EngineTest, ThreadWithoutArenaHasARecordOnly) {
    DestroyThreadStack();
    CreateThreadStack(0, 0);
    ASSERT_NE(GetThreadStackAllocator(), nullptr);
    EXPECT_EQ(GetThreadStackAllocator()->Buffer(), nullptr);
    EXPECT_DEATH(ThreadStackAlloc(16), "without an arena");
    DestroyThreadStack();
    EXPECT_EQ(GetThreadStackAllocator(), nullptr);
    EXPECT_EQ(OSGetThreadSpecific(kThreadSlotTableSlot), nullptr); // the empty slot table went too
    // Puts back the arena this test took down, so the fixture's tear-down finds a thread stack
    // again.
    CreateThreadStack(kStackArenaBytes, 0);
}

TEST_F(EngineTest, AThreadsSlotTableAndRecordTakeTheConsolesPoolBlocks) {
    // The slot table holds one 4-byte pointer (the memory system is its only user) and the record
    // five words: the block, its size and the mark, start and end of the arena, 20 bytes. They take
    // a block of the 4-byte pool and one of the 32-byte pool.
    DestroyThreadStack();
    CreateThreadStack(kStackArenaBytes, 0);
    auto* table = static_cast<ThreadSlot*>(OSGetThreadSpecific(kThreadSlotTableSlot));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(GetMemorySize(table), 4);
    ThreadStackRecord* record = table[0].Get();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(GetMemorySize(record), 32);
    EXPECT_EQ(&record->stack, GetThreadStackAllocator());
    EXPECT_EQ(record->blockSize, static_cast<int>(kStackArenaBytes) + 16);
    EXPECT_EQ(GetThreadStackAllocator()->BufferEnd() - GetThreadStackAllocator()->Buffer(), static_cast<long>(kStackArenaBytes));
}

class FrameAllocatorTest : public EngineTest {
protected:
    // The frame arenas are made after the engine set-up and destroyed before its tear-down.
    void SetUp() override {
        EngineTest::SetUp();
        CreateFrameAllocators();
    }
    void TearDown() override {
        DestroyFrameAllocators();
        EngineTest::TearDown();
    }
};

TEST_F(FrameAllocatorTest, UpdateFrameArenaFillsToItsSizeAndResets) {
    SingleBufferAllocator& a = updateFrameAllocator;
    EXPECT_EQ(a.bufferSize, 0xF0000);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a.buffer) % 16, 0u);
    EXPECT_EQ(a.Alloc(0xF0000), a.buffer);
    EXPECT_EQ(a.Alloc(1), nullptr);
    // The refused request leaves the position at the end of the arena.
    EXPECT_EQ(a.pos, 0xF0000);
    a.Reset();
    void* first = a.Alloc(3);
    EXPECT_EQ(first, a.buffer);
    EXPECT_EQ(a.pos, 16);
}

TEST_F(FrameAllocatorTest, AlignedFormTakes128ByteSteps) {
    SingleBufferAllocator& a = updateFrameAllocator;
    a.Alloc(16);
    void* x = a.AllocAligned128(8);
    void* y = a.AllocAligned128(8);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(x) % 128, 0u);
    EXPECT_EQ(static_cast<unsigned char*>(y) - static_cast<unsigned char*>(x), 128);
    a.Reset();
    a.AllocAligned128(8);
    a.AllocAligned128(8);
    // Two requests take 256 bytes, and the buffer is only known to be aligned to 16 here, so up to
    // 127 bytes of padding may come before the first.
    EXPECT_LE(a.pos, 256 + 127);
}

TEST_F(FrameAllocatorTest, ASizeTheArenaCannotHoldIsRefusedHoweverLarge) {
    SingleBufferAllocator& a = updateFrameAllocator;
    a.Alloc(16);
    // Sizes whose rounding up would wrap past zero.
    for (size_t size : {SIZE_MAX, SIZE_MAX - 7, SIZE_MAX - 120}) {
        // SIZE_MAX - 120 wraps only when rounded to 128; rounded to 16 it stays huge, and Alloc
        // refuses it for not fitting.
        EXPECT_EQ(a.Alloc(size), nullptr) << size;
        EXPECT_EQ(a.Alloc128(size), nullptr) << size;
        EXPECT_EQ(a.AllocAligned128(size), nullptr) << size;
        EXPECT_EQ(a.pos, 16) << size;
    }
}

TEST_F(FrameAllocatorTest, RenderFrameArenaHoldsNothing) {
    SingleBufferAllocator& r = renderFrameAllocator;
    EXPECT_EQ(r.Alloc128(1), nullptr);
    // An empty request fits even an arena without room and returns its start, not null.
    EXPECT_EQ(r.Alloc128(0), r.buffer);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(r.buffer) % 128, 0u);
    SwapRenderFrameBuffers();
    EXPECT_EQ(r.pos, 0);
}

} // namespace
