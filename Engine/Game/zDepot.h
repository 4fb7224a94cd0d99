#pragma once
// Per-scene items built from the scene's objects by up to four creators, one per source asset type,
// found again by their source's id. All of it lives in scene memory.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zDepotItemCreator.h"

#include <cstdint>

template <typename Item>
class zDepot {
public:
    static constexpr int kMaxCreators = 4;

    struct ItemEntry {
        Item* item;
        uint64_t sourceID;
    };

    /// Forgets the items and the creators.
    void Clear() {
        items = nullptr;
        itemCount = 0;
        creators = nullptr;
        creatorCount = 0;
    }
    /// Adds a creator unless one of its source type is there or the four slots are taken.
    bool RegisterCreator(zDepotItemCreator<Item>* creator) {
        if (!creator) return false;
        if (!creators) creators = static_cast<zDepotItemCreator<Item>**>(xMemAlloc(Memory::GlobalHeapMain, kMaxCreators * sizeof(creator), 0, eMemMgrTag_AI_Depot));
        if (!creators || creatorCount >= kMaxCreators) return false;
        for (int i = 0; i < creatorCount; ++i)
            if (creators[i]->GetSourceAssetType() == creator->GetSourceAssetType()) return false;
        creators[creatorCount++] = creator;
        return true;
    }
    /// Builds every creator's items, creators in registration order; false when memory runs out.
    bool Build() {
        int total = 0;
        for (int c = 0; c < creatorCount; ++c) total += creators[c]->GetItemCount();
        if (total <= 0) return true;
        items = static_cast<ItemEntry*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(total) * sizeof(ItemEntry), 0, eMemMgrTag_AI_Depot));
        if (!items) return false;
        for (int c = 0; c < creatorCount; ++c) {
            const int count = creators[c]->GetItemCount();
            for (int i = 0; i < count && itemCount < total; ++i) {
                ItemEntry& entry = items[itemCount++];
                creators[c]->item = nullptr;
                creators[c]->Create(i, entry.sourceID);
                entry.item = creators[c]->item;
            }
        }
        return true;
    }
    /// The item built from the object of that id, or null.
    Item* Find(uint64_t sourceID) const {
        for (int i = 0; i < itemCount; ++i)
            if (items[i].sourceID == sourceID) return items[i].item;
        return nullptr;
    }

    ItemEntry* items = nullptr;
    int itemCount = 0;
    zDepotItemCreator<Item>** creators = nullptr;
    int creatorCount = 0;
};
