#pragma once
// The registry of initialised sound assets: a ring of 2,048 pointers, walked by the preload, the
// module's 3-D update and the release of a bank.

#include <cstdint>

class zSoundAsset;

class zSoundAssetRegistry {
public:
    static constexpr int32_t kCapacity = 2048;

    /// The game's one registry.
    static zSoundAssetRegistry& Get();

    /// Adds an asset not yet registered; a full registry refuses it (reported) and returns false.
    bool Add(zSoundAsset* asset);
    /// The position of the asset in the ring, or -1.
    int32_t Find(const zSoundAsset* asset) const;
    /// Removes entry k: the last entry takes its place.
    void RemoveAt(int32_t k);
    void Clear();
    int32_t Size() const { return size_; }
    zSoundAsset* At(int32_t k) const { return data_[(first_ + k) % kCapacity]; }

private:
    int32_t first_ = 0;
    int32_t size_ = 0;
    zSoundAsset* data_[kCapacity] = {};
};
