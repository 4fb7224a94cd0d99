#pragma once
// The companion's link costs: never a switched-off link, a jump link only while its character can
// jump; swing links are fine.

#include "Engine/Game/zPathFinderSearchMapLinkCostCalculator.h"

class zCommonPlayer;

class zPlayerAISearchMapLinkCostCalculator final : public zPathFinderSearchMapLinkCostCalculator {
public:
    float CalculateCost(zSearchMap* map, zSearchMapNode* from, zSearchMapLink* link, void* fromUserData, void* toUserData) override;

    zCommonPlayer* thePlayer = nullptr;
};
