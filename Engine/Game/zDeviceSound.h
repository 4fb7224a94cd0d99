#pragma once
// A device's sound taken from its record's sound source: the name and index path as far as they lie
// inside the record's blob; a source that runs past the blob leaves the sound silent.

class zSoundAsset;
namespace Zozu {
struct SoundBankSource;
}
namespace World {
class EntityHandleBase;
}

/// Initialises `sound` from the source of the record held by `handle`; a source without a name
/// leaves it uninitialised.
void zDeviceSoundInit(zSoundAsset& sound, const Zozu::SoundBankSource& source, const World::EntityHandleBase* handle);
