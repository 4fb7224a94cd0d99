#include "Platform/Console/Memory/ExpHeap.h"
#include "Platform/Console/Memory/Poison.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "TestSupport.h"

#include <cstdint>

#if defined(VYRN_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// A heap over a block of the Secondary global heap, so every test works inside the console's memory.
class ExpHeapTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        range_ = static_cast<unsigned char*>(Memory::AllocGlobalHeap(kRange, Memory::GlobalHeapSecondary, 64, eMemMgrTag_Debug, false));
        ASSERT_NE(range_, nullptr);
        heap_ = MEMCreateExpHeapEx(range_, kRange, 0);
        ASSERT_NE(heap_, nullptr);
    }
    void TearDown() override {
        MEMDestroyExpHeap(heap_);
        Memory::FreeGlobalHeap(range_, Memory::GlobalHeapSecondary);
        EngineTest::TearDown();
    }
    static uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

    static constexpr uint32_t kRange = 64 * 1024;
    unsigned char* range_ = nullptr;
    MEMHeapHandle heap_ = nullptr;
};

TEST_F(ExpHeapTest, FirstFitFromBottomAndTopHonoursAlignment) {
    const uint32_t freeAtStart = MEMGetTotalFreeSizeForExpHeap(heap_);
    void* a = MEMAllocFromExpHeapEx(heap_, 100, 32);
    void* b = MEMAllocFromExpHeapEx(heap_, 100, -64);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Addr(a) % 32, 0u);
    EXPECT_EQ(Addr(b) % 64, 0u);
    EXPECT_LT(Addr(a), Addr(range_) + 1024);          // bottom of the heap
    EXPECT_GT(Addr(b), Addr(range_) + kRange - 1024);  // top of the heap
    EXPECT_GE(MEMGetSizeForMBlockExpHeap(a), 100u);
    EXPECT_EQ(MEMFindContainHeap(a), heap_);
    MEMFreeToExpHeap(heap_, a);
    MEMFreeToExpHeap(heap_, b);
    EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(heap_), freeAtStart); // neighbours merged back into one block
    EXPECT_EQ(MEMGetAllocatableSizeForExpHeapEx(heap_, 4), freeAtStart);
}

TEST_F(ExpHeapTest, FreedBlockIsReusedFirst) {
    void* a = MEMAllocFromExpHeapEx(heap_, 256, 16);
    void* b = MEMAllocFromExpHeapEx(heap_, 256, 16);
    MEMFreeToExpHeap(heap_, a);
    EXPECT_EQ(MEMAllocFromExpHeapEx(heap_, 200, 16), a);
    EXPECT_GT(Addr(b), Addr(a));
}

TEST_F(ExpHeapTest, ResizeGrowsIntoFollowingSpaceAndShrinksInPlace) {
    void* a = MEMAllocFromExpHeapEx(heap_, 64, 16);
    EXPECT_GE(MEMResizeForMBlockExpHeap(heap_, a, 4096), 4096u);
    void* b = MEMAllocFromExpHeapEx(heap_, 64, 16);
    EXPECT_EQ(MEMResizeForMBlockExpHeap(heap_, a, 8192), 0u); // b sits right behind a
    EXPECT_EQ(MEMResizeForMBlockExpHeap(heap_, a, 128), 128u);
    EXPECT_GT(Addr(b), Addr(a) + 4096);
    void* c = MEMAllocFromExpHeapEx(heap_, 1024, 16); // fits into the space the shrink gave back
    EXPECT_LT(Addr(c), Addr(b));
}

TEST_F(ExpHeapTest, RequestBeyondFreeSpaceFails) {
    EXPECT_EQ(MEMAllocFromExpHeapEx(heap_, kRange, 16), nullptr);
    const uint32_t largest = MEMGetAllocatableSizeForExpHeapEx(heap_, 16);
    void* all = MEMAllocFromExpHeapEx(heap_, largest, 16);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(MEMAllocFromExpHeapEx(heap_, 4, 4), nullptr);
    EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(heap_), 0u);
}

TEST_F(ExpHeapTest, FreeingAForeignPointerIsAFatalError) {
    void* a = MEMAllocFromExpHeapEx(heap_, 64, 16);
    EXPECT_DEATH(MEMFreeToExpHeap(heap_, static_cast<unsigned char*>(a) + 4), "not a block of this heap");
    MEMFreeToExpHeap(heap_, a);
    EXPECT_DEATH(MEMFreeToExpHeap(heap_, a), "not a block of this heap");
}

#if defined(VYRN_ADDRESS_SANITIZER)
// Free space is poisoned after every way a free block comes to be: carved off, merged with the
// block behind it, with the block in front, with both, shrunk off. Sizes of 4 bytes past a granule
// put every boundary inside one of the sanitizer's 8-byte granules.
TEST_F(ExpHeapTest, FreeSpaceStaysPoisonedThroughCarvesMergesAndShrinks) {
    // The whole 8-byte granules of [from, to) that are still open.
    auto openGranules = [](const void* from, const void* to) {
        int open = 0;
        for (uintptr_t g = (Addr(from) + 7) & ~uintptr_t{7}; g + 8 <= Addr(to); g += 8)
            if (!__asan_address_is_poisoned(reinterpret_cast<void*>(g)) || !__asan_address_is_poisoned(reinterpret_cast<void*>(g + 7)))
                ++open;
        return open;
    };
    unsigned char* b[6];
    for (auto& p : b) p = static_cast<unsigned char*>(MEMAllocFromExpHeapEx(heap_, 100, 4));
    for (auto* p : b) ASSERT_NE(__asan_region_is_poisoned(p, 100), p); // what was handed out is open
    MEMFreeToExpHeap(heap_, b[1]);
    MEMFreeToExpHeap(heap_, b[2]); // merges with the free block in front
    EXPECT_EQ(openGranules(b[1], b[3] - kMemBlockHeaderBytes), 0);
    MEMFreeToExpHeap(heap_, b[4]);
    MEMFreeToExpHeap(heap_, b[3]); // merges with both neighbours
    EXPECT_EQ(openGranules(b[1], b[5] - kMemBlockHeaderBytes), 0);
    MEMFreeToExpHeap(heap_, b[0]); // merges with the free block behind it
    EXPECT_EQ(openGranules(b[0], b[5] - kMemBlockHeaderBytes), 0);
    EXPECT_EQ(MEMResizeForMBlockExpHeap(heap_, b[5], 20), 20u); // the shrink's rest joins the free space after it
    EXPECT_EQ(openGranules(b[5] + 20 + kMemBlockHeaderBytes, range_ + kRange), 0);
    EXPECT_EQ(openGranules(b[0], b[5] - kMemBlockHeaderBytes), 0);
    void* c = MEMAllocFromExpHeapEx(heap_, 36, 4); // carved from the front of the merged block
    EXPECT_EQ(c, b[0]);
    EXPECT_EQ(openGranules(b[0] + 40 + kMemBlockHeaderBytes, b[5] - kMemBlockHeaderBytes), 0);
    MEMFreeToExpHeap(heap_, c);
    MEMFreeToExpHeap(heap_, b[5]);
    EXPECT_EQ(openGranules(b[0], range_ + kRange), 0);
}
#endif

} // namespace
