#pragma once
// A* over one search map, one node expansion per Step, with a fixed node table (open-addressed by
// node id) and a fixed open list, so a running search allocates nothing.

#include "Engine/Game/zBinaryHeap.h"
#include "Engine/Game/zSearchStrategy.h"

class zSearchStrategyAStar final : public zSearchStrategy {
public:
    using SearchNode = zSearchNode;

    /// The estimate from a node to the goal; its user sets one before Prepare.
    class HeuristicCalculator {
    public:
        virtual float CalculateHeuristic(zSearchMap* map, zSearchMapNode* node, zSearchMapNode* goal) = 0;

    protected:
        ~HeuristicCalculator() = default;
    };

    /// Size of the node table and of the open list every user builds.
    static constexpr int kTableSize = 160;

    /// A strategy with a 160-node table and a 160-entry min-heap from the behaviour-tree factory;
    /// null (nothing kept) when the factory has no room.
    static zSearchStrategyAStar* CreateFromFactory();

    /// Starts a search. A map with more nodes than the table, or a start or goal not of the map,
    /// leaves the search done without a path.
    void Prepare(zSearchMap* map, zSearchMapNode* start, zSearchMapNode* goal) override;
    void Step() override;
    void Reset() override;
    zSearchMap* GetCurrentMap() override { return map; }
    bool IsDone() override { return isDone; }
    bool FoundPath() override { return pathStart != nullptr; }
    void GetPath(zSearchPath& path) override;
    void SetCostCalculator(zSearchMapLinkCostCalculator* calculator) override { costCalculator = calculator; }
    /// Returns the table and the heap array to the factory.
    void Cleanup() override;
    /// The table index of a node id, or -1.
    int FindMatchingNodeIndex(int id) const;

    zSearchMap* map = nullptr;
    zSearchMapNode* goal = nullptr;
    zSearchMapLinkCostCalculator* costCalculator = nullptr;
    SearchNode* searchNodes = nullptr;
    int32_t maxNodes = 0;
    zBinaryHeap open;
    SearchNode* pathStart = nullptr;
    HeuristicCalculator* calcHeuristic = nullptr;
    bool isDone = false;

private:
    void BuildPath(SearchNode* goalNode);
    float Heuristic(zSearchMapNode* node) { return calcHeuristic ? calcHeuristic->CalculateHeuristic(map, node, goal) : 0.0f; }
};
