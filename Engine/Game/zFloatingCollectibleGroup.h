#pragma once
// A pool of placed floating collectibles that launchers draw from: a free one first, else the one
// handed out longest ago, wherever it is.

#include "Engine/Core/x/xOGEntity.h"

#include <cstdint>

class zFloatingCollectible;
namespace Zozu {
struct zFloatingCollectibleGroupAsset;
}

class zFloatingCollectibleGroup : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 93;

    void Init(Zozu::zFloatingCollectibleGroupAsset* record);
    /// Finds and hides its items, once.
    void Setup();
    /// Every item parked out of sight and free again.
    void Reset();
    /// The free item or else the oldest handed out, parked and reset; null for a group without items.
    zFloatingCollectible* GetFreeCollectible();

    Zozu::zFloatingCollectibleGroupAsset* asset = nullptr;
    zFloatingCollectible** itemList = nullptr;
    int32_t itemCount = 0;
    int32_t* allocList = nullptr; ///< per item its hand-out number, 0 = free
    int32_t allocCount = 1;       ///< the next hand-out number
};
