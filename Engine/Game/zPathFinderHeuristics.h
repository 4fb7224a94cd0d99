#pragma once
// The A* estimates of the path finder's two search levels: triangles of one wall net, and wall nets
// of a group.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zSearchStrategyAStar.h"

/// The largest axis distance from a triangle's centre to the goal point.
class zPathFinderNavMeshHeuristicCalculator final : public zSearchStrategyAStar::HeuristicCalculator {
public:
    float CalculateHeuristic(zSearchMap* map, zSearchMapNode* node, zSearchMapNode* goalNode) override;

    xVec3 goal{0.0f, 0.0f, 0.0f};
};

/// The Hausdorff distance from the goal's wall net to the node's.
class zPathFinderNavMeshGroupHeuristicCalculator final : public zSearchStrategyAStar::HeuristicCalculator {
public:
    float CalculateHeuristic(zSearchMap* map, zSearchMapNode* node, zSearchMapNode* goalNode) override;
};
