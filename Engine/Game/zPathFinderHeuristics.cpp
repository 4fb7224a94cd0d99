/*
 * Estimates the remaining cost for the A* search at both levels, by triangle or by net. Input that
 * does not fit the level yields 0, which gives the search no guidance.
 */
#include "Engine/Game/zPathFinderHeuristics.h"

#include "Engine/Game/zWallNet.h"
#include "Engine/Game/zWallNetGroup.h"

#include <algorithm>
#include <cmath>

float zPathFinderNavMeshHeuristicCalculator::CalculateHeuristic(zSearchMap* map, zSearchMapNode* node, zSearchMapNode*) {
    if (!map || !node || !xBaseIsA(map->source, kWallNetTypeIndex)) return 0.0f;
    const auto* net = static_cast<const zWallNet*>(map->source);
    if (node->id < 0 || node->id >= net->NumTriangles()) return 0.0f;
    xVec3 centre;
    net->FindTriangleCenter(net->Triangle(node->id), centre);
    // For a centre at (1,0,2) and a goal at (4,1,9) the differences are 3, 1 and 7, giving 7. This
    // never exceeds the straight-line distance.
    return std::max({std::fabs(goal.x - centre.x), std::fabs(goal.y - centre.y), std::fabs(goal.z - centre.z)});
}

float zPathFinderNavMeshGroupHeuristicCalculator::CalculateHeuristic(zSearchMap* map, zSearchMapNode* node, zSearchMapNode* goalNode) {
    if (!map || !node || !goalNode || !xBaseIsA(map->source, kWallNetGroupTypeIndex)) return 0.0f;
    const auto* group = static_cast<const zWallNetGroup*>(map->source);
    const zWallNet* goalNet = group->GetWallNet(goalNode->id);
    const zWallNet* net = group->GetWallNet(node->id);
    return goalNet && net ? goalNet->CalcHausdorffDistance(net) : 0.0f;
}
