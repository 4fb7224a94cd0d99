#pragma once
// Builds, per scene, one depot item for each object of a source asset type.

#include <cstdint>

template <typename Item>
class zDepotItemCreator {
public:
    virtual uint32_t GetSourceAssetType() const = 0;
    /// Objects of the source type in the current scene.
    virtual int GetItemCount() const = 0;
    /// Builds the index-th object's item into `item` (null when it cannot) and names its source.
    virtual void Create(int index, uint64_t& sourceID) = 0;

    Item* item = nullptr;

protected:
    ~zDepotItemCreator() = default;
};
