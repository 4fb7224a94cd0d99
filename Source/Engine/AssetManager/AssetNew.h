#pragma once
// Objects of the asset pipeline's own bookkeeping, from the main heap under the asset manager's tag.

#include "Source/Engine/Memory/GlobalHeap.h"

#include <new>
#include <utility>

namespace AssetManager {

/// A new T from the main heap; null when the memory cannot be had.
template <typename T, typename... Args>
T* New(Args&&... args) {
    static_assert(alignof(T) <= 16, "the heap aligns to 16");
    void* block = Memory::AllocGlobalHeap(sizeof(T), Memory::GlobalHeapMain, eMemMgrTag_AssetManager, false);
    return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

/// Destroys and frees an object made by New; null is ignored.
template <typename T>
void Delete(T* object) {
    if (!object) return;
    object->~T();
    Memory::FreeGlobalHeap(object, Memory::GlobalHeapMain);
}

} // namespace AssetManager
