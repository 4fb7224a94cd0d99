#include "Engine/Core/x/xMemMgr.h"

#include "Platform/Console/Memory/EngineAddress.h"
#include "TestSupport.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// 4-byte requests come from a last-in-first-out fixed-block pool of the Main heap (the list's own
// block records are 16-byte blocks, and the test's own vectors larger ones, of other pools). Blocks
// freed newest first are therefore handed out again in their first order. Each list of blocks
// reserves its room first, since the test's vectors take Main-heap memory too.
constexpr unsigned int kSmall = 4;

class xMemMgrTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        memWatermark.numWatermarks = 0;
    }
    // The levels a case pushed go with their blocks: later cases, and scenes, push levels of their own.
    void TearDown() override {
        if (memWatermark.numWatermarks > 0) xMemPopBase(0);
        EngineTest::TearDown();
    }

    static std::vector<void*> AllocSmall(int count) {
        std::vector<void*> blocks;
        blocks.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) blocks.push_back(xMemAlloc(Memory::GlobalHeapMain, kSmall, 0, eMemMgrTag_Debug));
        return blocks;
    }
    static std::vector<void*> TakeSmallDirect(int count) {
        std::vector<void*> blocks;
        blocks.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) blocks.push_back(Memory::AllocGlobalHeap(kSmall, Memory::GlobalHeapMain, eMemMgrTag_Debug, false));
        return blocks;
    }
    static void FreeDirect(const std::vector<void*>& blocks) {
        for (void* b : blocks) Memory::FreeGlobalHeap(b, Memory::GlobalHeapMain);
    }
    // Entry i with its block as a host address.
    static uintptr_t Entry(int i) {
        const uint32_t entry = memWatermark.allocList[i];
        return reinterpret_cast<uintptr_t>(Console::HostPointerOf(entry & ~3u)) | (entry & 3u);
    }
};

TEST_F(xMemMgrTest, SetupMakesOneBlockOf2048Entries) {
    const auto& list = memWatermark.allocList;
    EXPECT_EQ(list.blockSize, 2048);
    EXPECT_EQ(list.blockCount, 1);
    EXPECT_EQ(list.size, 0);
    ASSERT_NE(list.blockPool, nullptr);
    EXPECT_EQ(list.blockPool, list.backBlock);
    EXPECT_EQ(list.blockPool->idx, 0);
    EXPECT_EQ(list.blockPool->next, nullptr);
    EXPECT_EQ(list.blockPool->prev, nullptr);
    EXPECT_EQ(list.heap, Memory::GlobalHeapMain);
    EXPECT_EQ(list.memTag, eMemMgrTag_Utils);
    // The block record is four words (entries, next, prev, idx): a block of the 16-byte pool; its
    // entry array of 2048 pointers takes 8,192 bytes. The heap hands a remainder too small to stand as
    // a free block (under 32 bytes) out with the block, so what it reports depends on earlier frees.
    EXPECT_EQ(Memory::GetMemorySize(list.blockPool), 16);
    EXPECT_GE(Memory::GetMemorySize(list.blockPool->pool), 8192);
    EXPECT_LT(Memory::GetMemorySize(list.blockPool->pool), 8192 + 32);

    xMemAlloc(Memory::GlobalHeapMain, 64, 0, eMemMgrTag_Debug);
    xMemInitAllocList();
    EXPECT_EQ(list.size, 0);
    EXPECT_EQ(list.blockCount, 1);
}

TEST_F(xMemMgrTest, AllocReturnsZeroFilledRecordedBlocks) {
    auto* a = static_cast<unsigned char*>(xMemAlloc(Memory::GlobalHeapSecondary, 300, 0, eMemMgrTag_Debug));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(a[i], 0) << i;
    ASSERT_EQ(memWatermark.allocList.size, 1);
    EXPECT_EQ(Entry(0), reinterpret_cast<uintptr_t>(a) | Memory::GlobalHeapSecondary);

    EXPECT_EQ(xMemAlloc(Memory::GlobalHeapSecondary, 0, 0, eMemMgrTag_Debug), nullptr);
    ASSERT_EQ(memWatermark.allocList.size, 2);
    EXPECT_EQ(Entry(1), static_cast<uintptr_t>(Memory::GlobalHeapSecondary)) << "a size of 0 records the heap number alone";
}

