#pragma once
// Per-thread last-in-first-out scratch arenas. Each engine thread owns one, reached through the
// console's thread-specific slot 1; memory is taken by moving a mark and given back in exact
// reverse order (or all at once by a mark sentry). Every request is rounded to 16 bytes. The slot
// table and the arena record keep the console's sizes (their pointers are 32-bit engine addresses),
// so they take the same blocks of the Main heap's small-block pools as on the console.

#include "Source/Shared/Pointer32.h"

#include <cstddef>

namespace Memory {

/// The console thread-specific slot that holds a thread's slot table.
constexpr int kThreadSlotTableSlot = 1;

/// Registry of the per-thread users of the slot table.
struct ThreadLocalStorageTable {
    int userCount;
    bool created;
};

/// One per-thread user; the memory system's own is the only one in the program (index 0).
class ThreadLocalStorageBase {
public:
    ThreadLocalStorageBase();
    int userIndex;
    static ThreadLocalStorageTable table;
};

/// The moving mark of a thread's arena.
struct StaticStackAllocator {
    unsigned char* Mark() const { return mark.Get(); }
    unsigned char* Buffer() const { return buffer.Get(); }
    unsigned char* BufferEnd() const { return bufferEnd.Get(); }

    Pointer32<unsigned char> mark;      ///< next free byte
    Pointer32<unsigned char> buffer;    ///< start of the arena
    Pointer32<unsigned char> bufferEnd; ///< end of the arena
};

/// A thread's arena record, zero-filled at creation.
struct ThreadStackRecord {
    Pointer32<unsigned char> block; ///< reserved block, null when the thread has no arena
    int32_t blockSize;              ///< arena size + 16
    StaticStackAllocator stack;
};
/// Bytes of the record on the console: five words.
constexpr int kThreadStackRecordBytes = 20;
static_assert(sizeof(ThreadStackRecord) == kThreadStackRecordBytes);

/// One entry of a thread's slot table: the engine address of that user's per-thread data.
using ThreadSlot = Pointer32<ThreadStackRecord>;
static_assert(sizeof(ThreadSlot) == 4);

/// Selector of the thread-stack forms of NewArray and DeleteArray.
enum ThreadStackEnum { ThreadStack };

/// Creates the calling thread's slot table (if needed), its record and an arena of `size` bytes
/// (rounded up to 16; 0 for none). The debug size is not used.
void CreateThreadStack(int size, int debugSize);
/// Releases the calling thread's arena, record and, when it is empty, slot table.
void DestroyThreadStack();
/// The calling thread's arena mark, or null when the thread has no record.
StaticStackAllocator* GetThreadStackAllocator();

/// Bytes a thread-stack request of `bytes` takes: rounded up to 16.
constexpr size_t ThreadStackRounded(size_t bytes) { return (bytes + 15) & ~size_t(15); }

/// Takes `bytes` (rounded to 16) at the calling thread's mark. A request beyond the arena's end, or
/// on a thread without an arena, is a fatal error reported with the sizes.
void* ThreadStackAlloc(size_t bytes);
/// Moves the calling thread's mark back by `bytes` rounded to 16 (the reverse of ThreadStackAlloc).
void ThreadStackFree(size_t bytes);

/// Saves the calling thread's mark; the destructor restores it, releasing everything taken since.
class ThreadStackMarkSentry {
public:
    ThreadStackMarkSentry();
    ~ThreadStackMarkSentry();
    ThreadStackMarkSentry(const ThreadStackMarkSentry&) = delete;
    ThreadStackMarkSentry& operator=(const ThreadStackMarkSentry&) = delete;

    unsigned char* wm;
};

} // namespace Memory
