#include "Source/Engine/Memory/ThreadStack.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/GlobalHeap.h"

#include <cstdint>
#include <cstring>

namespace Memory {

ThreadLocalStorageTable ThreadLocalStorageBase::table;

ThreadLocalStorageBase::ThreadLocalStorageBase() {
    if (!table.created) {
        table.created = true;
        table.userCount = 0;
    }
    userIndex = table.userCount++;
}

namespace {

// The memory system's per-thread user: entry 0 of every slot table.
ThreadLocalStorageBase gStackUser;

void** SlotTable() { return static_cast<void**>(OSGetThreadSpecific(kThreadSlotTableSlot)); }

ThreadStackRecord* Record() {
    void** table = SlotTable();
    return table ? static_cast<ThreadStackRecord*>(table[gStackUser.userIndex]) : nullptr;
}

unsigned char* AlignUp16(void* p) {
    return reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(p) + 15) & ~uintptr_t(15));
}

} // namespace

void CreateThreadStack(int size, int) {
    void** table = SlotTable();
    const size_t tableBytes = sizeof(void*) * static_cast<size_t>(ThreadLocalStorageBase::table.userCount);
    if (!table) {
        table = static_cast<void**>(AllocGlobalHeap(tableBytes, GlobalHeapMain, eMemMgrTag_BufferAllocation, false));
        if (!table) return; // reported by the heap
        std::memset(table, 0, tableBytes);
        OSSetThreadSpecific(kThreadSlotTableSlot, table);
    }
    auto* record = static_cast<ThreadStackRecord*>(AllocGlobalHeap(sizeof(ThreadStackRecord), GlobalHeapMain, eMemMgrTag_BufferAllocation, false));
    if (!record) return;
    std::memset(record, 0, sizeof *record);
    table[gStackUser.userIndex] = record;
    if (size <= 0) return;
    const int rounded = static_cast<int>(ThreadStackRounded(static_cast<size_t>(size)));
    record->block = AllocGlobalHeap(static_cast<unsigned long>(rounded) + 16, GlobalHeapMain, 16, eMemMgrTag_BufferAllocation, false);
    if (!record->block) return;
    record->blockSize = rounded + 16;
    record->stack.buffer = record->stack.mark = AlignUp16(record->block);
    record->stack.bufferEnd = record->stack.buffer + rounded;
}

void DestroyThreadStack() {
    void** table = SlotTable();
    if (!table) return;
    auto* record = static_cast<ThreadStackRecord*>(table[gStackUser.userIndex]);
    if (record && record->block) {
        FreeGlobalHeap(record->block, GlobalHeapMain);
        record->block = nullptr;
    }
    OSSetThreadSpecific(kThreadSlotTableSlot, nullptr);
    FreeGlobalHeap(record, GlobalHeapMain);
    table[gStackUser.userIndex] = nullptr;
    for (int i = 0; i < ThreadLocalStorageBase::table.userCount; ++i)
        if (table[i]) return;
    FreeGlobalHeap(table, GlobalHeapMain);
}

StaticStackAllocator* GetThreadStackAllocator() {
    ThreadStackRecord* record = Record();
    return record ? &record->stack : nullptr;
}

void* ThreadStackAlloc(size_t bytes) {
    StaticStackAllocator* stack = GetThreadStackAllocator();
    if (!stack || !stack->buffer)
        OSPanic(__FILE__, __LINE__, "thread stack arena: %zu bytes requested on a thread without an arena\n", bytes);
    const size_t free = static_cast<size_t>(stack->bufferEnd - stack->mark);
    // A size beyond the arena is not rounded: the largest sizes would wrap to 0.
    const size_t rounded = bytes > free ? bytes : ThreadStackRounded(bytes);
    if (rounded > free)
        OSPanic(__FILE__, __LINE__, "thread stack arena overrun: %zu bytes requested, %zu of %zu free\n", rounded, free,
                static_cast<size_t>(stack->bufferEnd - stack->buffer));
    unsigned char* p = stack->mark;
    stack->mark += rounded;
    return p;
}

void ThreadStackFree(size_t bytes) {
    StaticStackAllocator* stack = GetThreadStackAllocator();
    const size_t used = stack ? static_cast<size_t>(stack->mark - stack->buffer) : 0;
    const size_t rounded = bytes > used ? bytes : ThreadStackRounded(bytes);
    if (!stack || rounded > used) OSPanic(__FILE__, __LINE__, "thread stack arena: release of %zu bytes below the arena's start\n", rounded);
    stack->mark -= rounded;
}

ThreadStackMarkSentry::ThreadStackMarkSentry() {
    StaticStackAllocator* stack = GetThreadStackAllocator();
    wm = stack ? stack->mark : nullptr;
}

ThreadStackMarkSentry::~ThreadStackMarkSentry() {
    if (StaticStackAllocator* stack = GetThreadStackAllocator()) stack->mark = wm;
}

} // namespace Memory
