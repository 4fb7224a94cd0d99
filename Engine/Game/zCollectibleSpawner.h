#pragma once
// A point in the level that, each time it is told to, opens a spawn slot and then hands out
// collectibles of up to four kinds from the scene's instancer: each kind after its own delay, at its
// own interval, up to its own count, each hand-out succeeding with its own probability.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class zFloatingCollectible;
namespace Zozu {
struct CollectibleSpawnerAsset;
struct EventAny;
} // namespace Zozu

class zCollectibleSpawner : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 94;
    static constexpr int kSlots = 64;
    static constexpr int kMaxKinds = 4;
    static constexpr uint32_t kEventSpawnCollectible = 0x3145E425;
    static constexpr uint32_t kEventDebugReset = 0x389E01C0;
    static constexpr uint32_t kEventDriveAttach = 0x3FE52B13;
    static constexpr uint32_t kEventDrivenbyOn = 0x3954A566;
    static constexpr uint32_t kEventDrivenbyOff = 0x56509F60;
    static constexpr uint32_t kEventDrivenbyDestroy = 0xF9090A3B;
    static constexpr int32_t kSlotOpen = 0x1;
    static constexpr int32_t kSlotDone = 0x2;

    /// A place where the spawner hands out its kinds, with an attempt counter per kind.
    struct Slot {
        int32_t* count = nullptr;
        xVec3 pos{0.0f, 0.0f, 0.0f};
        xVec3 scale{0.0f, 0.0f, 0.0f};
        int32_t flags = 0;
        float elapsed = 0.0f;
        World::xOGEntity* owner = nullptr;
    };
    /// The open slots, a ring of `size` entries from `first`.
    struct Queue {
        int32_t first = 0;
        int32_t size = 0;
        Slot* data[kSlots] = {};
    };

    /// False when a slot's counters found no room.
    bool Init(Zozu::CollectibleSpawnerAsset* record);
    virtual void Setup();
    void Reset();
    virtual void DebugReset();
    virtual void SceneExit() {}
    virtual void Update(float dt);
    void UpdateSlot(float dt, Slot* slot);
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* param);
    /// Opens a slot at `pos` with `scale`; when all 64 are open the oldest is taken over as it stands.
    void OpenSlot(const xVec3& pos, const xVec3& scale);

    Slot* freeSlot = nullptr; ///< the slot most recently taken out of the ring
    Slot slotsStorage[kSlots];
    Queue pool;
    zFloatingCollectible* ptrs[kMaxKinds] = {};
    uint32_t collectiblesCount = 0;
    Zozu::CollectibleSpawnerAsset* asset = nullptr;

private:
    void ClearSlot(Slot* slot) const;
    /// Takes the open slot at ring position i out of the ring.
    void RemoveFromRing(int i);
};

/// The collectible spawner of an id in the current level, or null.
zCollectibleSpawner* zCollectibleSpawnerFind(uint64_t id);
