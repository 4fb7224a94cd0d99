/*
 * Checks the A* strategy on small hand-built graphs: the path found, the number of steps taken,
 * and the limits of its path and node table. A search is set up by giving it a cost calculator
 * and, where needed, a heuristic, then calling Prepare with map, start and goal; Step is repeated
 * until it is done and GetPath copies the result out. The calculators and the graph are locals
 * that the strategy uses while stepping, so they must live as long as the search runs. The binary
 * heap behind the open list is tested on its own at the end.
 */
#include "Engine/Game/zSearchStrategyAStar.h"

#include "tests/Engine/Game/SearchMapTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zastartest {

using namespace searchtest;

/// One search: the graph, its heuristics, start and goal, and what it must yield.
struct AStarCase {
    std::string name;
    std::function<GraphMap()> graph;
    std::map<int, float> heuristic;
    int start, goal;
    bool found;
    std::vector<int> path;
    bool complete;
    int steps; ///< Step calls until done
};

GraphMap Reopen() {
    // S=0 A=1 B=2 G=3: B is closed through S first, then reached more cheaply through A.
    GraphMap g(4);
    // With an estimate of 5 on node 1, its f is 1 + 5 = 6, while node 2 enters at 3 and is closed
    // first. Node 1 then offers node 2 at 1 + 1 = 2 and reopens it. The order is 0, 2, 1, 2, 3,
    // which makes the five steps expected.
    g.Link(0, 1, 1.0f);
    g.Link(0, 2, 3.0f);
    g.Link(1, 2, 1.0f);
    g.Link(2, 3, 10.0f);
    return g;
}

// Two separate pairs: nothing leads from nodes 0 and 1 to the goal at 3.
GraphMap Split() {
    GraphMap g(4);
    g.Link(0, 1);
    g.Link(2, 3);
    return g;
}

// A cost of -1 marks the link as impassable; it must not be added as a negative cost.
GraphMap Blocked() {
    GraphMap g(3);
    g.Link(0, 1, -1.0f);
    g.Link(1, 2);
    return g;
}

std::vector<int> Range(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    return v;
}

TEST(zSearchStrategyAStarTest, Searches) {
    const AStarCase cases[] = {
        {"a 32-node path is complete", [] { return GraphMap::Chain(32); }, {}, 0, 31, true, Range(32), true, 32},
        {"33 nodes give the first 32 steps", [] { return GraphMap::Chain(33); }, {}, 0, 32, true, Range(32), false, 33},
        {"start = goal gives one step without a link", [] { return GraphMap::Chain(3); }, {}, 1, 1, true, {1}, true, 1},
        {"a closed node reached more cheaply reopens", Reopen, {{1, 5.0f}}, 0, 3, true, {0, 1, 2, 3}, true, 5},
        {"an unreachable goal finds no path", Split, {}, 0, 3, false, {}, false, 3},
        {"an impassable link is never taken", Blocked, {}, 0, 2, false, {}, false, 2},
    };
    // A search that succeeds takes one step for each expansion, the goal included. One that fails
    // needs one more to find the open heap empty: two reachable nodes give 3 steps in the split
    // graph, one gives 2 in the blocked graph.
    for (const AStarCase& c : cases) {
        SCOPED_TRACE(c.name);
        GraphMap g = c.graph();
        TableCost cost(g);
        TableHeuristic h;
        h.h = c.heuristic;
        OwnedAStar owned;
        zSearchStrategyAStar& astar = owned.astar;
        astar.SetCostCalculator(&cost);
        astar.calcHeuristic = &h;
        astar.Prepare(&g.map, g.Node(c.start), g.Node(c.goal));
        EXPECT_FALSE(astar.IsDone());
        EXPECT_EQ(RunToEnd(astar), c.steps);
        EXPECT_EQ(astar.FoundPath(), c.found);
        zSearchPath path;
        // A value no search here yields, so that an untouched path can be told from an empty one.
        path.tail = 99;
        astar.GetPath(path);
        if (!c.found) {
            EXPECT_EQ(path.tail, 99) << "a search without a path leaves the path untouched";
            continue;
        }
        EXPECT_EQ(path.map, &g.map);
        EXPECT_EQ(Ids(path), c.path);
        EXPECT_EQ(path.completePath, c.complete);
        // The tail is the index of the last step, not a count, so step i + 1 exists for each i
        // below it.
        for (int i = 0; i < path.tail; ++i) {
            ASSERT_NE(path.path[i].link, nullptr);
            EXPECT_EQ(path.path[i].link->target, path.path[i + 1].node);
        }
        if (c.complete) {
            EXPECT_EQ(path.path[path.tail].link, nullptr) << "the goal step has no link";
        }
    }
}

