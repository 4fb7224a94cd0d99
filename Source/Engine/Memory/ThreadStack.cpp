/*
 * Gives a thread a scratch arena whose memory is taken and returned by moving one mark.
 * CreateThreadStack hangs a record on the thread's slot table, and the other functions find it
 * again through the console's thread-specific slot, so each thread works on its own arena without
 * a lock. Frees must mirror the allocations in reverse order and with the same sizes, because no
 * block stores its size. The untaken part is kept poisoned for the address sanitizer.
 */
#include "Source/Engine/Memory/ThreadStack.h"

#include "Platform/Console/Memory/Poison.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/GlobalHeap.h"

#include <cstdint>
#include <cstring>

namespace Memory {

ThreadLocalStorageTable ThreadLocalStorageBase::table;

ThreadLocalStorageBase::ThreadLocalStorageBase() {
    // Static storage starts zeroed, so `created` reads false for whichever user is constructed
    // first, even one in another source file whose initialiser runs earlier.
    if (!table.created) {
        table.created = true;
        table.userCount = 0;
    }
    userIndex = table.userCount++;
}

namespace {

// The memory system's per-thread user: entry 0 of every slot table.
ThreadLocalStorageBase gStackUser;

ThreadSlot* SlotTable() { return static_cast<ThreadSlot*>(OSGetThreadSpecific(kThreadSlotTableSlot)); }

ThreadStackRecord* Record() {
    ThreadSlot* table = SlotTable();
    // A thread has no table before CreateThreadStack or after DestroyThreadStack, and gets null
    // then.
    return table ? table[gStackUser.userIndex].Get() : nullptr;
}

unsigned char* AlignUp16(unsigned char* p) {
    return reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(p) + 15) & ~uintptr_t(15));
}

} // namespace

void CreateThreadStack(int size, int) {
    ThreadSlot* table = SlotTable();
    const size_t tableBytes = sizeof(ThreadSlot) * static_cast<size_t>(ThreadLocalStorageBase::table.userCount);
    if (!table) {
        table = static_cast<ThreadSlot*>(AllocGlobalHeap(tableBytes, GlobalHeapMain, eMemMgrTag_BufferAllocation, false));
        if (!table) return; // reported by the heap
        std::memset(table, 0, tableBytes);
        OSSetThreadSpecific(kThreadSlotTableSlot, table);
    }
    auto* record = static_cast<ThreadStackRecord*>(AllocGlobalHeap(sizeof(ThreadStackRecord), GlobalHeapMain, eMemMgrTag_BufferAllocation, false));
    if (!record) return;
    std::memset(record, 0, sizeof *record);
    // The zeroed record is entered before the arena is reserved. With a size of 0, or when the
    // block cannot be had, the thread keeps a record with a null buffer, which ThreadStackAlloc
    // tests for.
    table[gStackUser.userIndex].Set(record);
    if (size <= 0) return;
    const int rounded = static_cast<int>(ThreadStackRounded(static_cast<size_t>(size)));
    // The 16 spare bytes leave room for AlignUp16, which moves the start by at most 15. A size of
    // 100 rounds to 112 and reserves 128.
    auto* block = static_cast<unsigned char*>(AllocGlobalHeap(static_cast<unsigned long>(rounded) + 16, GlobalHeapMain, 16, eMemMgrTag_BufferAllocation, false));
    if (!block) return;
    record->block.Set(block);
    record->blockSize = rounded + 16;
    unsigned char* start = AlignUp16(block);
    record->stack.buffer.Set(start);
    record->stack.mark.Set(start);
    record->stack.bufferEnd.Set(start + rounded);
    Console::PoisonMemory(start, static_cast<size_t>(rounded));
}

void DestroyThreadStack() {
    ThreadSlot* table = SlotTable();
    if (!table) return;
    ThreadStackRecord* record = table[gStackUser.userIndex].Get();
    if (record && !record->block.IsNull()) {
        FreeGlobalHeap(record->block.Get(), GlobalHeapMain);
        record->block.Set(nullptr);
    }
    // From here Record finds nothing for this thread, so no lookup can reach the record once it is
    // freed.
    OSSetThreadSpecific(kThreadSlotTableSlot, nullptr);
    FreeGlobalHeap(record, GlobalHeapMain);
    table[gStackUser.userIndex].Set(nullptr);
    // The table has one entry per registered user, so it is freed only when each entry is null.
    for (int i = 0; i < ThreadLocalStorageBase::table.userCount; ++i)
        if (!table[i].IsNull()) return;
    FreeGlobalHeap(table, GlobalHeapMain);
}

StaticStackAllocator* GetThreadStackAllocator() {
    ThreadStackRecord* record = Record();
    return record ? &record->stack : nullptr;
}

void* ThreadStackAlloc(size_t bytes) {
    StaticStackAllocator* stack = GetThreadStackAllocator();
    if (!stack || stack->buffer.IsNull())
        OSPanic(__FILE__, __LINE__, "thread stack arena: %zu bytes requested on a thread without an arena\n", bytes);
    unsigned char* p = stack->Mark();
    const size_t free = static_cast<size_t>(stack->BufferEnd() - p);
    // A size beyond the arena is not rounded: the largest sizes would wrap to 0.
    const size_t rounded = bytes > free ? bytes : ThreadStackRounded(bytes);
    if (rounded > free)
        OSPanic(__FILE__, __LINE__, "thread stack arena overrun: %zu bytes requested, %zu of %zu free\n", rounded, free,
                static_cast<size_t>(stack->BufferEnd() - stack->Buffer()));
    // The arena starts on a multiple of 16 and the mark moves in multiples of 16, so each pointer
    // handed out is aligned to 16. A 20-byte request moves the mark by 32 but unpoisons 20,
    // leaving 12 bytes of padding poisoned.
    stack->mark.Set(p + rounded);
    Console::UnpoisonMemory(p, bytes);
    return p;
}

void ThreadStackFree(size_t bytes) {
    StaticStackAllocator* stack = GetThreadStackAllocator();
    const size_t used = stack ? static_cast<size_t>(stack->Mark() - stack->Buffer()) : 0;
    // As in ThreadStackAlloc, a size beyond what is taken stays unrounded, so it cannot wrap to 0
    // and pass the check below.
    const size_t rounded = bytes > used ? bytes : ThreadStackRounded(bytes);
    if (!stack || rounded > used) OSPanic(__FILE__, __LINE__, "thread stack arena: release of %zu bytes below the arena's start\n", rounded);
    stack->mark.Set(stack->Mark() - rounded);
    Console::PoisonMemory(stack->Mark(), rounded);
}

ThreadStackMarkSentry::ThreadStackMarkSentry() {
    StaticStackAllocator* stack = GetThreadStackAllocator();
    wm = stack ? stack->Mark() : nullptr;
}

ThreadStackMarkSentry::~ThreadStackMarkSentry() {
    StaticStackAllocator* stack = GetThreadStackAllocator();
    if (!stack) return;
    // Poisons only what was taken since the constructor ran; a mark already back at or below wm
    // leaves nothing to poison.
    if (wm && wm < stack->Mark()) Console::PoisonMemory(wm, static_cast<size_t>(stack->Mark() - wm));
    stack->mark.Set(wm);
}

} // namespace Memory
