#pragma once
// The per-scene 512 KB factory heap of behaviour-tree tasks, iterators, delegates, actions and
// conditions. It is laid over scene memory at scene init and forgotten at scene exit; the block
// itself goes with the scene's memory level.

#include "Engine/Game/zFactory.h"

#include <new>

class zBTFactory {
public:
    /// Bytes of the heap's block.
    static constexpr unsigned int kHeapBytes = 0x80000;
    /// The factory request kind of behaviour-tree blocks.
    static constexpr eFactoryMemType kMemType = static_cast<eFactoryMemType>(14);

    /// Lays the factory over a new block of scene memory.
    static void SceneInit();
    /// Clears the factory record; nothing is freed.
    static void SceneExit();
    /// A zero-filled block, or null when the heap has no room (or no scene is in).
    static void* Allocate(unsigned int size);
    /// Returns a block; null and foreign addresses are ignored.
    static void Destroy(void* block);
    /// A T constructed in a zero-filled block of the heap, or null when it has no room.
    template <typename T, typename... Args>
    static T* Create(Args&&... args) {
        void* block = Allocate(sizeof(T));
        return block ? new (block) T(static_cast<Args&&>(args)...) : nullptr;
    }
    /// True while a scene's heap is laid out.
    static bool Ready() { return factory.pagesStart != nullptr; }

    static zFactory factory;
};
