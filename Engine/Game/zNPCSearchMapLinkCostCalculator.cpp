/*
 * Prices a search map link, ruling out nav links that are disabled or need a jump or swing.
 */
#include "Engine/Game/zNPCSearchMapLinkCostCalculator.h"

#include "Engine/Game/zNavLink.h"

float zNPCSearchMapLinkCostCalculator::CalculateCost(zSearchMap* map, zSearchMapNode* from, zSearchMapLink* link, void* fromUserData, void* toUserData) {
    // Links without data skip these tests and take the plain map cost.
    if (link->linkData) {
        const auto* navLink = static_cast<const zNavLink*>(link->linkData);
        if (!navLink->IsEnabled() || navLink->HasFlag(Zozu::NavLink::kJump) || navLink->HasFlag(Zozu::NavLink::kSwing)) return kImpassable;
    }
    return CalculateMapCost(map, from, link, fromUserData, toUserData);
}
