#pragma once
// Hand-made search maps for the search tests: nodes with links of given costs, an A* strategy over
// fixed arrays, and calculators that read the costs and heuristics from tables.

#include "Engine/Game/zSearchMapLinkCostCalculator.h"
#include "Engine/Game/zSearchStrategyAStar.h"

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace searchtest {

/// A map built link by link; costs default to 1.
class GraphMap {
public:
    explicit GraphMap(int nodes) : nodeStore(static_cast<size_t>(nodes)), linkStore(static_cast<size_t>(nodes)) {
        for (int i = 0; i < nodes; ++i) nodeStore[static_cast<size_t>(i)] = {i, 0, nullptr};
        map = {0x5EA, nodes, nodeStore.data(), nullptr};
    }
    /// A chain 0 -> 1 -> ... -> n-1.
    static GraphMap Chain(int n) {
        GraphMap g(n);
        for (int i = 0; i + 1 < n; ++i) g.Link(i, i + 1);
        return g;
    }
    void Link(int from, int to, float cost = 1.0f) {
        linkStore[static_cast<size_t>(from)].push_back({to, cost});
        Finish();
    }
    zSearchMapNode* Node(int i) { return &nodeStore[static_cast<size_t>(i)]; }
    /// The cost of a built link.
    float Cost(const zSearchMapNode* from, const zSearchMapLink* link) const {
        return linkStore[static_cast<size_t>(from->id)][static_cast<size_t>(link - from->links)].second;
    }

    zSearchMap map{};

private:
    void Finish() {
        built.assign(nodeStore.size(), {});
        for (size_t i = 0; i < nodeStore.size(); ++i) {
            for (const auto& [to, cost] : linkStore[i]) built[i].push_back({&nodeStore[static_cast<size_t>(to)], nullptr});
            nodeStore[i].links = built[i].data();
            nodeStore[i].linkCount = static_cast<int32_t>(built[i].size());
        }
    }

    std::vector<zSearchMapNode> nodeStore;
    std::vector<std::vector<std::pair<int, float>>> linkStore;
    std::vector<std::vector<zSearchMapLink>> built;
};

/// Costs from the graph; counts its calls.
class TableCost final : public zSearchMapLinkCostCalculator {
public:
    explicit TableCost(const GraphMap& g) : graph(g) {}
    float CalculateCost(zSearchMap*, zSearchMapNode* from, zSearchMapLink* link, void*, void*) override {
        ++calls;
        return graph.Cost(from, link);
    }
    const GraphMap& graph;
    int calls = 0;
};

/// Heuristics by node id; 0 for the rest.
class TableHeuristic final : public zSearchStrategyAStar::HeuristicCalculator {
public:
    float CalculateHeuristic(zSearchMap*, zSearchMapNode* node, zSearchMapNode*) override {
        const auto it = h.find(node->id);
        return it == h.end() ? 0.0f : it->second;
    }
    std::map<int, float> h;
};

/// An A* strategy over arrays of its own, sized as every user sizes them.
struct OwnedAStar {
    OwnedAStar() {
        astar.searchNodes = nodes;
        astar.maxNodes = zSearchStrategyAStar::kTableSize;
        astar.open.heapArray = heap;
        astar.open.maxHeapSize = zSearchStrategyAStar::kTableSize;
    }
    zSearchStrategyAStar::SearchNode nodes[zSearchStrategyAStar::kTableSize]{};
    zSearchStrategyAStar::SearchNode* heap[zSearchStrategyAStar::kTableSize]{};
    zSearchStrategyAStar astar;
};

/// Steps until done (at most `limit` steps); the steps taken.
inline int RunToEnd(zSearchStrategyAStar& astar, int limit = 10000) {
    int steps = 0;
    while (!astar.IsDone() && steps < limit) {
        astar.Step();
        ++steps;
    }
    return steps;
}

/// The node ids of a path.
inline std::vector<int> Ids(const zSearchPath& path) {
    std::vector<int> ids;
    for (int i = 0; i <= path.tail; ++i) ids.push_back(path.path[i].node->id);
    return ids;
}

} // namespace searchtest
