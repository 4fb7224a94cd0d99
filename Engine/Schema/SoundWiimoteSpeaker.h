#pragma once
// A sound played on the remote's speaker: the blob of its samples.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/xBaseAsset.h"

#include <cstddef>

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

struct zSoundWiimoteSpeakerAsset {
    xBaseAsset base;
    BE<uint64_t> SoundData; ///< id of the blob of big-endian 16-bit samples, 6,000 a second

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at); }
    static World::Entity* Create(World::EntityHandleBase* handle, zSoundWiimoteSpeakerAsset* asset);
};
static_assert(sizeof(zSoundWiimoteSpeakerAsset) == 24);
static_assert(offsetof(zSoundWiimoteSpeakerAsset, SoundData) == 16);

} // namespace Zozu
