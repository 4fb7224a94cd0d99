/*
 * Hands out zeroed blocks from pages carved out of one memory range supplied by the caller.
 * Initialize puts the page records at the low end and the pages at the high end, and chains the
 * pages into freePages. AllocMem takes a block from a page of the fitting class, formats a free
 * page or borrows from a larger class. DeallocMem finds the page from the address alone and moves
 * it back to freePages once it is empty.
 */
#include "Engine/Game/zFactory.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Platform/Console/Memory/EngineAddress.h"
#include "Platform/Console/Memory/Poison.h"

#include <cstddef>
#include <cstring>

const unsigned int gDefaultFactoryFormat[kFactoryClassCount] = {64, 128, 256, 512, 1024, 2048, 4096, 8192};

namespace {

// Every record and page is counted with its record: the records sit before the pages.
constexpr unsigned int kPageStride = kFactoryPageBytes + kFactoryPageRecordBytes;
// Bytes of the factory's own bookkeeping that the left-over count leaves out.
constexpr unsigned int kFactoryOverhead = 116;

// Sets all 128 bits, also those past numBlocks, so room on a page is judged by usedBlocks against
// numBlocks and not by the bits.
void MarkAllFree(zFactoryPageInfo* page) {
    for (uint32_t& word : page->usageData) word = 0xFFFFFFFFu;
}

} // namespace

zFactory::zFactory() : formattedPages{}, freePages(nullptr), pagesStart(nullptr), allPages(nullptr), pagesNum(0), format(nullptr) {}

unsigned int zFactory::Initialize(void* memory, unsigned int size, const unsigned int* sizes) {
    format = sizes ? sizes : gDefaultFactoryFormat;
    for (zFactoryPageInfo*& head : formattedPages) head = nullptr;
    freePages = nullptr;
    auto* base = static_cast<unsigned char*>(memory);
    Console::UnpoisonMemory(base, size);
    // The end of the range is rounded down to 64 bytes. As 8192 is a multiple of 64, the pages
    // then start aligned too.
    const unsigned int skew = static_cast<unsigned int>(reinterpret_cast<uintptr_t>(base + size) % kFactoryPageAlign);
    const unsigned int pages = size > skew ? (size - skew) / kPageStride : 0;
    pagesNum = static_cast<int>(pages);
    // The pages are laid against the aligned end. For 100000 bytes with an aligned end, 100000 /
    // 8236 gives 12 pages or 98304 bytes, so the first starts 1696 bytes in, behind 528 bytes of
    // records, and 1052 bytes are reported as left over.
    pagesStart = base + size - skew - static_cast<size_t>(pages) * kFactoryPageBytes;
    allPages = static_cast<zFactoryPageInfo*>(memory);
    for (unsigned int i = 0; i < pages; ++i) {
        zFactoryPageInfo* page = &allPages[i];
        MarkAllFree(page);
        // A factory that is a host static has no engine address; nothing looks the owner up.
        page->factory.Set(Console::RegionContains(this, sizeof(zFactory)) ? this : nullptr);
        page->firstBlockAddress.Set(pagesStart + static_cast<size_t>(i) * kFactoryPageBytes);
        page->numBlocks = 0;
        page->usedBlocks = 0;
        page->blockSize = 0;
        page->blockInfos = 0;
        page->next.Set(freePages);
        freePages = page;
    }
    Console::PoisonMemory(pagesStart, static_cast<size_t>(pages) * kFactoryPageBytes);
    const unsigned long used = static_cast<unsigned long>(pages) * kPageStride + kFactoryOverhead;
    return size > used ? static_cast<unsigned int>(size - used) : 0;
}

// Relies on ascending sizes: a request of 100 passes 64 and lands in the 128-byte class, and 0
// takes the first class.
int zFactory::ClassOf(unsigned int size) const {
    for (int c = 0; c < kFactoryClassCount; ++c)
        if (format[c] >= size) return c;
    return -1;
}

zFactoryPageInfo* zFactory::PageWithRoom(int classIndex) const {
    for (zFactoryPageInfo* page = formattedPages[classIndex]; page; page = page->next.Get())
        if (page->usedBlocks < page->numBlocks) return page;
    return nullptr;
}

