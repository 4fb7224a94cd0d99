#pragma once
// The run-time object factory: a paged block allocator over one memory block that a manager hands
// it when a scene starts. Pages of 8192 bytes are formatted for one of eight size classes when first
// needed and go back to the common free list when their last block is released. Blocks come out
// zero-filled; no heap is touched after Initialize. Under the address sanitizer only the bytes asked
// for are open: free blocks and the rest of a block past the request are poisoned.

#include "Source/Shared/Pointer32.h"

#include <cstdint>

/// Kind of a factory request; the factory does not look at it.
enum eFactoryMemType : int {};

class zFactory;

/// Bytes of one page.
constexpr unsigned int kFactoryPageBytes = 8192;
/// Blocks one page can track.
constexpr unsigned int kFactoryPageMaxBlocks = 128;
/// Size classes of a format.
constexpr int kFactoryClassCount = 8;
/// Alignment of the first page.
constexpr unsigned int kFactoryPageAlign = 64;

/// One page's record; the records lie at the start of the factory's block. The record keeps the
/// console's size (its links are 32-bit engine addresses), so a block holds as many pages as there.
struct zFactoryPageInfo {
    uint32_t usageData[4];                 ///< bit n set: block n is free (word n / 32, bit n % 32)
    Pointer32<zFactory> factory;           ///< null when the factory object is outside the console's memory
    Pointer32<zFactoryPageInfo> next;      ///< next page of the same list
    Pointer32<unsigned char> firstBlockAddress;
    unsigned int numBlocks;                ///< 0 while unformatted
    unsigned int usedBlocks;
    unsigned int blockSize;                ///< 0 while unformatted
    uint32_t blockInfos;                   ///< reserved, always 0
};
/// Bytes of one page record on the console.
constexpr unsigned int kFactoryPageRecordBytes = 44;
static_assert(sizeof(zFactoryPageInfo) == kFactoryPageRecordBytes);

/// The default size classes: 64 to 8192 bytes, doubling.
extern const unsigned int gDefaultFactoryFormat[kFactoryClassCount];

class zFactory {
public:
    zFactory();

    /// Lays the factory over `size` bytes at `memory` with the given ascending size classes (null:
    /// the default ones, none above 8192 bytes); returns the bytes the caller may regard as left over.
    unsigned int Initialize(void* memory, unsigned int size, const unsigned int* format);
    /// A zero-filled block of at least `size` bytes from the smallest class that fits, or from a
    /// larger class's page when no page is free; null when none has room or size exceeds every class.
    void* AllocMem(unsigned int size, eFactoryMemType type);
    /// Returns a block. Null, addresses that are not the start of a block of this factory, blocks of
    /// an unformatted page and blocks already free are ignored.
    void DeallocMem(void* block);
    /// Zero-filled memory of the current memory level (Main heap), outside the pages.
    static void* AllocMemStatic(unsigned int size);
    /// Unlinks a page from one class's list; nothing when it is not there.
    void RemoveFromFormattedPages(zFactoryPageInfo* page, unsigned int classIndex);

    zFactoryPageInfo* formattedPages[kFactoryClassCount];
    zFactoryPageInfo* freePages;
    unsigned char* pagesStart;
    zFactoryPageInfo* allPages;
    int pagesNum;
    const unsigned int* format;

private:
    /// Index of the first class whose blocks hold `size` bytes, or -1.
    int ClassOf(unsigned int size) const;
    /// First page of a class's list with a free block, or null.
    zFactoryPageInfo* PageWithRoom(int classIndex) const;
    void FormatPage(zFactoryPageInfo* page, int classIndex);
};
