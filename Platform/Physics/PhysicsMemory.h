#pragma once
// Where the physics layer and its inner engine take their memory from. The engine installs its heap
// hooks at start-up (PhysicsInit); every allocation of the layer, including every allocation of the
// inner engine, goes through them. The inner engine cannot cope with a missing block, so a refused
// allocation stops the program with a message naming the size asked for.

#include <cstddef>
#include <cstdint>
#include <new>

namespace PhysicsKit {

/// The engine's heap, as the layer sees it.
struct PhysicsHeapHooks {
    /// A block of `size` bytes aligned to `alignment` (a power of two, at least 16), or null.
    void* (*allocate)(size_t size, size_t alignment) = nullptr;
    /// Gives a block of `allocate` back; null is ignored.
    void (*release)(void* block) = nullptr;
};

/// Starts the layer over the engine's heap. Refused (false, with a message) without both hooks or
/// when the layer is already started.
bool PhysicsInit(const PhysicsHeapHooks& hooks);
/// Stops the layer. Every world, body, shape and phantom must have gone by now (an assert).
void PhysicsQuit();
bool PhysicsIsInitialised();

/// A block of the engine's heap; never null (a refusal stops the program).
void* PhysicsAllocate(size_t size, size_t alignment = 16);
void PhysicsRelease(void* block);

/// An object that declares no allocator of its own (an inner-engine one, or a plain record), made in
/// the layer's heap.
template <typename T, typename... Args>
T* MakeInHeap(Args&&... args) {
    void* block = PhysicsAllocate(sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
    return ::new (block) T(static_cast<Args&&>(args)...);
}

template <typename T>
void DestroyInHeap(T* object) {
    if (object != nullptr) {
        object->~T();
        PhysicsRelease(object);
    }
}

/// Blocks handed out and not yet given back (the inner engine's included).
uint32_t PhysicsLiveBlocks();

} // namespace PhysicsKit
