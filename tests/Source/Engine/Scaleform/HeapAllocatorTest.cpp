// The movie kit's allocator: which source serves each request size, spilling into larger pools,
// the extended pool and the Secondary heap's top for 8184 bytes, and reallocation between pools and
// the heap.
#include "Source/Engine/Scaleform/HeapAllocator.h"

#include "Platform/Console/Memory/ExpHeap.h"
#include "Source/Engine/Memory/NewArray.h"
#include "TestSupport.h"

#include <cstring>
#include <vector>

namespace {

using Scaleform::HeapAllocator;

// Drives a HeapAllocator through Alloc, Realloc and Free, and asks PoolOf which source served a
// block, -1 meaning that no pool did. The fixture names the heap and tag before Create and builds
// a new allocator for each test, so a test may drain a pool or end with blocks still taken. The
// extended pool stays off until SwitchExtendedOn puts one in staticAllocator. The last test stands
// apart from the fixture and checks GAllocator's aligned calls over a counting subclass.
class HeapAllocatorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        heap.SetHeap(Memory::GlobalHeapMain, eMemMgrTag_Scaleform);
        heap.Create();
    }
    void TearDown() override {
        // Comes before the heap and the base fixture go, because the pool's buffer belongs to the
        // Main heap. It does nothing harmful when the pool was never on: both pointers are then
        // null.
        SwitchExtendedOff();
        heap.Destroy();
        EngineTest::TearDown();
    }
    /// The extended pool over a buffer of its size from the Main heap.
    void SwitchExtendedOn() {
        extendedBuffer = NewArray<unsigned char>(Memory::GlobalHeapMain, eMemMgrTag_Scaleform, HeapAllocator::kExtendedPoolBytes);
        ASSERT_NE(extendedBuffer, nullptr);
        extended = new Memory::FixedAllocator(HeapAllocator::kExtendedPoolBytes, HeapAllocator::kExtendedBlockSize, extendedBuffer, nullptr, nullptr, false);
        heap.staticAllocator = extended;
    }
    void SwitchExtendedOff() {
        // The allocator lets go of the pool before it is deleted, and the pool goes before the
        // buffer it manages.
        heap.staticAllocator = nullptr;
        delete extended;
        extended = nullptr;
        if (extendedBuffer) DeleteArray(Memory::GlobalHeapMain, extendedBuffer, HeapAllocator::kExtendedPoolBytes);
        extendedBuffer = nullptr;
    }
    /// Takes every block of a pool.
    std::vector<void*> Drain(unsigned long requestSize, int pool) {
        // The pool counts as empty once a request is served from elsewhere. That last block is
        // given back, while the pool's own blocks stay taken even if the caller drops the list.
        // The request size must be one that this pool serves first, or the list comes back empty.
        std::vector<void*> taken;
        for (;;) {
            void* p = heap.Alloc(requestSize);
            if (heap.PoolOf(p) != pool) {
                heap.Free(p);
                return taken;
            }
            taken.push_back(p);
        }
    }

    HeapAllocator heap;
    unsigned char* extendedBuffer = nullptr;
    Memory::FixedAllocator* extended = nullptr;
};

