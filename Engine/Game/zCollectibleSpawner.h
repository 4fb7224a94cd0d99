#pragma once
// Waits for Level mechanics and pickups: the collectible spawner object, its loader and its update;
// until then a spawner is only its queue of open slots, found by id among the registered ones.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class zCollectibleSpawner {
public:
    static constexpr int kSlots = 64;
    /// A place where the spawner is to produce its collectibles.
    struct Slot {
        xVec3 pos{0.0f, 0.0f, 0.0f};
        xVec3 scale{0.0f, 0.0f, 0.0f};
        int32_t flags = 0; ///< 0x1 open
    };
    /// The open slots, a ring of `size` entries from `first`.
    struct Queue {
        int32_t first = 0;
        int32_t size = 0;
        Slot* data[kSlots] = {};
    };

    zCollectibleSpawner();
    /// Opens a slot at `pos` with `scale`: when the ring is full the oldest slot is reused.
    void QueueSlot(const xVec3& pos, const xVec3& scale);

    uint64_t id = 0;
    Slot slotsStorage[kSlots];
    Queue pool;
};

/// Makes a spawner findable by its id; false when the table is full.
bool zCollectibleSpawnerRegister(zCollectibleSpawner* spawner);
/// The registered spawner of that id, or null.
zCollectibleSpawner* zCollectibleSpawnerFind(uint64_t id);
/// Forgets every registered spawner (scene change).
void zCollectibleSpawnerReset();
