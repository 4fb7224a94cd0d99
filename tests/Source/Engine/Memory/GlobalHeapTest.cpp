/*
 * Exercises the global heap from small pooled requests up to failed ones. Small requests to the
 * main heap go to fixed-size pools and move on to the MEM1 arena when the pools are too small or
 * empty; the secondary heap serves from MEM2 without pools. Operator new runs through the main
 * heap, apart from two static slots used during physics start-up. Blocks go back to the heap they
 * were taken from, and out-of-memory reports are read from the captured output.
 */
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/NewArray.h"
#include "Source/Engine/Memory/PoolManager.h"
#include "TestSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace Memory;

class GlobalHeapTest : public EngineTest {
protected:
    // Gives the block size of the pool that owns the block, or 0 when it came from an arena.
    static int PoolOf(const void* block) { return globalHeapBlockAllocatorMain->GetMemorySize(block); }
    // The high end is one past the arena's last byte, so it is excluded.
    static bool InMem1(const void* p) { return p >= OSGetMEM1ArenaLo() && p < OSGetMEM1ArenaHi(); }
    static bool InMem2(const void* p) { return p >= OSGetMEM2ArenaLo() && p < OSGetMEM2ArenaHi(); }
    static uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
};

TEST_F(GlobalHeapTest, SmallMainRequestsComeFromTheSmallestPoolThatFits) {
    struct Case {
        unsigned long size;
        // Block size of the pool expected to serve the request; 49 is above the largest pool's 48,
        // so it gets 0.
        int pool;
    } cases[] = {{1, 4}, {4, 4}, {5, 16}, {16, 16}, {17, 32}, {33, 48}, {48, 48}, {49, 0}};
    for (const Case& c : cases) {
        void* p = AllocGlobalHeap(c.size, GlobalHeapMain, eMemMgrTag_Debug, false);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(PoolOf(p), c.pool) << c.size;
        // Blocks of the 4-byte pool sit 4 bytes apart and cannot promise more; all the others are
        // aligned to 16.
        EXPECT_EQ(Addr(p) % (c.pool == 4 ? 4 : 16), 0u) << c.size;
        FreeGlobalHeap(p, GlobalHeapMain);
    }
    // The requested alignment and direction do not move a pool block; the Secondary heap has no pools.
    void* pooled = AllocGlobalHeap(20, GlobalHeapMain, 64, eMemMgrTag_Debug, true);
    EXPECT_EQ(PoolOf(pooled), 32);
    void* secondary = AllocGlobalHeap(20, GlobalHeapSecondary, 64, eMemMgrTag_Debug, false);
    EXPECT_EQ(PoolOf(secondary), 0);
    EXPECT_EQ(Addr(secondary) % 64, 0u);
    EXPECT_TRUE(InMem2(secondary));
    FreeGlobalHeap(pooled, GlobalHeapMain);
    FreeGlobalHeap(secondary, GlobalHeapSecondary);
}

TEST_F(GlobalHeapTest, ExhaustedPoolPassesTheRequestOnToTheNextOne) {
    std::vector<void*> taken;
    // Empty the 16-byte pool, then the 32 and 48-byte pools: a 5-byte request walks up the chain.
    const int expected[] = {16, 32, 48, 0};
    // Each pass takes blocks until one comes from the wanted pool. They stay allocated in taken,
    // since giving one back would refill a smaller pool and the request would stop there again.
    for (int pool : expected) {
        void* p = nullptr;
        while ((p = AllocGlobalHeap(5, GlobalHeapMain, eMemMgrTag_Debug, false)) != nullptr && PoolOf(p) != pool) taken.push_back(p);
        // A null also ends the loop above, so it must be ruled out before asking for the pool.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(PoolOf(p), pool);
        taken.push_back(p);
        if (pool == 0) {
            EXPECT_TRUE(InMem1(p));
        }
    }
    for (void* p : taken) FreeGlobalHeap(p, GlobalHeapMain);
}

TEST_F(GlobalHeapTest, ArenaBlocksAreAlignedAndFromTheTopWhenAsked) {
    void* bottom = AllocGlobalHeap(1000, GlobalHeapMain, eMemMgrTag_Debug, false);
    void* top = AllocGlobalHeap(1000, GlobalHeapMain, 256, eMemMgrTag_Debug, true);
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(Addr(bottom) % 16, 0u);
    EXPECT_EQ(Addr(top) % 256, 0u);
    EXPECT_TRUE(InMem1(bottom));
    EXPECT_TRUE(InMem1(top));
    // Fewer than 1024 bytes may lie between the end of the block and the top of the arena, which
    // leaves room for rounding down to 256 and for the heap's own data.
    EXPECT_GT(Addr(top) + 1000 + 1024, Addr(OSGetMEM1ArenaHi()));
    void* secondary = AllocGlobalHeap(1000, GlobalHeapSecondary, eMemMgrTag_Debug, false);
    EXPECT_TRUE(InMem2(secondary));
    FreeGlobalHeap(bottom, GlobalHeapMain);
    FreeGlobalHeap(top, GlobalHeapMain);
    FreeGlobalHeap(secondary, GlobalHeapSecondary);
}

