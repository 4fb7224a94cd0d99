#pragma once
// The link costs a path finder's searches share: the walk through a wall net's triangles (via each
// shared edge's clamped crossing point or a nav link's markers) and the hop between a group's nets.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zSearchMapLinkCostCalculator.h"

class zWallNet;

class zPathFinderSearchMapLinkCostCalculator : public zSearchMapLinkCostCalculator {
public:
    /// The user data a wall-net cost keeps per node: whether written, and where the path enters the
    /// node's triangle.
    struct EntryPoint {
        float valid;
        xVec3 point;
    };
    static_assert(sizeof(EntryPoint) == 16);

    /// Walk from the from node's entry point (or `startPos`) across the link; writes the target's
    /// entry point on every evaluation.
    float CalculateWallNetCost(const zWallNet* wallNet, const zSearchMapLink* link, int fromTri, int toTri, const void* fromUserData, void* toUserData) const;
    /// The Hausdorff distance between two nets of a group.
    static float CalculateWallNetGroupCost(const zWallNet* fromNet, const zWallNet* toNet);
    /// The cost by what the link's map was made from: a walk on a wall net or a hop between a group's
    /// nets; impassable for any other map.
    float CalculateMapCost(zSearchMap* map, zSearchMapNode* from, zSearchMapLink* link, void* fromUserData, void* toUserData) const;

    xVec3 startPos{}; ///< where the current search starts; set before each search

protected:
    ~zPathFinderSearchMapLinkCostCalculator() = default;
};
