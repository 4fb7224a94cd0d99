#pragma once
// The sounds of an animation list's entries as sound effects of the list's states, and the index
// paths that animation sounds read from their blobs.

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zSoundAsset.h"

#include <cstdint>

namespace World {
class EntityHandleBase;
}

/// For each entry of the list (the blob of `listHandle`) that names a sound with an index path, one
/// sound effect shared by the entry's stop and loop states of `table`. A list whose states have
/// their effects already (another entity took the same list) is left alone; an index path that runs
/// past the blob is reported and the entry gets no sound.
void zEntAnimEffectsCreate(xAnimTable* table, const World::EntityHandleBase* listHandle);

/// The big-endian index path at `path` inside the blob of `handle`, as the native list
/// zSoundAsset::Init takes (a count, then that many indices); false when it runs past the blob or its
/// count is not 1 to zSoundAsset::kMaxIndices.
bool zEntAnimEffectsIndexPath(const World::EntityHandleBase* handle, const unsigned char* path, int32_t (&indices)[1 + zSoundAsset::kMaxIndices]);
