#pragma once
// Arrays from a global heap or from the calling thread's stack arena. Arrays carry no count of
// their own: the caller passes the same count to DeleteArray.

#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/ThreadStack.h"

#include <new>
#include <type_traits>

/// count elements of T from the heap (or thread arena) that `where` selects, each default-constructed;
/// null for a count of 0 or when the memory cannot be had.
template <typename T, typename Selector>
T* NewArray(const Selector& where, eMemMgrTag tag, unsigned long count) {
    if (count == 0 || count > ~0ul / sizeof(T)) return nullptr;
    const unsigned long bytes = count * sizeof(T);
    void* block;
    if constexpr (std::is_same_v<Selector, Memory::ThreadStackEnum>) {
        (void)where;
        (void)tag;
        block = Memory::ThreadStackAlloc(bytes);
    } else {
        static_assert(std::is_same_v<Selector, Memory::GlobalHeapEnum>, "NewArray selects a global heap or the thread stack");
        block = Memory::AllocGlobalHeap(bytes, where, tag, false);
    }
    if (!block) return nullptr;
    T* array = static_cast<T*>(block);
    if constexpr (!std::is_trivially_default_constructible_v<T>) {
        for (unsigned long i = 0; i < count; ++i) new (array + i) T();
    }
    return array;
}

/// Destroys the count elements and gives the memory back (thread arena: by moving the mark back).
template <typename Selector, typename T>
void DeleteArray(const Selector& where, T* array, unsigned long count) {
    if constexpr (!std::is_trivially_destructible_v<T>) {
        if (array) {
            for (unsigned long i = 0; i < count; ++i) array[i].~T();
        }
    }
    if constexpr (std::is_same_v<Selector, Memory::ThreadStackEnum>) {
        (void)where;
        if (count != 0) Memory::ThreadStackFree(count * sizeof(T));
    } else {
        static_assert(std::is_same_v<Selector, Memory::GlobalHeapEnum>, "DeleteArray selects a global heap or the thread stack");
        Memory::FreeGlobalHeap(array, where);
    }
}
