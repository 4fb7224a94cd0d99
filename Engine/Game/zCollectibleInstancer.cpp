/*
 * Owns the single scene-wide pool and hands its slots out in ring order. Setup ends a previous
 * pool before building a new one in global heap memory, and Take claims slots from it. Reset only
 * marks slots free, while Release runs the destructors, which pass remaining models to
 * DeferDestroy.
 */
#include "Engine/Game/zCollectibleInstancer.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/xOGModel.h"

#include <new>

zCollectibleInstancer* zCollectibleInstancer::collectibleInstancer = nullptr;

zCollectibleInstancer::Slot::Slot() {
    // The handle lives in the slot itself, so a slot must stay at its address.
    instance.handle = &dummyHandle;
    instance.dynamic = true;
}

zCollectibleInstancer::Slot::~Slot() {
    if (!instance.ogModel) return;
    instance.ogModel->DeferDestroy();
    instance.ogModel = nullptr;
}

zCollectibleInstancer::zCollectibleInstancer() {
    for (int i = 0; i < kSlots; ++i) pool.data[i] = &slotsStorage[i];
}

bool zCollectibleInstancer::Setup() {
    Release();
    void* memory = xMemAlloc(Memory::GlobalHeapMain, sizeof(zCollectibleInstancer), alignof(zCollectibleInstancer), eMemMgrTag_FXScript);
    if (!memory) {
        OSReport("collectible instancer: no room for its %d collectibles\n", kSlots);
        return false;
    }
    collectibleInstancer = new (memory) zCollectibleInstancer();
    return true;
}

void zCollectibleInstancer::Reset() {
    zCollectibleInstancer* self = collectibleInstancer;
    if (!self) return;
    for (int i = 0; i < self->pool.size; ++i) self->pool.data[(self->pool.first + i) % kSlots]->freeFlag = 1;
    self->pool.first = self->pool.size = 0;
}

void zCollectibleInstancer::Release() {
    if (!collectibleInstancer) return;
    // The memory goes with the scene's memory level; only the objects are ended here.
    collectibleInstancer->~zCollectibleInstancer();
    collectibleInstancer = nullptr;
}

zCollectibleInstancer::Slot* zCollectibleInstancer::Take(zCollectibleSpawner* owner) {
    // With all 256 out and first at 5, (5 + 256) % 256 is 5 again, the longest-held slot; first
    // then moves to 6, which makes that slot the newest.
    const int index = (pool.first + pool.size) % kSlots;
    if (pool.size >= kSlots) pool.first = (pool.first + 1) % kSlots;
    else ++pool.size;
    Slot* slot = pool.data[index];
    // Only a slot still handed out needs its collectible freed before reuse.
    if (slot->freeFlag == 0) slot->instance.Free();
    slot->freeFlag = 0;
    slot->owner = owner;
    freeSlot = slot;
    return slot;
}