TEST_F(HeapAllocatorTest, EachRequestSizeIsServedByItsSource) {
    EXPECT_EQ(heap.Alloc(0), nullptr);
    // The sizes sit on the pools' edges: 8 still fits pool 1 and 9 needs pool 2, 44 ends pool 3
    // and 45 starts pool 4, 520 is the last pooled size and 521 goes to the heap. They stop at
    // 8183 because 8184 has a source of its own.
    struct Case {
        unsigned long size;
        int pool; // −1: the global heap
    } cases[] = {{1, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {17, 3}, {44, 3}, {45, 4}, {61, 5}, {133, 6}, {265, 7}, {520, 7}, {521, -1}, {8183, -1}};
    for (const Case& c : cases) {
        void* p = heap.Alloc(c.size);
        ASSERT_NE(p, nullptr) << c.size;
        EXPECT_EQ(heap.PoolOf(p), c.pool) << c.size;
        std::memset(p, 0xAB, c.size);
        heap.Free(p);
    }
}

TEST_F(HeapAllocatorTest, ARequestWhoseOwnPoolIsEmptySpillsIntoTheNextAndAFreedBlockComesBackFirst) {
    const int blocks = static_cast<int>(Drain(5, 1).size());
    EXPECT_EQ(blocks, 3072) << "the 8-byte pool's blocks";
    void* spilled = heap.Alloc(5);
    EXPECT_EQ(heap.PoolOf(spilled), 2) << "a 16-byte block";
    heap.Free(spilled);
    // A request for 16 bytes belongs to pool 2 by size, so it meets the block that the spilled
    // request has just returned there.
    EXPECT_EQ(heap.Alloc(16), spilled) << "last freed, first handed out";
}

TEST_F(HeapAllocatorTest, Exactly8184BytesComeFromTheExtendedPoolWhenOnElseFromTheSecondaryHeapsTop) {
    void* spill = heap.Alloc(8184);
    ASSERT_NE(spill, nullptr);
    EXPECT_EQ(heap.PoolOf(spill), -1);
    // PoolOf gives -1 for a block of any heap, so the containing heap is looked up to tell
    // Secondary from Main.
    EXPECT_EQ(MEMFindContainHeap(spill), Memory::physicalMEM2Handle) << "the Secondary heap";
    SwitchExtendedOn();
    void* pooled = heap.Alloc(8184);
    EXPECT_TRUE(extended->Contains(pooled));
    EXPECT_EQ(heap.ExtendedBlocksLive(), 1);
    heap.Free(pooled);
    EXPECT_EQ(heap.ExtendedBlocksLive(), 0);
    heap.Free(spill); // still recognised as a heap block with the pool on
    EXPECT_EQ(Captured().find("none of ours"), std::string::npos);
}

TEST_F(HeapAllocatorTest, ReallocMovesBetweenPoolsAndTheHeapKeepingTheBytesThatFit) {
    auto* small = static_cast<unsigned char*>(heap.Alloc(16));
    for (int i = 0; i < 16; ++i) small[i] = static_cast<unsigned char>(i + 1);
    // 100 bytes do not fit a 16-byte block, so the contents move to pool 5, which serves 61 to 132
    // bytes.
    auto* grown = static_cast<unsigned char*>(heap.Realloc(small, 100));
    EXPECT_EQ(heap.PoolOf(grown), 5) << "the 132-byte pool";
    for (int i = 0; i < 16; ++i) EXPECT_EQ(grown[i], i + 1);
    EXPECT_EQ(heap.Alloc(16), small) << "the old block went back to its pool";

    auto* big = static_cast<unsigned char*>(heap.Alloc(1000));
    for (int i = 0; i < 1000; ++i) big[i] = static_cast<unsigned char>(i);
    // Shrinking moves the block too: 300 bytes fit a pool, while the 600 asked for below are over
    // the 520 limit and stay in the heap.
    auto* shrunk = static_cast<unsigned char*>(heap.Realloc(big, 300));
    EXPECT_EQ(heap.PoolOf(shrunk), 7) << "the 520-byte pool";
    for (int i = 0; i < 300; ++i) ASSERT_EQ(shrunk[i], static_cast<unsigned char>(i));

    void* heapBlock = heap.Alloc(1000);
    EXPECT_EQ(heap.PoolOf(heap.Realloc(heapBlock, 600)), -1) << "stays a heap block";
    EXPECT_EQ(heap.PoolOf(heap.Realloc(nullptr, 5)), 1) << "a null block allocates";
}

TEST_F(HeapAllocatorTest, FreeIgnoresNullAndRefusesAForeignPointer) {
    heap.Free(nullptr);
    int onTheHostStack = 0;
    heap.Free(&onTheHostStack);
    EXPECT_NE(Captured().find("none of ours"), std::string::npos);
}

TEST(GAllocatorTest, AlignedBlocksAreAlignedAndGoBackThroughFree) {
    // Plain new promises no 256-byte alignment, so the alignment has to come from AllocAligned.
    // Free deletes exactly what Alloc returned, so FreeAligned must find its way back to that
    // first pointer.
    class Counting : public GAllocator {
    public:
        void* Alloc(size_t size) override { return ++live, static_cast<void*>(new unsigned char[size]); }
        void Free(void* block) override { --live, delete[] static_cast<unsigned char*>(block); }
        void* Realloc(void*, size_t) override { return nullptr; }
        int live = 0;
    } counting;
    void* p = counting.AllocAligned(100, 256);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 256, 0u);
    EXPECT_EQ(counting.live, 1);
    counting.FreeAligned(p);
    EXPECT_EQ(counting.live, 0);
}

} // namespace
