/*
 * Tests the fixed-size block allocator on a small buffer from the secondary heap, then the four
 * pools the engine builds for the main heap. The allocator cuts its buffer into equal blocks,
 * hands them out by rising address and reuses the last freed one first. The pool manager tells
 * from an address which block size it belongs to.
 */
#include "Source/Engine/Memory/FixedAllocator.h"
#include "Source/Engine/Memory/PoolManager.h"
#include "TestSupport.h"

#include <vector>

namespace {

using namespace Memory;

class FixedAllocatorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        buffer_ = static_cast<unsigned char*>(AllocGlobalHeap(100, GlobalHeapSecondary, eMemMgrTag_Debug, false));
    }
    // The buffer is freed before the base tear-down, in the reverse order of SetUp.
    void TearDown() override {
        FreeGlobalHeap(buffer_, GlobalHeapSecondary);
        EngineTest::TearDown();
    }
    unsigned char* buffer_ = nullptr;
};

TEST_F(FixedAllocatorTest, BlocksComeInAddressOrderAndLastFreedFirst) {
    // 100 / 48 gives two blocks, so bufferEnd lies at 96 and the last 4 bytes belong to no block.
    FixedAllocator a(100, 48, buffer_, nullptr, nullptr, true);
    EXPECT_EQ(a.numBlocks, 2);
    EXPECT_EQ(a.bufferEnd, buffer_ + 96);
    EXPECT_TRUE(a.Contains(buffer_ + 95));
    EXPECT_FALSE(a.Contains(buffer_ + 96));
    EXPECT_EQ(a.Alloc(0, eMemMgrTag_Debug), nullptr); // size 0 even with blocks free
    void* first = a.Alloc(48, eMemMgrTag_Debug);
    void* second = a.Alloc(1, eMemMgrTag_Debug);
    EXPECT_EQ(first, buffer_);
    EXPECT_EQ(second, buffer_ + 48);
    EXPECT_EQ(a.Alloc(4, eMemMgrTag_Debug), nullptr);
    a.Free(first);
    EXPECT_EQ(a.Alloc(4, eMemMgrTag_Debug), first);
}

TEST_F(FixedAllocatorTest, FourByteBlocksHoldTheirLinks) {
    FixedAllocator a(100, 4, buffer_, nullptr, nullptr, false);
    // 100 / 4 gives 25 blocks with nothing left over, so a free block has no room for its link but
    // its own 4 bytes.
    EXPECT_EQ(a.numBlocks, 25);
    std::vector<void*> blocks;
    while (void* b = a.Alloc(4, eMemMgrTag_Debug)) blocks.push_back(b);
    ASSERT_EQ(blocks.size(), 25u);
    for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(blocks[i], buffer_ + 4 * i);
}

TEST_F(FixedAllocatorTest, OwnerMayAllocWhileHoldingTheLock) {
    FixedAllocator a(100, 16, buffer_, nullptr, nullptr, true);
    a.memMutex.Enter();
    EXPECT_NE(a.Alloc(16, eMemMgrTag_Debug), nullptr); // recursion count 2, no deadlock
    EXPECT_EQ(a.memMutex.RefCount(), 1);
    a.memMutex.Leave();
    EXPECT_EQ(a.memMutex.RefCount(), 0);
}

TEST_F(EngineTest, MainPoolManagerHasTheFourPools) {
    PoolManager& pools = *globalHeapBlockAllocatorMain;
    const int blocks[] = {3072, 6144, 5120, 8192};
    for (int i = 0; i < PoolManager::kPoolCount; ++i) {
        ASSERT_NE(pools.falloc[i], nullptr);
        EXPECT_EQ(pools.falloc[i]->numBlocks, blocks[i]);
        EXPECT_TRUE(pools.falloc[i]->beThreadSafe);
        EXPECT_GE(static_cast<void*>(pools.fixedBuffer[i]), OSGetMEM1ArenaLo()); // MEM1 first
        EXPECT_LT(static_cast<void*>(pools.fixedBuffer[i]), OSGetMEM1ArenaHi());
        // An address 3 bytes into a block still finds its pool, so the lookup goes by range and
        // not by block start.
        EXPECT_EQ(pools.GetMemorySize(pools.fixedBuffer[i] + 3), PoolManager::kBlockSizes[i]);
    }
    void* arena = AllocGlobalHeap(100, GlobalHeapMain, eMemMgrTag_Debug, false);
    // Size 0 marks a block that lies in none of the pools.
    EXPECT_EQ(pools.GetMemorySize(arena), 0);
    FreeGlobalHeap(arena, GlobalHeapMain);
}

} // namespace