TEST_F(GlobalHeapTest, ZeroSizesAndNullsAreNoOps) {
    GlobalHeapEnum heap = GlobalHeapMain;
    EXPECT_EQ(AllocGlobalHeap(0, GlobalHeapMain, eMemMgrTag_Debug, false), nullptr);
    EXPECT_EQ(AllocMainForNew(0, true), nullptr);
    EXPECT_EQ(NewArray<int>(heap, eMemMgrTag_Debug, 0), nullptr);
    FreeGlobalHeap(nullptr, GlobalHeapMain);
    DeleteArray(heap, static_cast<int*>(nullptr), 0);
    operator delete(nullptr);
    // A zero size gives null without counting as a failure, so no out-of-memory report may appear.
    EXPECT_EQ(Captured(), "");
}

TEST_F(GlobalHeapTest, AnEmptyNewExpressionGetsADistinctBlockThatDeleteGivesBack) {
    const auto mem1Free = MEMGetTotalFreeSizeForExpHeap(physicalMEM1Handle);
    // The language demands a non-null, distinct pointer even for an empty new, so operator new
    // cannot pass on the null that AllocGlobalHeap gives for size 0.
    char* first = new char[0];
    char* second = new char[0];
    void* single = operator new(0);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_NE(single, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(static_cast<void*>(second), single);
    delete[] first;
    delete[] second;
    operator delete(single);
    EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(physicalMEM1Handle), mem1Free);
}

TEST_F(GlobalHeapTest, ExhaustedArenasReportThreeLinesAndGiveNull) {
    // Read before the failing requests. A failed request takes nothing, so the same four numbers
    // hold for each report below.
    const int mem1Free = static_cast<int>(MEMGetTotalFreeSizeForExpHeap(physicalMEM1Handle));
    const int mem2Free = static_cast<int>(MEMGetTotalFreeSizeForExpHeap(physicalMEM2Handle));
    const int mem1Largest = static_cast<int>(MEMGetAllocatableSizeForExpHeapEx(physicalMEM1Handle, 4));
    const int mem2Largest = static_cast<int>(MEMGetAllocatableSizeForExpHeapEx(physicalMEM2Handle, 4));
    char expected[512];
    auto expect = [&](const char* arena, int size, int align) {
        std::snprintf(expected, sizeof expected,
                      "Out of %s memory - Size requested: %d   Align: %d\n"
                      "Physical Memory Free:\n\tMEM1: %d bytes\n\tMEM2: %d bytes\n"
                      "Largest Contiguous Block Free:\n\tMEM1: %d bytes\n\tMEM2: %d bytes\n",
                      arena, size, align, mem1Free, mem2Free, mem1Largest, mem2Largest);
        return std::string(expected);
    };
    const int huge = 200 * 1024 * 1024;
    EXPECT_EQ(AllocGlobalHeap(huge, GlobalHeapMain, eMemMgrTag_Debug, false), nullptr);
    EXPECT_EQ(Captured(), expect("MEM1", huge, 16));
    // The captured text is compared as a whole, so the previous report has to be cleared first.
    ClearCaptured();
    EXPECT_EQ(AllocGlobalHeap(huge, GlobalHeapSecondary, 128, eMemMgrTag_Debug, true), nullptr);
    // A request from the top of the arena is reported with its alignment negated, here 128 as
    // -128.
    EXPECT_EQ(Captured(), expect("MEM2", huge, -128));
    ClearCaptured();
    EXPECT_EQ(operator new(huge, std::nothrow), nullptr);
    // Without an explicit alignment the report shows the default of 16; the physical allocation
    // below passes 0 and is reported as 4.
    EXPECT_EQ(Captured(), expect("MEM1", huge, 16));
    ClearCaptured();
    EXPECT_EQ(AllocPhysicalMemory(huge, 0, PHYS_MEM_MAIN), nullptr);
    EXPECT_EQ(Captured(), expect("MEM1", huge, 4));
}

