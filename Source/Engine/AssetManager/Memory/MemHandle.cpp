/*
 * Resolves a handle to its block through the table entry it links to, and keeps the owner table
 * that handles index with one byte.
 */
#include "Source/Engine/AssetManager/Memory/MemHandle.h"

#include "Source/Engine/AssetManager/Memory/MemAllocTable.h"

namespace Domains {

MemHandle MemHandle::null = {0, 0, 64, {}};

namespace {
MemCallbacks* gCallbackTable[kMaxMemCallbacks];
int gCallbackCount = 0;
} // namespace

void* MemHandle::Data() const { return entry ? entry->Base() : nullptr; }
int MemHandle::Size() const { return entry ? entry->actualAmt : 0; }
MemCallbacks* MemHandle::Callbacks() const { return entry ? gCallbackTable[memCBidx] : nullptr; }

int MemCallbacksIndex(MemCallbacks* cb) {
    for (int i = 0; i < gCallbackCount; ++i) {
        if (gCallbackTable[i] == cb) return i;
    }
    if (gCallbackCount == kMaxMemCallbacks) return -1;
    // Indices follow the order of first use and hold until the table is reset, since no single
    // owner is removed.
    gCallbackTable[gCallbackCount] = cb;
    return gCallbackCount++;
}

void ResetMemCallbacks() { gCallbackCount = 0; }

} // namespace Domains
