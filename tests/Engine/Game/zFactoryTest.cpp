/*
 * These tests drive a page allocator over a heap block the fixture makes, then read its page
 * records and lists directly to see where each block came from. The layout tests check where pages
 * and records sit and how many bytes are left over. The rest follow one cycle: a request formats a
 * free page for a block size, further requests fill that page, and freeing its last block returns
 * it to the free list. Pages are taken from the last to the first, and several expected addresses
 * depend on that order.
 */
#include "Engine/Game/zFactory.h"

#include "Platform/Console/Memory/Poison.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "TestSupport.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

// A page record takes 44 bytes of the block on the console.
constexpr unsigned int kRecord = 44;

// Tests that want pages call Make first; the others use the factory unformatted or build their
// own.
class zFactoryTest : public EngineTest {
protected:
    void TearDown() override {
        if (block_) Memory::FreeGlobalHeap(block_, Memory::GlobalHeapMain);
        // The factory was built by placement new in heap memory, so its destructor is run by hand
        // before its storage is freed.
        factory.~zFactory();
        Memory::FreeGlobalHeap(&factory, Memory::GlobalHeapMain);
        EngineTest::TearDown();
    }
    // A factory over a fresh block of `pages` pages and their records, plus `extra` bytes.
    unsigned int Make(int pages, unsigned int extra = 0, const unsigned int* format = nullptr) {
        // Each page costs 8192 bytes plus its record. The extra alignment's worth leaves room to
        // move the pages to a boundary without losing one of them.
        size_ = static_cast<unsigned int>(pages) * (kFactoryPageBytes + kRecord) + kFactoryPageAlign + extra;
        block_ = Memory::AllocGlobalHeap(size_, Memory::GlobalHeapMain, eMemMgrTag_Components, false);
        // Garbage in the block shows that blocks come out cleared.
        std::memset(block_, 0xA5, size_);
        return factory.Initialize(block_, size_, format);
    }
    // Walks the chain of free pages, so a page that holds even one used block is not counted.
    int FreePages() const {
        int n = 0;
        for (zFactoryPageInfo* p = factory.freePages; p; p = p->next.Get()) ++n;
        return n;
    }
    // Reads the whole block, the part past the request too (which the sanitizer build poisons).
    static bool AllZero(const void* p, unsigned int n) {
        Console::UnpoisonMemory(p, n);
        const auto* b = static_cast<const unsigned char*>(p);
        for (unsigned int i = 0; i < n; ++i)
            if (b[i]) return false;
        return true;
    }

    // The factory lives in the console's memory, as the game's factories do, so its pages can name it.
    zFactory& factory = *new (Memory::AllocGlobalHeap(sizeof(zFactory), Memory::GlobalHeapMain, eMemMgrTag_Components, false)) zFactory();
    // Stays null in tests that never call Make, which is why TearDown checks it.
    void* block_ = nullptr;
    unsigned int size_ = 0;
};

// Records lie at the front of the block and pages at its back. The two middle bounds together say
// that less than one alignment is wasted behind the last page.
TEST_F(zFactoryTest, PagesEndAtTheBlocksEndAlignedAfterTheirRecords) {
    const unsigned int leftOver = Make(3, 100);
    ASSERT_EQ(factory.pagesNum, 3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(factory.pagesStart) % kFactoryPageAlign, 0u);
    auto* end = static_cast<unsigned char*>(block_) + size_;
    EXPECT_LE(factory.pagesStart + 3 * kFactoryPageBytes, end);
    EXPECT_GT(factory.pagesStart + 3 * kFactoryPageBytes + kFactoryPageAlign, end);
    EXPECT_GE(factory.pagesStart, reinterpret_cast<unsigned char*>(factory.allPages + 3));
    // Three pages and three records are taken off, then a fixed 116 bytes that the factory does
    // not count as left over.
    EXPECT_EQ(leftOver, size_ - 3 * (kFactoryPageBytes + kRecord) - 116);
    // The last page is taken first.
    EXPECT_EQ(factory.freePages, &factory.allPages[2]);
    EXPECT_EQ(FreePages(), 3);
    // Record i describes page i, so record 1 starts one page, 8192 bytes, after pagesStart.
    EXPECT_EQ(factory.allPages[1].firstBlockAddress.Get(), factory.pagesStart + kFactoryPageBytes);
    EXPECT_EQ(factory.allPages[1].factory.Get(), &factory);
}

