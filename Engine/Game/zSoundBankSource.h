#pragma once
// A record's sound reference turned into a sound asset, as far as its name and index path lie inside
// the record's blob.

class zSoundAsset;

namespace Zozu {
struct SoundBankSource;
}

namespace World {
class EntityHandleBase;
}

/// Initialises `sound` from the record's source; a source without a name, or whose name runs past
/// the blob, leaves it silent.
void zSoundAssetInitFromSource(zSoundAsset& sound, const Zozu::SoundBankSource& source, const World::EntityHandleBase* handle);
