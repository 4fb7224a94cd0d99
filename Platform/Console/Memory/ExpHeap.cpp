#include "Platform/Console/Memory/ExpHeap.h"

#include "Platform/Console/Memory/Poison.h"
#include "Platform/Console/OS/OS.h"

#include <cstddef>
#include <mutex>
#include <new>

namespace {

constexpr uint16_t kUsedSignature = 0x5544; // "UD"
constexpr uint16_t kFreeSignature = 0x4652; // "FR"
constexpr uint16_t kFromTopFlag = 0x8000;
constexpr uint16_t kGapMask = 0x00FF;
/// Smallest free block worth keeping: a header and 16 bytes.
constexpr uint32_t kMinFreeBlock = kMemBlockHeaderBytes + 16;
constexpr uint32_t kNoBlock = 0xFFFFFFFFu;
constexpr int kMaxHeaps = 16;

// Links are offsets from the heap record, so a heap works in any range of host memory.
struct BlockHeader {
    uint16_t signature;
    uint16_t flags;     ///< used blocks: bytes of padding in front of the header, and kFromTopFlag
    uint32_t size;      ///< usable bytes after the header
    uint32_t prev;      ///< free list neighbours (free blocks only)
    uint32_t next;
};
static_assert(sizeof(BlockHeader) == kMemBlockHeaderBytes);

} // namespace

struct MEMiHeapHead {
    unsigned char* start;  ///< first byte of the range (this record)
    unsigned char* end;    ///< one past the last byte
    unsigned char* area;   ///< first byte of the block area
    uint32_t freeHead;     ///< offset of the lowest free block, kNoBlock when none
    uint16_t mode;
    std::mutex lock;
};