// A page with its record takes 8192 + 44 = 8236 bytes. So 82476 is 10 x 8236 + 116 with nothing
// over, and 1048576 - 116 is 127 x 8236 + 2488. With 8235 bytes not even one page fits, and 8235 -
// 116 = 8119 are left.
TEST_F(zFactoryTest, PageCountsAndLeftOversComeOutAsOnTheConsole) {
    const struct {
        unsigned int size;
        int pages;
        unsigned int leftOver;
    } cases[] = {{82476, 10, 0}, {1u << 20, 127, 2488}, {8236 + 116, 1, 0}, {8235, 0, 8119}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // A block whose end lies on a multiple of 64, so that the pages need not move down.
        auto* base = static_cast<unsigned char*>(Memory::AllocGlobalHeap(c.size + 64, Memory::GlobalHeapMain, 64, eMemMgrTag_Components, false));
        ASSERT_NE(base, nullptr);
        // The base is a multiple of 64, so the shift makes shift plus size one too: 82476 % 64 is
        // 44, the shift is 20. The outer remainder turns a shift of 64 into 0 when the size is
        // itself a multiple, as 1 << 20 is. The shift never exceeds 63, which the 64 spare bytes
        // cover.
        unsigned char* memory = base + (64 - c.size % 64) % 64;
        zFactory f;
        EXPECT_EQ(f.Initialize(memory, c.size, nullptr), c.leftOver);
        EXPECT_EQ(f.pagesNum, c.pages);
        EXPECT_EQ(f.pagesStart, memory + c.size - static_cast<size_t>(c.pages) * kFactoryPageBytes);
        Memory::FreeGlobalHeap(base, Memory::GlobalHeapMain);
    }
}

// With no pages, a request must give null and a free must be harmless, even for the factory's own
// pagesStart.
TEST_F(zFactoryTest, ABlockTooSmallForAPageHoldsNone) {
    EXPECT_EQ(factory.Initialize(nullptr, 0, nullptr), 0u);
    EXPECT_EQ(factory.pagesNum, 0);
    EXPECT_EQ(factory.AllocMem(16, eFactoryMemType{}), nullptr);
    factory.DeallocMem(factory.pagesStart);
}

