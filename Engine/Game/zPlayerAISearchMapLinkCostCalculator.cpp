/*
 * Prices a link as impassable when it is switched off or needs a jump the character can't make,
 * and otherwise returns the base calculator's map cost.
 */
#include "Engine/Game/zPlayerAISearchMapLinkCostCalculator.h"

#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zNavLink.h"

float zPlayerAISearchMapLinkCostCalculator::CalculateCost(zSearchMap* map, zSearchMapNode* from, zSearchMapLink* link, void* fromUserData, void* toUserData) {
    if (link->linkData) {
        const auto* navLink = static_cast<const zNavLink*>(link->linkData);
        if (!navLink->IsEnabled()) return kImpassable;
        // Without a player set, jump links are impassable too.
        if (navLink->HasFlag(Zozu::NavLink::kJump) && !(thePlayer && thePlayer->CanJump())) return kImpassable;
    }
    return CalculateMapCost(map, from, link, fromUserData, toUserData);
}