namespace {

MEMHeapHandle gHeaps[kMaxHeaps];
std::mutex gHeapsLock;

uintptr_t AlignUp(uintptr_t v, uintptr_t a) { return (v + a - 1) & ~(a - 1); }

// The alignment in bytes that an alignment argument asks for (its size; from the top when negative), at least 4.
uint32_t AlignmentOf(int alignment) {
    const auto align = static_cast<uint32_t>(alignment < 0 ? -static_cast<int64_t>(alignment) : alignment);
    return align < 4 ? 4 : align;
}
uintptr_t AlignDown(uintptr_t v, uintptr_t a) { return v & ~(a - 1); }

BlockHeader* At(MEMHeapHandle h, uint32_t offset) { return reinterpret_cast<BlockHeader*>(h->start + offset); }
uint32_t OffsetOf(MEMHeapHandle h, const void* p) { return static_cast<uint32_t>(static_cast<const unsigned char*>(p) - h->start); }
unsigned char* Body(BlockHeader* b) { return reinterpret_cast<unsigned char*>(b) + kMemBlockHeaderBytes; }
unsigned char* BlockEnd(BlockHeader* b) { return Body(b) + b->size; }

// Writes a free block over [from, to) and links it between prev and next (offsets or kNoBlock). Its
// body is left as it was: the callers poison only what was not free before, since re-poisoning a
// large free block at every allocation made the sanitizer build spend most of its time on shadow
// memory.
BlockHeader* MakeFree(MEMHeapHandle h, unsigned char* from, unsigned char* to, uint32_t prev, uint32_t next) {
    Console::UnpoisonMemory(from, kMemBlockHeaderBytes);
    auto* b = reinterpret_cast<BlockHeader*>(from);
    b->signature = kFreeSignature;
    b->flags = 0;
    b->size = static_cast<uint32_t>(to - from) - kMemBlockHeaderBytes;
    b->prev = prev;
    b->next = next;
    const uint32_t self = OffsetOf(h, b);
    if (prev == kNoBlock) h->freeHead = self;
    else At(h, prev)->next = self;
    if (next != kNoBlock) At(h, next)->prev = self;
    return b;
}

void Unlink(MEMHeapHandle h, BlockHeader* b) {
    if (b->prev == kNoBlock) h->freeHead = b->next;
    else At(h, b->prev)->next = b->next;
    if (b->next != kNoBlock) At(h, b->next)->prev = b->prev;
}

// Where a block of `size` bytes at `alignment` would go inside the free block; null if it does not fit.
unsigned char* PlaceBody(BlockHeader* b, uint32_t size, uint32_t alignment, bool fromTop) {
    const auto lo = reinterpret_cast<uintptr_t>(b);
    const auto hi = reinterpret_cast<uintptr_t>(BlockEnd(b));
    uintptr_t body;
    if (fromTop) {
        if (hi - lo < size + kMemBlockHeaderBytes) return nullptr;
        body = AlignDown(hi - size, alignment);
        if (body < lo + kMemBlockHeaderBytes) return nullptr;
    } else {
        body = AlignUp(lo + kMemBlockHeaderBytes, alignment);
        if (body > hi || hi - body < size) return nullptr;
    }
    return reinterpret_cast<unsigned char*>(body);
}

// Carves the used block out of a free block, keeping what is left on either side as free blocks.
void* Carve(MEMHeapHandle h, BlockHeader* b, unsigned char* body, uint32_t size, bool fromTop) {
    unsigned char* freeStart = reinterpret_cast<unsigned char*>(b);
    unsigned char* freeEnd = BlockEnd(b);
    const uint32_t prev = b->prev, next = b->next;
    Unlink(h, b);
    unsigned char* header = body - kMemBlockHeaderBytes;
    unsigned char* usedEnd = body + size;
    uint32_t before = prev;
    // Space in front of the header: a free block of its own when large enough, else padding.
    uint32_t gap = static_cast<uint32_t>(header - freeStart);
    if (gap >= kMinFreeBlock) {
        before = OffsetOf(h, MakeFree(h, freeStart, header, prev, next));
        gap = 0;
    }
    if (static_cast<uint32_t>(freeEnd - usedEnd) >= kMinFreeBlock) MakeFree(h, usedEnd, freeEnd, before, next);
    else usedEnd = freeEnd;
    Console::UnpoisonMemory(header, static_cast<size_t>(usedEnd - header));
    auto* used = reinterpret_cast<BlockHeader*>(header);
    used->signature = kUsedSignature;
    used->flags = static_cast<uint16_t>(gap | (fromTop ? kFromTopFlag : 0));
    used->size = static_cast<uint32_t>(usedEnd - body);
    used->prev = used->next = kNoBlock;
    return body;
}

BlockHeader* UsedHeader(MEMHeapHandle h, const void* block) {
    const auto* p = static_cast<const unsigned char*>(block);
    if (p < h->area + kMemBlockHeaderBytes || p >= h->end || (reinterpret_cast<uintptr_t>(p) & 3) != 0) return nullptr;
    auto* b = reinterpret_cast<BlockHeader*>(const_cast<unsigned char*>(p) - kMemBlockHeaderBytes);
    if (b->signature != kUsedSignature || BlockEnd(b) > h->end) return nullptr;
    return b;
}

// Returns [from, to) to the free list, merging with free neighbours.
void Release(MEMHeapHandle h, unsigned char* from, unsigned char* to) {
    // What was in use, and the header of a free block that follows and merges, is poisoned below;
    // the merged neighbours' bodies already are.
    unsigned char* const releasedFrom = from;
    unsigned char* poisonTo = to;
    uint32_t prev = kNoBlock, next = h->freeHead;
    while (next != kNoBlock && h->start + next < from) {
        prev = next;
        next = At(h, next)->next;
    }
    if (next != kNoBlock && h->start + next == to) {
        BlockHeader* n = At(h, next);
        to = BlockEnd(n);
        poisonTo = Body(n);
        const uint32_t after = n->next;
        Unlink(h, n);
        next = after;
    }
    if (prev != kNoBlock && BlockEnd(At(h, prev)) == from) {
        BlockHeader* p = At(h, prev);
        from = reinterpret_cast<unsigned char*>(p);
        const uint32_t before = p->prev;
        Unlink(h, p);
        prev = before;
    }
    BlockHeader* b = MakeFree(h, from, to, prev, next);
    // From the start of the sanitizer's 8-byte granule, so that the tail of a merged free block in
    // front, which shared that granule with the released block, is poisoned too.
    unsigned char* poisonFrom = reinterpret_cast<unsigned char*>(AlignDown(reinterpret_cast<uintptr_t>(releasedFrom), 8));
    if (poisonFrom < Body(b)) poisonFrom = Body(b);
    if (poisonTo > poisonFrom) Console::PoisonMemory(poisonFrom, static_cast<size_t>(poisonTo - poisonFrom));
}

} // namespace