TEST_F(zFactoryTest, RequestsTakeTheSmallestClassThatFitsAndComeOutZeroFilled) {
    Make(4);
    struct Case {
        unsigned int size;
        unsigned int blockSize; // 0: no block
    };
    // Sizes on both sides of a class edge: 64 still fits the 64 class and 65 moves up to 128. 8192
    // takes a whole page, and 8193 is more than any page holds.
    const Case cases[] = {{1, 64}, {64, 64}, {65, 128}, {1000, 1024}, {8192, 8192}, {8193, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        void* p = factory.AllocMem(c.size, eFactoryMemType{});
        if (c.blockSize == 0) {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_NE(p, nullptr);
        // Whole pages between pagesStart and the block give the index of the record that describes
        // it.
        const auto index = static_cast<size_t>((static_cast<unsigned char*>(p) - factory.pagesStart) / kFactoryPageBytes);
        EXPECT_EQ(factory.allPages[index].blockSize, c.blockSize);
        EXPECT_TRUE(AllZero(p, c.blockSize));
        // Dirties the whole block, not only the requested bytes, so that the second request proves
        // the clearing covers all of it.
        std::memset(p, 0xFF, c.blockSize);
        factory.DeallocMem(p);
        // The page went back with its only block; the same place comes out cleared again.
        EXPECT_EQ(FreePages(), 4);
        void* again = factory.AllocMem(c.size, eFactoryMemType{});
        EXPECT_TRUE(AllZero(again, c.blockSize));
        factory.DeallocMem(again);
    }
}

// The only page is formatted for 64-byte blocks, so a 2048 request fails until that page is
// emptied. It then comes back at the same address, cut into 8192 / 2048 = 4 blocks.
TEST_F(zFactoryTest, AnEmptiedPageServesAnotherClass) {
    Make(1);
    void* small = factory.AllocMem(64, eFactoryMemType{});
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(factory.AllocMem(2048, eFactoryMemType{}), nullptr);
    factory.DeallocMem(small);
    EXPECT_EQ(factory.formattedPages[0], nullptr);
    void* large = factory.AllocMem(2048, eFactoryMemType{});
    EXPECT_EQ(large, small);
    EXPECT_EQ(factory.allPages[0].blockSize, 2048u);
    EXPECT_EQ(factory.allPages[0].numBlocks, 4u);
}

// One page goes to the 256 class and the other to 64, which 8192 / 64 = 128 requests fill. The
// next small request gets the second 256 block, at offset 256. That page has 32 blocks, so 30 more
// requests of 200 bytes fill it.
TEST_F(zFactoryTest, AFullClassBorrowsFromALargerClassWhenNoPageIsFree) {
    Make(2);
    void* big = factory.AllocMem(256, eFactoryMemType{});
    ASSERT_NE(big, nullptr);
    for (int i = 0; i < 128; ++i) ASSERT_NE(factory.AllocMem(64, eFactoryMemType{}), nullptr);
    EXPECT_EQ(FreePages(), 0);
    void* borrowed = factory.AllocMem(64, eFactoryMemType{});
    ASSERT_NE(borrowed, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(borrowed) - static_cast<unsigned char*>(big), 256);
    EXPECT_TRUE(AllZero(borrowed, 256));
    // With every page full, nothing is left.
    for (int i = 0; i < 30; ++i) ASSERT_NE(factory.AllocMem(200, eFactoryMemType{}), nullptr);
    EXPECT_EQ(factory.AllocMem(64, eFactoryMemType{}), nullptr);
}

TEST_F(zFactoryTest, BadFreesAreIgnored) {
    Make(2);
    void* a = factory.AllocMem(128, eFactoryMemType{});
    void* b = factory.AllocMem(128, eFactoryMemType{});
    // The last page is taken first, so both blocks lie in page 1 and page 0 stays unformatted.
    zFactoryPageInfo& page = factory.allPages[1];
    ASSERT_EQ(page.usedBlocks, 2u);
    const std::vector<void*> bad = {
        nullptr,
        static_cast<unsigned char*>(a) + 8,                 // inside a block
        factory.allPages[0].firstBlockAddress.Get(),              // a page with no format
        factory.pagesStart - 64,                            // before the pages
        factory.pagesStart + 2 * kFactoryPageBytes,         // after them
        page.firstBlockAddress.Get() + 64 * 128,                  // past the page's last block
    };
    for (void* p : bad) factory.DeallocMem(p);
    EXPECT_EQ(page.usedBlocks, 2u);
    EXPECT_EQ(FreePages(), 1);

    factory.DeallocMem(a);
    // The second free of the same block must not lower the count again, or the page would be given
    // back while b is still in use.
    factory.DeallocMem(a);
    EXPECT_EQ(page.usedBlocks, 1u);
    EXPECT_EQ(page.blockSize, 128u);
    factory.DeallocMem(b);
    EXPECT_EQ(FreePages(), 2);
    EXPECT_EQ(page.blockSize, 0u);
    // By now the page has no format, so this repeated free meets an unformatted page rather than
    // an unused block.
    factory.DeallocMem(b);
    EXPECT_EQ(FreePages(), 2);
}

// 8192 / 32 would give 256 blocks, but a page tracks 128 at most. The 129th request therefore
// opens page 0, although page 1 has bytes to spare.
TEST_F(zFactoryTest, APageOfSmallBlocksTracksOneHundredTwentyEightAndTheNextComesFromANewPage) {
    static const unsigned int kFormat[kFactoryClassCount] = {32, 64, 128, 256, 512, 1024, 4096, 8192};
    Make(2, 0, kFormat);
    for (int i = 0; i < 128; ++i) ASSERT_NE(factory.AllocMem(32, eFactoryMemType{}), nullptr);
    void* next = factory.AllocMem(32, eFactoryMemType{});
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(factory.allPages[1].numBlocks, 128u);
    EXPECT_EQ(static_cast<unsigned char*>(next), factory.allPages[0].firstBlockAddress.Get());
}

} // namespace
