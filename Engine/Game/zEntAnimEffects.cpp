/*
 * Turns the sounds named in an animation list's blob into sound effects on the states of its
 * table. For each entry it finds the matching stop and loop states, checks and decodes the
 * big-endian index path, then allocates one effect that both states point to. The states'
 * SoundEffects pointers also record that the work is done, so a second call on the same table
 * skips them.
 */
#include "Engine/Game/zEntAnimEffects.h"

#include "Engine/Core/x/xAnimEffects.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zAnimList.h"
#include "Engine/Game/zGlobals.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Shared/ByteOrder.h"

#include <cstdio>
#include <new>

namespace {

bool InBlob(const World::EntityHandleBase* handle, const void* at, size_t bytes) {
    const Domains::BlobRecord record = handle->Record();
    const auto* p = static_cast<const unsigned char*>(at);
    const unsigned char* end = record.data + record.bytes;
    // Compares the size with the bytes left instead of adding it to the pointer, so a huge size
    // cannot wrap past the end.
    return record.data && p >= record.data && p <= end && bytes <= static_cast<size_t>(end - p);
}

// A sound effect with the entry's timing and its own copy of the index path; null when the entry
// names no sound.
xAnimSoundEffect* NewSoundEffect(const World::EntityHandleBase* handle, const Zozu::AnimList::Entry& entry) {
    const char* name = entry.sound.sourceString.Get();
    const unsigned char* path = entry.sound.indices.Get();
    if (!name || !*name || !path || globals.NoSoundFX) return nullptr;
    int32_t indices[1 + zSoundAsset::kMaxIndices];
    // The path is decoded before anything is allocated, so a bad one leaves no memory to give
    // back.
    if (!zEntAnimEffectsIndexPath(handle, path, indices)) {
        OSReport("zEntAnimEffects: the sound %s of animation list 0x%016llX has a bad index path; it is not played\n", name,
                 static_cast<unsigned long long>(handle->blobUID));
        return nullptr;
    }
    void* memory = xMemAlloc(Memory::GlobalHeapMain, sizeof(xAnimSoundEffect), 0, eMemMgrTag_Anim);
    if (!memory) {
        OSReport("zEntAnimEffects: no memory for the sound %s\n", name);
        return nullptr;
    }
    auto* effect = new (memory) xAnimSoundEffect();
    effect->startTime = entry.startTime.Get();
    effect->endTime = entry.endTime.Get();
    effect->SoundAsset.Init(name, indices, entry.sound.streamed != 0);
    return effect;
}

} // namespace

bool zEntAnimEffectsIndexPath(const World::EntityHandleBase* handle, const unsigned char* path, int32_t (&indices)[1 + zSoundAsset::kMaxIndices]) {
    const int32_t count = handle && InBlob(handle, path, 4) ? Shared::LoadBE<int32_t>(path) : -1;
    // The count is limited before it is multiplied, so 4 * count cannot overflow; the bytes of the
    // indices are then checked apart from the count's own four.
    if (count <= 0 || count > zSoundAsset::kMaxIndices || !InBlob(handle, path + 4, 4u * static_cast<uint32_t>(count))) return false;
    indices[0] = count;
    // Index k lies after the count word: k = 2 is read from path + 12 and stored in indices[3].
    for (int32_t k = 0; k < count; ++k) indices[1 + k] = Shared::LoadBE<int32_t>(path + 4 + 4 * k);
    return true;
}

void zEntAnimEffectsCreate(xAnimTable* table, const World::EntityHandleBase* listHandle) {
    const auto* list = reinterpret_cast<const Zozu::AnimList*>(listHandle ? listHandle->Record().data : nullptr);
    if (!table || !list) return;
    const uint32_t count = list->EntryList.count.Get();
    const auto* entries = reinterpret_cast<const Zozu::AnimList::Entry*>(list->EntryList.data.Get());
    // Bounded by the native entry limit as well as by the blob's count, since the count is file
    // data.
    for (uint32_t i = 0; i < count && i < static_cast<uint32_t>(kAnimListMaxEntries); ++i) {
        char stopName[8];
        char loopName[8];
        std::snprintf(stopName, sizeof stopName, "stop%02u", i);
        std::snprintf(loopName, sizeof loopName, "loop%02u", i);
        xAnimState* stop = xAnimTableGetState(table, stopName);
        xAnimState* loop = xAnimTableGetState(table, loopName);
        // Skips the entry before allocating when neither state could take the effect; entry 7, for
        // example, needs a free "stop07" or "loop07".
        if ((!stop || stop->SoundEffects) && (!loop || loop->SoundEffects)) continue;
        xAnimSoundEffect* effect = NewSoundEffect(listHandle, entries[i]);
        if (!effect) continue;
        // Both states may hold the same pointer, so neither can free the effect on its own.
        if (stop && !stop->SoundEffects) stop->SoundEffects = effect;
        if (loop && !loop->SoundEffects) loop->SoundEffects = effect;
    }
}
