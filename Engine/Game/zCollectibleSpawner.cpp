#include "Engine/Game/zCollectibleSpawner.h"

namespace {

constexpr int kRegisteredSpawners = 32;
zCollectibleSpawner* gCollectibleSpawners[kRegisteredSpawners];

} // namespace

zCollectibleSpawner::zCollectibleSpawner() {
    for (int i = 0; i < kSlots; ++i) pool.data[i] = &slotsStorage[i];
}

void zCollectibleSpawner::QueueSlot(const xVec3& pos, const xVec3& scale) {
    Slot* slot = nullptr;
    if (pool.size >= kSlots) {
        slot = pool.data[pool.first];
        pool.first = (pool.first + 1) % kSlots;
    } else {
        slot = pool.data[(pool.first + pool.size) % kSlots];
        ++pool.size;
    }
    slot->flags = 1;
    slot->pos = pos;
    slot->scale = scale;
}

bool zCollectibleSpawnerRegister(zCollectibleSpawner* spawner) {
    for (zCollectibleSpawner*& s : gCollectibleSpawners) {
        if (s) continue;
        s = spawner;
        return true;
    }
    return false;
}

zCollectibleSpawner* zCollectibleSpawnerFind(uint64_t id) {
    for (zCollectibleSpawner* s : gCollectibleSpawners)
        if (s && s->id == id) return s;
    return nullptr;
}

void zCollectibleSpawnerReset() {
    for (zCollectibleSpawner*& s : gCollectibleSpawners) s = nullptr;
}
