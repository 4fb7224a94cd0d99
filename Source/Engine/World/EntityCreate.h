#pragma once
// What the create callbacks of the engine's entities share: the one block an entity lives in, the
// checks of a record against the bytes its blob really has (BlobSpan), and the handles an entity
// depends on, activated at its creation and released at its end.

#include "Source/Engine/Memory/MemTag.h"
#include "Source/Engine/World/BlobSpan.h"

#include <cstdint>
#include <type_traits>

namespace World {

class EntityHandleBase;

/// A zeroed block of `bytes` from the main heap, aligned to 16; null with a report naming the
/// blob when the heap cannot give it.
void* AllocEntityBlock(const EntityHandleBase* h, uint64_t bytes, eMemMgrTag tag);
/// Runs the entity's destructor in place and frees its block.
template <typename T>
void DestroyEntity(T* e);
/// Frees a block of AllocEntityBlock.
void FreeEntityBlock(void* block);

/// Reports that the blob's entity is refused, naming the blob, its type and the fault; returns null
/// for the create callback to hand on.
void* RefuseCreate(const EntityHandleBase* h, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// What becomes of the owner when a dependency cannot be had: its create is refused, or it goes on
/// without the dependency.
enum class Missing { Refuses, LeavesOut };

/// Finds the handle of `uid`, checks that its type is `tid` or derives from it, and activates it.
/// Null, with a report naming the owner, `what` and the consequence, when no handle has the id,
/// when it is of another type or when its entity cannot be made; no reference is then taken.
EntityHandleBase* ActivateDependency(const EntityHandleBase* owner, uint64_t uid, uint32_t tid, const char* what, Missing missing = Missing::Refuses);
/// Gives back one reference taken by ActivateDependency (the last one deactivates the entity);
/// null, or any handle once the entity manager has ended, is ignored.
void ReleaseDependency(EntityHandleBase* dependency);

/// Rounds up to a multiple of `alignment` (a power of 2), in the type of `n`.
template <typename T>
constexpr T AlignUp(T n, std::type_identity_t<T> alignment) {
    return (n + alignment - 1) & ~(alignment - 1);
}

} // namespace World

#include "Source/Engine/Memory/GlobalHeap.h"

template <typename T>
void World::DestroyEntity(T* e) {
    e->~T();
    FreeEntityBlock(e);
}
