#pragma once
// An NPC's link costs: never a switched-off, jump or swing link.

#include "Engine/Game/zPathFinderSearchMapLinkCostCalculator.h"

class zNPCBase;

class zNPCSearchMapLinkCostCalculator final : public zPathFinderSearchMapLinkCostCalculator {
public:
    float CalculateCost(zSearchMap* map, zSearchMapNode* from, zSearchMapLink* link, void* fromUserData, void* toUserData) override;

    zNPCBase* npcBase = nullptr;
};