void zFactory::FormatPage(zFactoryPageInfo* page, int classIndex) {
    page->blockSize = format[classIndex];
    // A page tracks 128 blocks: the rest of a page of smaller blocks stays idle.
    const unsigned int blocks = kFactoryPageBytes / page->blockSize;
    page->numBlocks = blocks < kFactoryPageMaxBlocks ? blocks : kFactoryPageMaxBlocks;
    page->usedBlocks = 0;
    MarkAllFree(page);
    page->next.Set(formattedPages[classIndex]);
    formattedPages[classIndex] = page;
}

void* zFactory::AllocMem(unsigned int size, eFactoryMemType) {
    if (!format) return nullptr;
    const int classIndex = ClassOf(size);
    if (classIndex < 0) return nullptr;
    zFactoryPageInfo* page = PageWithRoom(classIndex);
    if (!page && freePages) {
        page = freePages;
        freePages = page->next.Get();
        FormatPage(page, classIndex);
    }
    // With no free page left, a larger block serves the small request; its page keeps its own
    // class and block size.
    for (int c = classIndex + 1; !page && c < kFactoryClassCount; ++c) page = PageWithRoom(c);
    if (!page) return nullptr;

    // The value 128 means that nothing has been found yet. The lowest set bit wins: if word 0 is
    // zero and bit 6 is the lowest in word 1, n is 38.
    unsigned int n = kFactoryPageMaxBlocks;
    for (unsigned int w = 0; w < 4 && n == kFactoryPageMaxBlocks; ++w)
        if (page->usageData[w] != 0) n = w * 32 + static_cast<unsigned int>(__builtin_ctz(page->usageData[w]));
    if (n >= page->numBlocks) return nullptr;
    page->usageData[n / 32] &= ~(1u << (n % 32));
    ++page->usedBlocks;
    unsigned char* block = page->firstBlockAddress.Get() + static_cast<size_t>(n) * page->blockSize;
    Console::UnpoisonMemory(block, page->blockSize);
    std::memset(block, 0, page->blockSize);
    Console::PoisonMemory(block + size, page->blockSize - size);
    return block;
}

void zFactory::DeallocMem(void* block) {
    if (!block || !pagesStart) return;
    const auto* address = static_cast<unsigned char*>(block);
    // Unsigned subtraction turns an address below the pages into a huge offset, which the page
    // count test then rejects.
    const uintptr_t offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(pagesStart);
    const uintptr_t pageIndex = offset / kFactoryPageBytes;
    if (pageIndex >= static_cast<uintptr_t>(pagesNum)) return;
    zFactoryPageInfo* page = &allPages[pageIndex];
    // A page with no format holds no blocks to give back.
    if (page->blockSize == 0) return;
    const size_t inPage = static_cast<size_t>(address - page->firstBlockAddress.Get());
    const size_t n = inPage / page->blockSize;
    if (inPage % page->blockSize != 0 || n >= page->numBlocks) return;
    const uint32_t bit = 1u << (n % 32);
    // A bit already set means the block is free; leaving the count alone then keeps usedBlocks
    // from dropping twice for one block.
    if (!(page->usageData[n / 32] & bit)) {
        page->usageData[n / 32] |= bit;
        --page->usedBlocks;
        Console::PoisonMemory(block, page->blockSize);
    }
    if (page->usedBlocks != 0) return;
    // The class has to be found before blockSize is cleared, since that size is what tells which
    // list holds the page.
    const int classIndex = ClassOf(page->blockSize);
    if (classIndex >= 0) RemoveFromFormattedPages(page, static_cast<unsigned int>(classIndex));
    page->numBlocks = 0;
    page->usedBlocks = 0;
    page->blockSize = 0;
    MarkAllFree(page);
    page->next.Set(freePages);
    freePages = page;
}

void* zFactory::AllocMemStatic(unsigned int size) { return xMemAlloc(Memory::GlobalHeapMain, size, 0, eMemMgrTag_Components); }

void zFactory::RemoveFromFormattedPages(zFactoryPageInfo* page, unsigned int classIndex) {
    if (classIndex >= static_cast<unsigned int>(kFactoryClassCount)) return;
    zFactoryPageInfo* before = nullptr;
    // The pointer before trails one page behind p, so the link leading to the page can be
    // redirected; null means the page is the head.
    for (zFactoryPageInfo* p = formattedPages[classIndex]; p; before = p, p = p->next.Get()) {
        if (p != page) continue;
        if (before) before->next = page->next;
        else formattedPages[classIndex] = page->next.Get();
        page->next.Set(nullptr);
        return;
    }
}