TEST_F(GlobalHeapTest, LargeMem2ArenaIsReportedAsSixtyFourMiBSmaller) {
    const void *start, *end;
    MEMGetHeapRange(physicalMEM2Handle, &start, &end);
    // 0x4000000 bytes are 64 MiB. An arena of exactly that size is skipped too, because the
    // reduction applies to larger ones.
    if (static_cast<const unsigned char*>(end) - static_cast<const unsigned char*>(start) <= 0x4000000)
        GTEST_SKIP() << "run with VYRN_MEM2_SIZE above 64 MiB";
    // With 100 MiB free, for example, the report is expected to say 36 MiB, or 37748736 bytes.
    const int mem2Free = static_cast<int>(MEMGetTotalFreeSizeForExpHeap(physicalMEM2Handle)) - 0x4000000;
    EXPECT_EQ(AllocGlobalHeap(0x7FFFFFF0ul, GlobalHeapSecondary, eMemMgrTag_Debug, false), nullptr);
    char line[128];
    // The report has two MEM2 lines; the trailing "Largest" ties the match to the total and not to
    // the largest block.
    std::snprintf(line, sizeof line, "\tMEM2: %d bytes\nLargest", mem2Free);
    EXPECT_NE(Captured().find(line), std::string::npos) << Captured();
}

TEST_F(GlobalHeapTest, ReallocKeepsGrowsOrMovesTheBlock) {
    // A pool block that still holds the size stays; a larger size moves it and the old block goes back.
    auto* small = static_cast<unsigned char*>(AllocGlobalHeap(16, GlobalHeapMain, eMemMgrTag_Debug, false));
    // Values start at 1, so zeroed memory cannot pass for copied contents.
    for (int i = 0; i < 16; ++i) small[i] = static_cast<unsigned char>(i + 1);
    EXPECT_EQ(ReallocGlobalHeap(small, 12, GlobalHeapMain, eMemMgrTag_Debug), small);
    // 40 bytes no longer fit the 16-byte block, so the data moves to the 48-byte pool.
    auto* moved = static_cast<unsigned char*>(ReallocGlobalHeap(small, 40, GlobalHeapMain, eMemMgrTag_Debug));
    ASSERT_NE(moved, small);
    EXPECT_EQ(PoolOf(moved), 48);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(moved[i], i + 1);
    EXPECT_EQ(AllocGlobalHeap(16, GlobalHeapMain, eMemMgrTag_Debug, false), small); // back in its pool, handed out first

    // An arena block grows in place when the space behind it is free.
    void* arena = AllocGlobalHeap(256, GlobalHeapSecondary, eMemMgrTag_Debug, false);
    EXPECT_EQ(ReallocGlobalHeap(arena, 4096, GlobalHeapSecondary, eMemMgrTag_Debug), arena);
    EXPECT_GE(GetMemorySize(arena), 4096);

    // A reallocation that cannot be served gives null and leaves the old block alone.
    std::memset(arena, 0x5A, 4096);
    EXPECT_EQ(ReallocGlobalHeap(arena, 0x7FFFFFF0ul, GlobalHeapSecondary, eMemMgrTag_Debug), nullptr);
    // The last byte of the grown block shows that the failed call left its contents intact.
    EXPECT_EQ(static_cast<unsigned char*>(arena)[4095], 0x5A);
    FreeGlobalHeap(arena, GlobalHeapSecondary);
    // With no old block, a reallocation acts as a plain allocation.
    EXPECT_EQ(ReallocGlobalHeap(nullptr, 64, GlobalHeapSecondary, eMemMgrTag_Debug) != nullptr, true);
}

TEST_F(GlobalHeapTest, OperatorNewServesEveryProgramAllocationFromTheMainHeap) {
    auto* word = new int(5);
    EXPECT_EQ(PoolOf(word), 4);
    delete word;
    // 200 characters are too long for the string's internal buffer and for the largest pool, so
    // they need a heap block from the arena.
    std::string text(200, 'x'); // the standard library allocates through the same heap
    EXPECT_TRUE(InMem1(text.data()));
    auto* array = new double[100];
    EXPECT_TRUE(InMem1(array));
    EXPECT_EQ(Addr(array) % 16, 0u);
    delete[] array;
}

TEST_F(GlobalHeapTest, PhysicsKitStartUpSlots) {
    // While this flag is set, the first two 20-byte requests to operator new get the static slots
    // in order. The third falls through to the 32-byte pool.
    gInHavokInit = 1;
    void* first = operator new(20);
    void* second = operator new(20);
    void* third = operator new(20); // beyond the two slots: served like any other request
    void* other = operator new(24);
    // Cleared before the checks, so that nothing they allocate runs in start-up mode.
    gInHavokInit = 0;
    EXPECT_EQ(first, havokAllocs[0]);
    EXPECT_EQ(second, havokAllocs[1]);
    EXPECT_EQ(PoolOf(third), 32);
    EXPECT_EQ(PoolOf(other), 32);
    // The slots are static storage: deleting them never reaches a heap, with or without the flag.
    gInHavokDeinit = 1;
    operator delete(first);
    gInHavokDeinit = 0;
    operator delete(second);
    operator delete(other);
    // Freed last on purpose: the pool hands out its most recently returned block first, so the
    // next 20-byte request gets this one and not the other 32-byte block.
    operator delete(third);
    EXPECT_EQ(operator new[](20), third); // operator new[] never takes the slots
}

} // namespace
