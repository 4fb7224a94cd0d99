/*
 * Keeps the pointers of the registered sound assets in one ring shared by the whole program,
 * without owning them: adding fills the slot after the last entry, and removal closes the gap with
 * the last entry.
 */
#include "Engine/Game/zSoundAssetRegistry.h"

#include "Engine/Game/zSoundAsset.h"
#include "Platform/Console/OS/OS.h"

zSoundAssetRegistry& zSoundAssetRegistry::Get() {
    static zSoundAssetRegistry sQueue;
    return sQueue;
}

bool zSoundAssetRegistry::Add(zSoundAsset* asset) {
    // Dropping the oldest would leave a registered sound unpreloaded and unplaced; the new one is
    // refused instead.
    if (size_ == kCapacity) {
        OSReport("sound: the registry of %d sounds is full; %s is not registered\n", kCapacity,
                 asset->soundSourceName ? asset->soundSourceName : "");
        return false;
    }
    data_[(first_ + size_) % kCapacity] = asset;
    ++size_;
    return true;
}

int32_t zSoundAssetRegistry::Find(const zSoundAsset* asset) const {
    for (int32_t k = 0; k < size_; ++k)
        if (At(k) == asset) return k;
    return -1;
}

// A walk that removes entries must look at k again: removing entry 1 of 4 puts entry 3 in its
// place and leaves 3.
void zSoundAssetRegistry::RemoveAt(int32_t k) {
    data_[(first_ + k) % kCapacity] = At(size_ - 1);
    --size_;
    if (size_ == 0) first_ = 0;
}

void zSoundAssetRegistry::Clear() {
    first_ = 0;
    size_ = 0;
}
