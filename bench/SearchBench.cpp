// The path searches' share of a frame: 16 concurrent A* searches across 160-node maps (a 16 x 10
// grid of nodes joined to their four neighbours), each advancing one node expansion, as the search
// manager's scheduler advances them in one update. The budget is 0.5 % of a 16.67 ms frame: 83 µs
// per iteration. A search that ends is prepared again, so every iteration does 16 expansions.

#include "Engine/Game/zSearchMapLinkCostCalculator.h"
#include "Engine/Game/zSearchStrategyAStar.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kColumns = 16, kRows = 10, kNodes = kColumns * kRows, kSearches = 16;

/// A grid map whose links lead to the four neighbours.
struct GridMap {
    GridMap() : nodes(kNodes), links(kNodes * 4) {
        int used = 0;
        for (int n = 0; n < kNodes; ++n) {
            const int r = n / kColumns, c = n % kColumns;
            nodes[n] = {n, 0, &links[static_cast<size_t>(used)]};
            const int around[4][2] = {{r - 1, c}, {r, c - 1}, {r, c + 1}, {r + 1, c}};
            for (const auto& rc : around) {
                if (rc[0] < 0 || rc[0] >= kRows || rc[1] < 0 || rc[1] >= kColumns) continue;
                links[static_cast<size_t>(used++)] = {&nodes[static_cast<size_t>(rc[0] * kColumns + rc[1])], nullptr};
                ++nodes[n].linkCount;
            }
        }
        map = {1, kNodes, nodes.data(), nullptr};
    }
    std::vector<zSearchMapNode> nodes;
    std::vector<zSearchMapLink> links;
    zSearchMap map{};
};

/// Unit steps with a small penalty by target, so that ties break and nodes reopen now and then.
class GridCost final : public zSearchMapLinkCostCalculator {
public:
    float CalculateCost(zSearchMap*, zSearchMapNode*, zSearchMapLink* link, void*, void*) override { return 1.0f + static_cast<float>(link->target->id % 7) * 0.05f; }
};

/// Manhattan distance on the grid.
class GridHeuristic final : public zSearchStrategyAStar::HeuristicCalculator {
public:
    float CalculateHeuristic(zSearchMap*, zSearchMapNode* node, zSearchMapNode* goal) override {
        return static_cast<float>(std::abs(node->id / kColumns - goal->id / kColumns) + std::abs(node->id % kColumns - goal->id % kColumns));
    }
};

struct Search {
    zSearchStrategyAStar::SearchNode table[zSearchStrategyAStar::kTableSize]{};
    zSearchStrategyAStar::SearchNode* heap[zSearchStrategyAStar::kTableSize]{};
    zSearchStrategyAStar astar;
    int start = 0, goal = 0;
};

void BM_SixteenSearchesOneExpansionEach(benchmark::State& state) {
    static GridMap grid;
    GridCost cost;
    GridHeuristic heuristic;
    std::vector<Search> searches(kSearches);
    for (int i = 0; i < kSearches; ++i) {
        Search& s = searches[static_cast<size_t>(i)];
        s.astar.searchNodes = s.table;
        s.astar.maxNodes = zSearchStrategyAStar::kTableSize;
        s.astar.open.heapArray = s.heap;
        s.astar.open.maxHeapSize = zSearchStrategyAStar::kTableSize;
        s.astar.SetCostCalculator(&cost);
        s.astar.calcHeuristic = &heuristic;
        s.start = (i * 37) % kNodes;
        s.goal = kNodes - 1 - (i * 11) % kNodes;
        s.astar.Prepare(&grid.map, &grid.nodes[static_cast<size_t>(s.start)], &grid.nodes[static_cast<size_t>(s.goal)]);
    }
    for (auto _ : state) {
        for (Search& s : searches) {
            if (s.astar.IsDone()) s.astar.Prepare(&grid.map, &grid.nodes[static_cast<size_t>(s.start)], &grid.nodes[static_cast<size_t>(s.goal)]);
            s.astar.Step();
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SixteenSearchesOneExpansionEach)->Unit(benchmark::kMicrosecond);

} // namespace
