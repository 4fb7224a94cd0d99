/*
 * Keeps the planes in flight packed at the front of one array, with numActive marking the end.
 * Adding, removing and reading go through GetArray, which makes the instance on first use, and
 * they treat a failed allocation as an empty list. The array holds bare pointers and owns no
 * plane, so a plane must be removed before it is destroyed.
 */
#include "Engine/Game/zNPCBiplaneActiveArray.h"

#include "Engine/Game/zNPCBiplane.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Memory/GlobalHeap.h"

#include <cstring>

namespace {

zNPCBiplaneActiveArray* gBiplaneActiveArray = nullptr;

void TraceBiplaneList(const zNPCBiplaneActiveArray& list) {
    if (!Host::TraceOn(Host::Trace::Npc)) return;
    for (uint32_t i = 0; i < list.numActive; ++i)
        Host::TracePrint(Host::Trace::Npc, "npc 0x%016llX biplane index=%u active=%u", static_cast<unsigned long long>(list.activeArray[i]->id), i,
                         list.numActive);
}

} // namespace

zNPCBiplaneActiveArray* zNPCBiplaneActiveArray::GetArray() {
    if (!gBiplaneActiveArray) {
        void* block = Memory::AllocGlobalHeap(sizeof(zNPCBiplaneActiveArray), Memory::GlobalHeapMain, alignof(zNPCBiplaneActiveArray),
                                              eMemMgrTag_AI_Biplanes, false);
        if (!block) return nullptr;
        // The zero fill stands in for a constructor: numActive starts at 0 and the slots at null.
        std::memset(block, 0, sizeof(zNPCBiplaneActiveArray));
        gBiplaneActiveArray = static_cast<zNPCBiplaneActiveArray*>(block);
    }
    return gBiplaneActiveArray;
}

uint32_t zNPCBiplaneActiveArray::GetCount() {
    const zNPCBiplaneActiveArray* list = GetArray();
    return list ? list->numActive : 0;
}

zNPCBiplane* zNPCBiplaneActiveArray::GetElement(uint32_t i) {
    const zNPCBiplaneActiveArray* list = GetArray();
    // The null past the end lets a caller walk the list by index without asking for the count.
    return list && i < list->numActive ? list->activeArray[i] : nullptr;
}

bool zNPCBiplaneActiveArray::AddElement(zNPCBiplane* plane) {
    zNPCBiplaneActiveArray* list = GetArray();
    if (!list || !plane) return false;
    // A plane already listed is refused silently; only a full list prints the message.
    for (uint32_t i = 0; i < list->numActive; ++i)
        if (list->activeArray[i] == plane) return false;
    if (list->numActive >= kMaxActive) {
        OSReport("zNPCBiplane 0x%016llX: %u enemy planes are already active; it is not listed\n", static_cast<unsigned long long>(plane->id),
                 list->numActive);
        return false;
    }
    list->activeArray[list->numActive++] = plane;
    TraceBiplaneList(*list);
    return true;
}

void zNPCBiplaneActiveArray::RemoveElement(zNPCBiplane* plane) {
    zNPCBiplaneActiveArray* list = GetArray();
    if (!list) return;
    for (uint32_t i = 0; i < list->numActive; ++i) {
        if (list->activeArray[i] != plane) continue;
        // With A, B, C listed and B removed, C moves to slot 1, numActive drops to 2 and slot 2 is
        // cleared.
        for (uint32_t j = i + 1; j < list->numActive; ++j) list->activeArray[j - 1] = list->activeArray[j];
        list->activeArray[--list->numActive] = nullptr;
        TraceBiplaneList(*list);
        return;
    }
}
