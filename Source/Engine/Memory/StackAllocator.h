#pragma once
// Hands out the parts of one block reserved in advance, in order. Every request is checked against
// the block's size: a request that does not fit gets null and leaves the mark where it was. Under
// the address sanitizer the block's untaken part and the padding between parts are poisoned.

#include "Platform/Console/Memory/Poison.h"

#include <cstddef>
#include <cstdint>

namespace Memory {

class StackAllocator {
public:
    StackAllocator(void* block, size_t size) : begin_(static_cast<unsigned char*>(block)), size_(size) { Console::PoisonMemory(block, size); }

    /// `size` bytes at the mark rounded up to `align` (a power of 2); null when they do not fit.
    void* Alloc(size_t size, size_t align) {
        const uintptr_t base = reinterpret_cast<uintptr_t>(begin_);
        const uintptr_t at = (base + mark_ + align - 1) & ~(uintptr_t{align} - 1);
        const size_t from = at - base;
        if (from > size_ || size > size_ - from) return nullptr;
        mark_ = from + size;
        Console::UnpoisonMemory(begin_ + from, size);
        return reinterpret_cast<void*>(at);
    }
    /// Moves the mark up to the next multiple of `align`; false when that passes the end.
    bool Align(size_t align) { return Alloc(0, align) != nullptr; }
    /// The mark, to give back everything taken after it.
    size_t Mark() const { return mark_; }
    void Release(size_t mark) {
        if (mark < mark_) Console::PoisonMemory(begin_ + mark, mark_ - mark);
        mark_ = mark;
    }

private:
    unsigned char* begin_;
    size_t size_;
    size_t mark_ = 0;
};

} // namespace Memory