TEST_F(xMemMgrTest, FailedAllocReturnsNullAndIsSkippedByThePop) {
    const int level = xMemPushBase();
    EXPECT_EQ(xMemAlloc(Memory::GlobalHeapMain, 0x7FFFFFFFu, 0, eMemMgrTag_Debug), nullptr);
    EXPECT_NE(Captured().find("Out of MEM1 memory"), std::string::npos);
    ASSERT_EQ(memWatermark.allocList.size, 1);
    EXPECT_EQ(Entry(0), 0u);
    EXPECT_EQ(xMemPopBase(level), 0);
    EXPECT_EQ(memWatermark.allocList.size, 0);
}

TEST_F(xMemMgrTest, AllocBeforeSetupIsRefused) {
    xMemWatermark& w = memWatermark;
    w.allocList.Reset(0); // as before the game system's start-up: no block size yet
    ClearCaptured();
    EXPECT_EQ(xMemAlloc(Memory::GlobalHeapMain, 64, 0, eMemMgrTag_Debug), nullptr);
    EXPECT_NE(Captured().find("xMemAlloc: the allocation list cannot record a block of 64 bytes"), std::string::npos);
    EXPECT_EQ(w.allocList.size, 0);
}

TEST_F(xMemMgrTest, PopFreesNewestFirst) {
    EXPECT_EQ(xMemPushBase(), 0);
    const std::vector<void*> first = AllocSmall(3);
    EXPECT_EQ(xMemPopBase(0), 0);
    EXPECT_EQ(memWatermark.numWatermarks, 0);
    EXPECT_EQ(memWatermark.allocList.size, 0);
    const std::vector<void*> again = TakeSmallDirect(3);
    EXPECT_EQ(again, first);
    FreeDirect(again);
}

TEST_F(xMemMgrTest, RelativePopReleasesTheNewestLevelOnly) {
    xMemAlloc(Memory::GlobalHeapMain, 100, 0, eMemMgrTag_Debug);
    EXPECT_EQ(xMemPushBase(), 0);
    AllocSmall(2);
    EXPECT_EQ(xMemPushBase(), 1);
    AllocSmall(4);
    EXPECT_EQ(memWatermark.allocList.size, 7);
    EXPECT_EQ(xMemPopBase(-1), 1);
    EXPECT_EQ(memWatermark.allocList.size, 3);
    EXPECT_EQ(xMemPopBase(-1), 0);
    EXPECT_EQ(memWatermark.allocList.size, 1);
}

TEST_F(xMemMgrTest, PopToALowerLevelReleasesEveryLevelAbove) {
    xMemPushBase();
    AllocSmall(1);
    xMemPushBase();
    AllocSmall(1);
    xMemPushBase();
    AllocSmall(1);
    EXPECT_EQ(xMemPopBase(1), 1);
    EXPECT_EQ(memWatermark.allocList.size, 1);
}

TEST_F(xMemMgrTest, PopAcrossBlocksRemovesBackBlocksKeepsTheFirst) {
    xMemPushBase();
    const std::vector<void*> kept = AllocSmall(100);
    const int mark = xMemPushBase();
    const std::vector<void*> dropped = AllocSmall(1949);
    const auto& list = memWatermark.allocList;
    ASSERT_EQ(list.size, 2049);
    EXPECT_EQ(list.blockCount, 2);
    EXPECT_EQ(list.backBlock->idx, 1);
    EXPECT_EQ(list.backBlock->prev, list.blockPool);
    EXPECT_EQ(list.blockPool->next, list.backBlock);

    EXPECT_EQ(xMemPopBase(mark), 1);
    EXPECT_EQ(list.size, 100);
    EXPECT_EQ(list.blockCount, 1);
    EXPECT_EQ(list.backBlock, list.blockPool);
    EXPECT_EQ(list.blockPool->next, nullptr);
    // The 1,949 blocks went back newest first, so the pool hands them out in their first order.
    const std::vector<void*> again = TakeSmallDirect(1949);
    EXPECT_EQ(again, dropped);
    FreeDirect(again);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Entry(i), reinterpret_cast<uintptr_t>(kept[static_cast<size_t>(i)]));

    EXPECT_EQ(xMemPopBase(0), 0);
    EXPECT_EQ(list.size, 0);
    EXPECT_EQ(list.blockCount, 1);
}

