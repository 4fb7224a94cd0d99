#pragma once
// Marks for the address sanitizer which bytes of an arena may be touched. The heaps and allocators
// that carve blocks out of larger buffers poison their free space and the slack between blocks and
// unpoison exactly what they hand out, so an access past an object that stays inside its buffer is
// caught like one past a host allocation. In builds without the sanitizer both calls are empty.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define VYRN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VYRN_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(VYRN_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace Console {

/// Nothing may touch [p, p + bytes) until it is unpoisoned.
inline void PoisonMemory(const void* p, size_t bytes) {
#if defined(VYRN_ADDRESS_SANITIZER)
    if (p && bytes) __asan_poison_memory_region(p, bytes);
#else
    (void)p, (void)bytes;
#endif
}

/// [p, p + bytes) may be used again.
inline void UnpoisonMemory(const void* p, size_t bytes) {
#if defined(VYRN_ADDRESS_SANITIZER)
    if (p && bytes) __asan_unpoison_memory_region(p, bytes);
#else
    (void)p, (void)bytes;
#endif
}

} // namespace Console
