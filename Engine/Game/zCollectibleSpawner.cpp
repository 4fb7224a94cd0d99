/*
 * Turns spawn events into timed, random hand-outs from the shared collectible instancer. A spawn
 * event opens a slot in a ring of 64; Update then ages each open slot, and UpdateSlot makes the
 * attempts that are due for each kind in the asset record. A slot whose kinds have used up their
 * attempts is marked done, then cleared and taken out by a later Update. Init must come first,
 * since it allocates the per-slot counters that the rest indexes by kind.
 */
#include "Engine/Game/zCollectibleSpawner.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zCollectibleInstancer.h"
#include "Engine/Game/zDeviceDriveAttach.h"
#include "Engine/Game/zFloatingCollectible.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RTTIDTypes.h"

using Zozu::CollectibleSpawnerAsset;
using Zozu::EventAny;

namespace {

constexpr float kCollectibleSpawnerSlotScale = 2.0f;
// A roll must reach this minus the kind's probability: a probability of 1 gives -0.0001, which
// every roll reaches, and 0.25 gives 0.7499, which about a quarter reach.
constexpr float kCollectibleSpawnerCertain = 0.9999f;
// 2 to the power -32, which maps a random 32-bit word onto the range 0 to 1: 0x80000000 gives 0.5.
constexpr double kCollectibleSpawnerWordScale = 1.0 / 4294967296.0;

void CollectibleSpawnerEventWrapper(xBase* from, xBase* to, unsigned int event, EventAny* params) {
    if (to) static_cast<zCollectibleSpawner*>(to)->HandleEvent(from, event, params);
}

// The kinds are read in place from the record, so it must outlive the spawner.
const CollectibleSpawnerAsset::Kind* CollectibleSpawnerKinds(const CollectibleSpawnerAsset* record) {
    return reinterpret_cast<const CollectibleSpawnerAsset::Kind*>(record->Collectibles.data.Get());
}

} // namespace

World::Entity* CollectibleSpawnerAsset::Create(World::EntityHandleBase* handle, CollectibleSpawnerAsset* record) {
    if (!World::xOGEntityRecordFits(handle, record))
        return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s", "the collectible spawner record is short"));
    auto* object = World::xOGEntityNew<zCollectibleSpawner>(handle);
    if (!object) return nullptr;
    if (!object->Init(record)) {
        object->Deactivate();
        return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s", "no room for the collectible spawner's slot counters"));
    }
    return object;
}

bool zCollectibleSpawner::Init(CollectibleSpawnerAsset* record) {
    xBaseInit(this, &record->base);
    eventFunc = &CollectibleSpawnerEventWrapper;
    baseType = kTypeIndex;
    asset = record;
    collectiblesCount = record->Collectibles.count.Get();
    if (collectiblesCount > static_cast<uint32_t>(kMaxKinds)) {
        // More kinds than the spawner keeps would run past its table.
        OSReport("collectible spawner 0x%016llX: %u kinds, only the first %d are handed out\n", static_cast<unsigned long long>(id),
                 collectiblesCount, kMaxKinds);
        collectiblesCount = kMaxKinds;
    }
    pool.first = pool.size = 0;
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = slotsStorage[i];
        pool.data[i] = &slot;
        slot = Slot{};
        if (collectiblesCount == 0) continue;
        // Each slot keeps its own counter array: ClearSlot zeroes the entries but leaves the
        // pointer. With no kinds the pointer stays null, and the loops over collectiblesCount
        // never touch it.
        slot.count = static_cast<int32_t*>(xMemAlloc(Memory::GlobalHeapMain, collectiblesCount * sizeof(int32_t), 0, eMemMgrTag_CollectibleSpawner));
        if (!slot.count) return false;
    }
    linkArray = &record->EventLinksNew;
    return true;
}

void zCollectibleSpawner::Setup() {
    const CollectibleSpawnerAsset::Kind* kinds = CollectibleSpawnerKinds(asset);
    for (uint32_t k = 0; k < collectiblesCount; ++k) {
        xBase* object = zSceneFindObject(kinds[k].id.Get());
        // An object of another type is stored as null, never cast.
        ptrs[k] = xBaseIsA(object, zFloatingCollectible::kTypeIndex) ? static_cast<zFloatingCollectible*>(object) : nullptr;
    }
}

void zCollectibleSpawner::ClearSlot(Slot* slot) const {
    slot->flags = 0;
    slot->elapsed = 0.0f;
    slot->owner = nullptr;
    slot->pos = slot->scale = {0.0f, 0.0f, 0.0f};
    for (uint32_t k = 0; k < collectiblesCount; ++k) slot->count[k] = 0;
}

void zCollectibleSpawner::Reset() {
    for (int i = 0; i < pool.size; ++i) {
        Slot* slot = pool.data[(pool.first + i) % kSlots];
        if (slot->flags != 0) ClearSlot(slot);
    }
    pool.first = pool.size = 0;
}

