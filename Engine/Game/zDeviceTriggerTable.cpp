/*
 * Allocates and frees a device's array of trigger pointers. Both functions name the main global
 * heap, so a table has to go back through zDeviceTriggerTableFree and not through another heap.
 */
#include "Engine/Game/zDeviceTriggerTable.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/GlobalHeap.h"

#include <algorithm>

xEnt** zDeviceTriggerTableAlloc(uint32_t count, const char* kind, uint64_t id) {
    if (count == 0) return nullptr;
    void* memory = Memory::AllocGlobalHeap(count * sizeof(xEnt*), Memory::GlobalHeapMain, alignof(xEnt*), eMemMgrTag_POW, false);
    if (!memory) {
        OSReport("%s 0x%016llX: no room for its %u triggers; it stays without them\n", kind, static_cast<unsigned long long>(id), count);
        return nullptr;
    }
    auto** table = static_cast<xEnt**>(memory);
    // Slots the device has not filled yet read as null instead of leftover memory.
    std::fill_n(table, count, nullptr);
    return table;
}

void zDeviceTriggerTableFree(xEnt** table) {
    if (table) Memory::FreeGlobalHeap(table, Memory::GlobalHeapMain);
}
