#include "Engine/Game/zNPCSearchMapLinkCostCalculator.h"

#include "Engine/Game/zNavLink.h"
#include "Engine/Game/zWallNet.h"
#include "Engine/Game/zWallNetGroup.h"

float zNPCSearchMapLinkCostCalculator::CalculateCost(zSearchMap* map, zSearchMapNode* from, zSearchMapLink* link, void* fromUserData, void* toUserData) {
    if (link->linkData) {
        const auto* navLink = static_cast<const zNavLink*>(link->linkData);
        if (!navLink->IsEnabled() || navLink->HasFlag(Zozu::NavLink::kJump) || navLink->HasFlag(Zozu::NavLink::kSwing)) return kImpassable;
    }
    if (!map->source) return kImpassable;
    if (map->source->baseType == kWallNetTypeIndex)
        return CalculateWallNetCost(static_cast<const zWallNet*>(map->source), link, from->id, link->target->id, fromUserData, toUserData);
    if (map->source->baseType == kWallNetGroupTypeIndex) {
        const auto* group = static_cast<const zWallNetGroup*>(map->source);
        return CalculateWallNetGroupCost(group->GetWallNet(from->id), group->GetWallNet(link->target->id));
    }
    return kImpassable;
}