MEMHeapHandle MEMCreateExpHeapEx(void* start, uint32_t size, uint16_t) {
    const auto lo = AlignUp(reinterpret_cast<uintptr_t>(start), 16);
    const auto hi = AlignDown(reinterpret_cast<uintptr_t>(start) + size, 16);
    const uintptr_t area = AlignUp(lo + sizeof(MEMiHeapHead), 16);
    if (hi <= area || hi - area < kMinFreeBlock) return nullptr;
    std::lock_guard<std::mutex> guard(gHeapsLock);
    int slot = 0;
    while (slot < kMaxHeaps && gHeaps[slot]) ++slot;
    if (slot == kMaxHeaps) return nullptr;
    auto* h = new (reinterpret_cast<void*>(lo)) MEMiHeapHead();
    h->start = reinterpret_cast<unsigned char*>(lo);
    h->end = reinterpret_cast<unsigned char*>(hi);
    h->area = reinterpret_cast<unsigned char*>(area);
    h->freeHead = kNoBlock;
    h->mode = MEM_EXPHEAP_ALLOC_MODE_FIRST;
    BlockHeader* whole = MakeFree(h, h->area, h->end, kNoBlock, kNoBlock);
    Console::PoisonMemory(Body(whole), whole->size);
    gHeaps[slot] = h;
    return h;
}

void MEMDestroyExpHeap(MEMHeapHandle heap) {
    std::lock_guard<std::mutex> guard(gHeapsLock);
    for (MEMHeapHandle& h : gHeaps)
        if (h == heap) h = nullptr;
    Console::UnpoisonMemory(heap->area, static_cast<size_t>(heap->end - heap->area));
    heap->~MEMiHeapHead();
}

uint16_t MEMSetAllocModeForExpHeap(MEMHeapHandle heap, uint16_t mode) {
    std::lock_guard<std::mutex> guard(heap->lock);
    const uint16_t old = heap->mode;
    heap->mode = mode;
    return old;
}

void* MEMAllocFromExpHeapEx(MEMHeapHandle heap, uint32_t size, int alignment) {
    const bool fromTop = alignment < 0;
    const uint32_t align = AlignmentOf(alignment);
    if ((align & (align - 1)) != 0 || size > 0x7FFFFFF0u) return nullptr;
    size = (size == 0 ? 4 : (size + 3) & ~3u);
    std::lock_guard<std::mutex> guard(heap->lock);
    BlockHeader* chosen = nullptr;
    unsigned char* chosenBody = nullptr;
    for (uint32_t o = heap->freeHead; o != kNoBlock;) {
        BlockHeader* b = At(heap, o);
        unsigned char* body = PlaceBody(b, size, align, fromTop);
        o = b->next;
        if (!body) continue;
        if (heap->mode == MEM_EXPHEAP_ALLOC_MODE_FIRST) {
            // First fit from the bottom takes the lowest block that fits; from the top, the highest.
            chosen = b;
            chosenBody = body;
            if (!fromTop) break;
        } else if (!chosen || b->size < chosen->size || (fromTop && b->size == chosen->size)) {
            chosen = b;
            chosenBody = body;
        }
    }
    if (!chosen) return nullptr;
    return Carve(heap, chosen, chosenBody, size, fromTop);
}

