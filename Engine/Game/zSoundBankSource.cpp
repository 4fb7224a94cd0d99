/*
 * Checks a record's sound name and index path against the record's blob before a sound asset is
 * initialised from them; a path that fails is passed on as null, with the name still used.
 */
#include "Engine/Game/zSoundBankSource.h"

#include "Engine/Game/zEntAnimEffects.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Schema/SoundBankSource.h"
#include "Source/Engine/World/BlobSpan.h"

#include <cstring>

void zSoundAssetInitFromSource(zSoundAsset& sound, const Zozu::SoundBankSource& source, const World::EntityHandleBase* handle) {
    const char* name = source.sourceString.Get();
    if (!name || !handle) return;
    const uint64_t room = World::BlobSpan::Of(handle).From(name);
    if (room == 0 || !std::memchr(name, '\0', room)) return;
    // Slot 0 is for the count, so the longest path of 16 entries needs 17.
    int32_t indices[1 + zSoundAsset::kMaxIndices] = {};
    const unsigned char* path = source.indices.Get();
    const bool hasPath = path && zEntAnimEffectsIndexPath(handle, path, indices);
    sound.Init(name, hasPath ? indices : nullptr, source.streamed != 0);
}
