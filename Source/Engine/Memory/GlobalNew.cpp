// The program's global operator new and delete: every C++ allocation of the process, the standard
// library's included, comes from the Main heap. Size 0 and a failed allocation give null (the
// build checks the result of new before constructing).

#include "Source/Engine/Memory/GlobalHeap.h"

#include <cstddef>
#include <new>

#if defined(__clang__)
// Returning null is this program's contract for a failed or empty allocation (there are no exceptions).
#pragma clang diagnostic ignored "-Wnew-returns-null"
#pragma clang diagnostic ignored "-Wnonnull"
#endif

void* operator new(std::size_t size) { return Memory::AllocMainForNew(size, true); }
void* operator new[](std::size_t size) { return Memory::AllocMainForNew(size, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Memory::AllocMainForNew(size, true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Memory::AllocMainForNew(size, false); }

void* operator new(std::size_t size, std::align_val_t alignment) {
    return Memory::AllocGlobalHeap(size, Memory::GlobalHeapMain, static_cast<unsigned long>(alignment), eMemMgrTag_3rdPartyLibs, false);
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
