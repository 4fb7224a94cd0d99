// The program's global operator new and delete: every C++ allocation of the process, the standard
// library's included, comes from the Main heap. A failed allocation gives null (the build checks the
// result of new before constructing). A request of size 0 gets a block of its own: the host's
// libraries take the result of `new char[0]` for a pointer they may hand on, never for a failure, and
// a null there stops a sanitized program.

#include "Source/Engine/Memory/GlobalHeap.h"

#include <cstddef>
#include <new>

#if defined(__clang__)
// Returning null is this program's contract for a failed allocation (there are no exceptions).
#pragma clang diagnostic ignored "-Wnew-returns-null"
#pragma clang diagnostic ignored "-Wnonnull"
#endif

namespace {
std::size_t AtLeastOne(std::size_t size) { return size != 0 ? size : 1; }
} // namespace

void* operator new(std::size_t size) { return Memory::AllocMainForNew(AtLeastOne(size), true); }
void* operator new[](std::size_t size) { return Memory::AllocMainForNew(AtLeastOne(size), false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Memory::AllocMainForNew(AtLeastOne(size), true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Memory::AllocMainForNew(AtLeastOne(size), false); }

void* operator new(std::size_t size, std::align_val_t alignment) {
    return Memory::AllocGlobalHeap(AtLeastOne(size), Memory::GlobalHeapMain, static_cast<unsigned long>(alignment), eMemMgrTag_3rdPartyLibs, false);
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return operator new(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return operator new(size, alignment); }

void operator delete(void* block) noexcept { Memory::FreeMainForDelete(block); }
void operator delete[](void* block) noexcept { Memory::FreeMainForDelete(block); }
void operator delete(void* block, std::size_t) noexcept { Memory::FreeMainForDelete(block); }
void operator delete[](void* block, std::size_t) noexcept { Memory::FreeMainForDelete(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Memory::FreeMainForDelete(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Memory::FreeMainForDelete(block); }
void operator delete(void* block, std::align_val_t) noexcept { Memory::FreeMainForDelete(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Memory::FreeMainForDelete(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { Memory::FreeMainForDelete(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { Memory::FreeMainForDelete(block); }
