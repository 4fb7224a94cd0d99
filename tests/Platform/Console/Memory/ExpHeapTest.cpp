#include "Platform/Console/Memory/ExpHeap.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "TestSupport.h"

#include <cstdint>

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

} // namespace
