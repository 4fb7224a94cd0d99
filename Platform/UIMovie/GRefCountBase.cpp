/*
 * Destroys a kit object when its last reference goes and routes its storage through GMemory.
 */
#include "Platform/UIMovie/GRefCountBase.h"

#include "Platform/UIMovie/GAllocator.h"

void GRefCountBase::Release() {
    if (--refCount_ == 0) delete this;
}

void* GRefCountBase::operator new(size_t size) noexcept { return GMemory::Alloc(size); }

void GRefCountBase::operator delete(void* block) noexcept { GMemory::Free(block); }
