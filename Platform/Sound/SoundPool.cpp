// The kit's memory: one expanded heap over the pool the program hands over, nothing else.
#include "Platform/Console/Memory/ExpHeap.h"
#include "Platform/Sound/KitObjects.h"
#include "Platform/Sound/SoundControls.h"

#include <cstring>
#include <mutex>

namespace {

// The heap and its size change together under the lock; a null heap means there is no pool.
struct Pool {
    std::mutex lock;
    MEMHeapHandle heap = nullptr;
    uint32_t bytes = 0;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

constexpr int kKitBlockAlign = 32;

} // namespace

FMOD_RESULT FMOD_Memory_Initialize(void* poolmem, int poollen, FMOD_MEMORY_ALLOCCALLBACK useralloc,
                                   FMOD_MEMORY_REALLOCCALLBACK userrealloc, FMOD_MEMORY_FREECALLBACK userfree,
                                   FMOD_MEMORY_TYPE) {
    FMOD_RESULT failed;
    if (Sound::KitCallFails("FMOD_Memory_Initialize", &failed)) return failed;
    // Replacing the heap under a living event system would leave its objects in memory that the
    // new heap hands out again.
    if (Sound::Kit()) return FMOD_ERR_INITIALIZED;
    // The kit takes memory only from the pool: callbacks would let it allocate elsewhere.
    if (!poolmem || poollen < 4096 || useralloc || userrealloc || userfree) return FMOD_ERR_INVALID_PARAM;
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> hold(pool.lock);
    // The old heap goes first, as the caller may pass the same memory again.
    if (pool.heap) MEMDestroyExpHeap(pool.heap);
    pool.heap = MEMCreateExpHeapEx(poolmem, uint32_t(poollen), 0);
    pool.bytes = pool.heap ? uint32_t(poollen) : 0;
    return pool.heap ? FMOD_OK : FMOD_ERR_MEMORY;
}

void* FMOD::Memory::alloc(unsigned int size) {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> hold(pool.lock);
    if (!pool.heap || size == 0) return nullptr;
    // The alignment meets the 32-byte promise that KitReadFile makes for its blocks.
    return MEMAllocFromExpHeapEx(pool.heap, size, kKitBlockAlign);
}

void FMOD::Memory::free(void* block) {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> hold(pool.lock);
    // With no heap this does nothing, so a free after KitPoolForget has no effect until a new pool
    // is set.
    if (pool.heap && block) MEMFreeToExpHeap(pool.heap, block);
}

// Clearing happens after alloc has released the lock, which is enough because the block already
// belongs to this caller. Zero bytes gives null, so KitNew asks for at least one element.
void* Sound::KitAllocZeroed(uint32_t bytes) {
    void* block = FMOD::Memory::alloc(bytes);
    if (block) std::memset(block, 0, bytes);
    return block;
}

uint32_t SoundControls::PoolBytes() const { return ThePool().bytes; }

uint32_t SoundControls::PoolBytesUsed() const {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> hold(pool.lock);
    if (!pool.heap) return 0;
    // Whatever is not free counts as used, including the heap's own bookkeeping, so the figure is
    // above zero even before the first allocation.
    return pool.bytes - MEMGetTotalFreeSizeForExpHeap(pool.heap);
}

// Drops every block at once without running destructors, so pointers into the pool are dead
// afterwards. A repeated call finds no heap and changes nothing.
void Sound::KitPoolForget() {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> hold(pool.lock);
    if (pool.heap) MEMDestroyExpHeap(pool.heap);
    pool.heap = nullptr;
    pool.bytes = 0;
}
