#pragma once
// The scene-wide pool of 256 floating collectibles that collectible spawners hand out, reused in the
// order they were handed out: the 257th takes back the first.

#include "Engine/Game/zFloatingCollectible.h"
#include "Source/Engine/World/EntityHandleBase.h"

#include <cstdint>

class zCollectibleSpawner;

class zCollectibleInstancer {
public:
    static constexpr int kSlots = 256;

    /// One pooled collectible, built in place on a handle of its own.
    struct Slot {
        Slot();
        ~Slot();
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

        zCollectibleSpawner* owner = nullptr;
        World::EntityHandleBase dummyHandle{};
        zFloatingCollectible instance;
        int32_t freeFlag = 1; ///< 1 free, 0 handed out
    };
    /// The handed-out slots, a ring of `size` entries from `first`.
    struct Queue {
        int32_t first = 0;
        int32_t size = 0;
        Slot* data[kSlots] = {};
    };

    zCollectibleInstancer();

    /// Scene start: builds the pool into `collectibleInstancer`; false (with a report) when memory runs out.
    static bool Setup();
    /// Scene reset and exit: every handed-out slot is free again.
    static void Reset();
    /// Scene exit, after Reset: the pool is destroyed.
    static void Release();
    /// Hands out the next slot for `owner`, taking back the one handed out longest ago when all are out.
    Slot* Take(zCollectibleSpawner* owner);
    /// The index of a slot in the storage.
    int IndexOf(const Slot* slot) const { return static_cast<int>(slot - slotsStorage); }

    static zCollectibleInstancer* collectibleInstancer;

    Slot* freeSlot = nullptr; ///< the slot most recently handed out
    Slot slotsStorage[kSlots];
    Queue pool;
};
