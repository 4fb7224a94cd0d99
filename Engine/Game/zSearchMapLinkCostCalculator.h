#pragma once
// What a search pays to follow a link; each user (NPC, companion) has its own rules.

#include "Engine/Game/zSearchMap.h"

class zSearchMapLinkCostCalculator {
public:
    /// Cost of taking `link` from `from`, or kImpassable. May read the from node's 16 bytes of user
    /// data and write the target's.
    virtual float CalculateCost(zSearchMap* map, zSearchMapNode* from, zSearchMapLink* link, void* fromUserData, void* toUserData) = 0;

    static constexpr float kImpassable = -1.0f;

protected:
    ~zSearchMapLinkCostCalculator() = default;
};