void MEMFreeToExpHeap(MEMHeapHandle heap, void* block) {
    if (!block) return;
    std::lock_guard<std::mutex> guard(heap->lock);
    BlockHeader* b = UsedHeader(heap, block);
    if (!b) OSPanic(__FILE__, __LINE__, "MEMFreeToExpHeap: %p is not a block of this heap\n", block);
    unsigned char* from = reinterpret_cast<unsigned char*>(b) - (b->flags & kGapMask);
    unsigned char* to = BlockEnd(b);
    b->signature = 0;
    Release(heap, from, to);
}

uint32_t MEMResizeForMBlockExpHeap(MEMHeapHandle heap, void* block, uint32_t size) {
    std::lock_guard<std::mutex> guard(heap->lock);
    BlockHeader* b = UsedHeader(heap, block);
    if (!b || size > 0x7FFFFFF0u) return 0;
    size = (size == 0 ? 4 : (size + 3) & ~3u);
    unsigned char* end = BlockEnd(b);
    if (size > b->size) {
        // Grow into the free block that follows, if there is one.
        uint32_t o = heap->freeHead;
        while (o != kNoBlock && heap->start + o < end) o = At(heap, o)->next;
        if (o == kNoBlock || heap->start + o != end) return 0;
        BlockHeader* n = At(heap, o);
        unsigned char* nEnd = BlockEnd(n);
        unsigned char* wanted = Body(b) + size;
        if (wanted > nEnd) return 0;
        const uint32_t prev = n->prev, next = n->next;
        Unlink(heap, n);
        if (static_cast<uint32_t>(nEnd - wanted) >= kMinFreeBlock) MakeFree(heap, wanted, nEnd, prev, next);
        else wanted = nEnd;
        Console::UnpoisonMemory(end, static_cast<size_t>(wanted - end));
        b->size = static_cast<uint32_t>(wanted - Body(b));
    } else if (b->size - size >= kMinFreeBlock) {
        unsigned char* newEnd = Body(b) + size;
        b->size = size;
        Release(heap, newEnd, end);
    }
    return b->size;
}

uint32_t MEMGetSizeForMBlockExpHeap(const void* block) {
    return reinterpret_cast<const BlockHeader*>(static_cast<const unsigned char*>(block) - kMemBlockHeaderBytes)->size;
}

uint32_t MEMGetTotalFreeSizeForExpHeap(MEMHeapHandle heap) {
    std::lock_guard<std::mutex> guard(heap->lock);
    uint32_t total = 0;
    for (uint32_t o = heap->freeHead; o != kNoBlock; o = At(heap, o)->next) total += At(heap, o)->size;
    return total;
}

uint32_t MEMGetAllocatableSizeForExpHeapEx(MEMHeapHandle heap, int alignment) {
    const uint32_t align = AlignmentOf(alignment);
    std::lock_guard<std::mutex> guard(heap->lock);
    uint32_t best = 0;
    for (uint32_t o = heap->freeHead; o != kNoBlock; o = At(heap, o)->next) {
        BlockHeader* b = At(heap, o);
        const uintptr_t body = AlignUp(reinterpret_cast<uintptr_t>(Body(b)), align);
        const auto end = reinterpret_cast<uintptr_t>(BlockEnd(b));
        if (body < end) {
            const auto avail = static_cast<uint32_t>((end - body) & ~uintptr_t(3));
            if (avail > best) best = avail;
        }
    }
    return best;
}

MEMHeapHandle MEMFindContainHeap(const void* address) {
    std::lock_guard<std::mutex> guard(gHeapsLock);
    // A heap may be made inside a block of another; the innermost heap holding the address wins.
    const auto* p = static_cast<const unsigned char*>(address);
    MEMHeapHandle found = nullptr;
    for (MEMHeapHandle h : gHeaps)
        if (h && p >= h->start && p < h->end && (!found || h->end - h->start < found->end - found->start)) found = h;
    return found;
}

void MEMGetHeapRange(MEMHeapHandle heap, const void** start, const void** end) {
    *start = heap->start;
    *end = heap->end;
}