void zCollectibleSpawner::DebugReset() { Reset(); }

// When all 64 are open, first + 64 wraps back to first, so that slot gets the new place and
// becomes the last in the ring. Its elapsed time and counters are left as they are.
void zCollectibleSpawner::OpenSlot(const xVec3& pos, const xVec3& scale) {
    const int index = (pool.first + pool.size) % kSlots;
    if (pool.size < kSlots) ++pool.size;
    else pool.first = (pool.first + 1) % kSlots;
    Slot* slot = pool.data[index];
    slot->flags = kSlotOpen;
    slot->pos = pos;
    slot->scale = scale;
}

// Swaps the slot with the last open one, so pool.data goes on holding each storage slot once, but
// the ring no longer has to run in age order. With first 62, size 4 and i 1, entry 63 trades
// places with entry 1.
void zCollectibleSpawner::RemoveFromRing(int i) {
    const int at = (pool.first + i) % kSlots;
    Slot* removed = pool.data[at];
    if (pool.size == 1) {
        pool.first = (pool.first + 1) % kSlots;
    } else {
        // The last open slot takes the removed one's place; the removed pointer keeps the storage whole.
        const int last = (pool.first + pool.size - 1) % kSlots;
        pool.data[at] = pool.data[last];
        pool.data[last] = removed;
    }
    freeSlot = removed;
    if (--pool.size == 0) pool.first = 0;
}

void zCollectibleSpawner::Update(float dt) {
    for (int i = 0; i < pool.size;) {
        Slot* slot = pool.data[(pool.first + i) % kSlots];
        if (slot->flags & kSlotDone) {
            ClearSlot(slot);
            RemoveFromRing(i);
            // i stays put: the former last slot now sits at this position, or the loop ends.
            continue;
        }
        UpdateSlot(dt, slot);
        ++i;
    }
}

void zCollectibleSpawner::UpdateSlot(float dt, Slot* slot) {
    slot->elapsed += dt;
    // Done is assumed and withdrawn by a kind with attempts left, so a slot without kinds is done
    // at once.
    slot->flags |= kSlotDone;
    const CollectibleSpawnerAsset::Kind* kinds = CollectibleSpawnerKinds(asset);
    for (uint32_t k = 0; k < collectiblesCount; ++k) {
        const CollectibleSpawnerAsset::Kind& kind = kinds[k];
        const int32_t n = slot->count[k];
        if (n >= kind.count.Get()) continue;
        slot->flags &= ~kSlotDone;
        // At most one attempt per kind and frame: with delay 1, interval 0.5 and count 3, attempts
        // fall in the first frames past 1.0, 1.5 and 2.0, and a long frame catches up in the
        // following ones.
        if (!(slot->elapsed > kind.delay.Get() + kind.interval.Get() * static_cast<float>(n))) continue;
        // Counted before the roll, so a failed roll or an absent instancer still uses up the
        // attempt.
        slot->count[k] = n + 1;
        const float r = static_cast<float>(static_cast<double>(xrand_GenRandInt32()) * kCollectibleSpawnerWordScale);
        if (!(r >= kCollectibleSpawnerCertain - kind.probability.Get())) continue;
        zCollectibleInstancer* instancer = zCollectibleInstancer::collectibleInstancer;
        if (!instancer) continue;
        const zCollectibleInstancer::Slot* taken = instancer->Take(this);
        Host::TracePrint(Host::Trace::Level, "level spawn 0x%016llX slot=%d 0x%016llX", static_cast<unsigned long long>(id),
                         instancer->IndexOf(taken), static_cast<unsigned long long>(kind.id.Get()));
    }
}

void zCollectibleSpawner::HandleEvent(xBase* sender, uint32_t event, EventAny* param) {
    switch (event) {
    case kEventSpawnCollectible: {
        const float s = kCollectibleSpawnerSlotScale;
        OpenSlot({asset->Position.x.Get(), asset->Position.y.Get(), asset->Position.z.Get()}, {s, s, s});
        return;
    }
    case kEventDebugReset: DebugReset(); return;
    case kEventDriveAttach: {
        uint32_t flags = 0;
        bool reported = false;
        if (World::xOGEntity* passenger = zDevicePassengerOf("collectible spawner", id, sender, param, flags, reported)) DriveAttach(passenger, flags);
        return;
    }
    case kEventDrivenbyOn: DriveOn(); return;
    case kEventDrivenbyOff: DriveOff(); return;
    case kEventDrivenbyDestroy: DriveDetach(); return;
    default: return;
    }
}

zCollectibleSpawner* zCollectibleSpawnerFind(uint64_t id) {
    xBase* object = zSceneFindObject(id);
    return xBaseIsA(object, zCollectibleSpawner::kTypeIndex) ? static_cast<zCollectibleSpawner*>(object) : nullptr;
}