TEST_F(xMemMgrTest, PopToAMarkAboveTheListGrowsItWithEmptyEntries) {
    // A level pushed before the list was set up again marks entries the list no longer has.
    xMemPushBase();
    AllocSmall(3);
    const int mark = xMemPushBase();
    xMemInitAllocList();
    EXPECT_EQ(xMemPopBase(mark), 1);
    const auto& list = memWatermark.allocList;
    ASSERT_EQ(list.size, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Entry(i), 0u);
    EXPECT_EQ(xMemPopBase(0), 0);
    EXPECT_EQ(list.size, 0);
}

TEST_F(xMemMgrTest, PushBeyondThe32LevelsIsRefused) {
    for (int i = 0; i < kMemMaxWatermarks; ++i) ASSERT_EQ(xMemPushBase(), i);
    ClearCaptured();
    EXPECT_EQ(xMemPushBase(), kMemMaxWatermarks);
    EXPECT_NE(Captured().find("xMemPushBase: all 32 memory levels are in use"), std::string::npos);
    EXPECT_EQ(memWatermark.numWatermarks, kMemMaxWatermarks);
    // The refused level cannot be popped; real ones still can.
    EXPECT_EQ(xMemPopBase(kMemMaxWatermarks), kMemMaxWatermarks);
    EXPECT_EQ(xMemPopBase(-1), kMemMaxWatermarks - 1);
    EXPECT_EQ(xMemPushBase(), kMemMaxWatermarks - 1);
}

TEST_F(xMemMgrTest, PopToALevelNeverPushedIsRefused) {
    xMemPushBase();
    AllocSmall(2);
    struct Case {
        int level;
    };
    const Case cases[] = {{1}, {5}, {-2}, {-40}};
    for (const Case& c : cases) {
        ClearCaptured();
        EXPECT_EQ(xMemPopBase(c.level), 1) << c.level;
        EXPECT_NE(Captured().find("was never pushed"), std::string::npos) << c.level;
        EXPECT_EQ(memWatermark.allocList.size, 2) << c.level;
    }
    EXPECT_EQ(xMemPopBase(-1), 0);
    EXPECT_EQ(xMemPopBase(0), 0) << "no level is left";
}

TEST_F(xMemMgrTest, RealtimeReallocGrowsOnlyIntoNewRecordedBlocks) {
    const int level = xMemPushBase();
    auto* block = static_cast<unsigned char*>(xMemAlloc(Memory::GlobalHeapMain, 64, 0, eMemMgrTag_Debug));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, 64);
    EXPECT_EQ(MEM_RTU_REALLOC_STATIC(block, 32), block);
    EXPECT_EQ(MEM_RTU_REALLOC_STATIC(block, 64), block);
    EXPECT_EQ(memWatermark.allocList.size, 1);

    auto* grown = static_cast<unsigned char*>(MEM_RTU_REALLOC_STATIC(block, 128));
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, block);
    for (int i = 0; i < 128; ++i) ASSERT_EQ(grown[i], 0) << i;
    EXPECT_EQ(block[63], 0x5A) << "the old block is neither copied from nor freed";
    ASSERT_EQ(memWatermark.allocList.size, 2);
    EXPECT_EQ(Entry(1), reinterpret_cast<uintptr_t>(grown));

    EXPECT_EQ(MEM_RTU_REALLOC_STATIC(nullptr, 0), nullptr);
    EXPECT_NE(MEM_RTU_REALLOC_STATIC(nullptr, 8), nullptr);
    EXPECT_EQ(memWatermark.allocList.size, 3);
    xMemPopBase(level);
}

TEST_F(xMemMgrTest, TemporaryBlocksAreNotRecorded) {
    auto* temp = static_cast<unsigned char*>(xMemPushTemp(200));
    ASSERT_NE(temp, nullptr);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(temp[i], 0) << i;
    EXPECT_EQ(memWatermark.allocList.size, 0);
    xMemPopTemp(temp);
    xMemPopTemp(nullptr);
}

struct Recorded {
    int a;
    float b;
    char name[40];
};

TEST_F(xMemMgrTest, StaticTypeNewAllocatesThroughTheFrontEnd) {
    const int level = xMemPushBase();
    auto* object = new (xMemStaticType{}, eMemMgrTag_Player, 0ull) Recorded;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->a, 0);
    EXPECT_EQ(object->name[39], 0);
    ASSERT_EQ(memWatermark.allocList.size, 1);
    EXPECT_EQ(Entry(0), reinterpret_cast<uintptr_t>(object));
    xMemPopBase(level);
}

} // namespace