TEST(zSearchStrategyAStarTest, AnEqualCostKeepsTheFirstParent) {
    // 0 reaches 3 through 1 and through 2 at the same cost: 1 is expanded first and stays the parent.
    GraphMap g(4);
    // The order of these two links matters: the tie between nodes 1 and 2 goes to the one added
    // first.
    g.Link(0, 1);
    g.Link(0, 2);
    g.Link(1, 3);
    g.Link(2, 3);
    TableCost cost(g);
    OwnedAStar owned;
    owned.astar.SetCostCalculator(&cost);
    owned.astar.Prepare(&g.map, g.Node(0), g.Node(3));
    RunToEnd(owned.astar);
    zSearchPath path;
    owned.astar.GetPath(path);
    EXPECT_EQ(Ids(path), (std::vector<int>{0, 1, 3}));
}

TEST(zSearchStrategyAStarTest, AMapLargerThanTheTableIsRefusedAsNoPath) {
    GraphMap g = GraphMap::Chain(zSearchStrategyAStar::kTableSize + 1);
    TableCost cost(g);
    OwnedAStar owned;
    owned.astar.SetCostCalculator(&cost);
    // The goal is right next to the start, so the refusal comes from the size of the map and not
    // from the length of the path.
    owned.astar.Prepare(&g.map, g.Node(0), g.Node(1));
    EXPECT_TRUE(owned.astar.IsDone());
    EXPECT_FALSE(owned.astar.FoundPath());
    // Stepping a search that is already done must do nothing, so no cost is asked for.
    owned.astar.Step();
    EXPECT_EQ(cost.calls, 0);
}

TEST(zSearchStrategyAStarTest, NodeIdsHashIntoTheTableAndMissingOnesAreMinusOne) {
    // The start slot is id AND 159: ids 3 and 35 share slot 3, so the second probes on to slot 4.
    GraphMap g(2);
    // The ids are changed before Prepare, which enters the nodes into the table by id.
    g.Node(0)->id = 3;
    g.Node(1)->id = 35;
    OwnedAStar owned;
    owned.astar.Prepare(&g.map, g.Node(0), g.Node(1));
    // The mask 159 has no bit for 32, so 35 AND 159 is 3, just as for id 3. The missing id 159 +
    // 160 = 319 starts at slot 31, and its search has to end after one round.
    EXPECT_EQ(owned.astar.FindMatchingNodeIndex(3), 3);
    EXPECT_EQ(owned.astar.FindMatchingNodeIndex(35), 4);
    EXPECT_EQ(owned.astar.FindMatchingNodeIndex(7), -1);
    EXPECT_EQ(owned.astar.FindMatchingNodeIndex(159 + 160), -1) << "a full pass over the 160 slots";
}

TEST(zSearchStrategyAStarTest, ResetClearsOnlyDoneAndThePath) {
    GraphMap g = GraphMap::Chain(2);
    TableCost cost(g);
    OwnedAStar owned;
    owned.astar.SetCostCalculator(&cost);
    owned.astar.Prepare(&g.map, g.Node(0), g.Node(1));
    RunToEnd(owned.astar);
    ASSERT_TRUE(owned.astar.FoundPath());
    owned.astar.Reset();
    EXPECT_FALSE(owned.astar.IsDone());
    EXPECT_FALSE(owned.astar.FoundPath());
    // The prepared map survives the reset.
    EXPECT_EQ(owned.astar.GetCurrentMap(), &g.map);
}

TEST(zBinaryHeapTest, PopsSmallestFirstAndPromotesTheRightOfEqualChildren) {
    zSearchNode nodes[5]{};
    zSearchNode* array[4]{};
    zBinaryHeap heap;
    // The heap works on storage lent by its user, so the array and its size must be set before the
    // first Push.
    heap.heapArray = array;
    heap.maxHeapSize = 4;
    const float f[] = {1.0f, 5.0f, 5.0f, 9.0f, 0.5f};
    for (int i = 0; i < 5; ++i) nodes[i].f = f[i];
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(heap.Push(&nodes[i]));
    // This node has the smallest f of all, so had it been stored it would be the first one popped
    // below.
    EXPECT_FALSE(heap.Push(&nodes[4])) << "a full heap drops the node";
    // The array is now nodes 0, 1, 2, 3 with f 1, 5, 5, 9. Taking the root leaves two children of
    // 5, and node 2 on the right moves up.
    EXPECT_EQ(heap.Pop(), &nodes[0]);
    EXPECT_EQ(heap.Pop(), &nodes[2]) << "of equal children the right one rises";
    EXPECT_EQ(heap.Pop(), &nodes[1]);
    EXPECT_EQ(heap.Pop(), &nodes[3]);
    EXPECT_EQ(heap.Pop(), nullptr);
    EXPECT_EQ(array[0], nullptr) << "vacated slots are cleared";
}

} // namespace zastartest
