/*
 * Runs A* searches through the global search manager, update by update, and checks when entries
 * are taken, advanced, released and reported. A Search joins a chain graph, its costs, a prepared
 * strategy and a completion counter; Run passes the strategy and delegate to RunSearch, and
 * Timestep then moves the search on. The cost calculator's call count shows how far a search has
 * come, and the completion counter whether its observer was told. The manager is shared by the
 * tests, so the fixture sets its scene up before a test and resets it afterwards.
 */
#include "Engine/Game/zSearchManager.h"

#include "Engine/Core/x/xMemMgr.h"
#include "tests/Engine/Game/SearchMapTestSupport.h"
#include "tests/TestSupport.h"

#include <memory>
#include <vector>

namespace zsearchmanagertest {

using namespace searchtest;

/// Counts the completion calls of one search.
struct Completion {
    void Done() { ++calls; }
    int calls = 0;
    // The delegate is bound to this object's address, so a Completion must stay where it was
    // built; a copy would still count into the original.
    zDelegateP0<void> delegate = zDelegateP0<void>::Bind<&Completion::Done>(this);
};

class zSearchManagerTest : public EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        gSearchManager.SceneSetup();
    }
    void TearDown() override {
        // A test may end with searches still running; the reset empties their entries before the
        // next test.
        gSearchManager.SceneReset();
        EngineTest::TearDown();
    }
    /// A search along a chain of n nodes, prepared.
    struct Search {
        explicit Search(int n) : graph(GraphMap::Chain(n)), cost(graph) {
            owned.astar.SetCostCalculator(&cost);
            owned.astar.Prepare(&graph.map, graph.Node(0), graph.Node(n - 1));
        }
        // The graph is declared before the cost table because the table is constructed from it,
        // and members are built in declaration order.
        GraphMap graph;
        TableCost cost;
        OwnedAStar owned;
        Completion done;
    };
    static bool Run(Search& s) { return gSearchManager.RunSearch(&s.owned.astar, &s.done.delegate); }
    // An entry is busy as long as its task holds a strategy, so this reads the task table
    // directly.
    static int BusyEntries() {
        int busy = 0;
        for (const SearchTaskEntry& e : gSearchTasks) busy += e.task.strategy != nullptr;
        return busy;
    }
};

TEST_F(zSearchManagerTest, ASearchExpandsOneNodePerUpdateAndIsReportedAtTheNextUpdate) {
    Search s(5);
    ASSERT_TRUE(Run(s));
    for (int update = 1; update <= 5; ++update) {
        EXPECT_EQ(s.cost.calls, update - 1) << "one expansion per update";
        gSearchManager.Timestep(1.0f / 60.0f);
    }
    EXPECT_TRUE(s.owned.astar.IsDone());
    EXPECT_EQ(s.done.calls, 0) << "the entry is released at the start of the next update";
    // Five nodes have four links to cost, so the fifth update just takes the goal. The sixth frees
    // the entry and calls the observer.
    gSearchManager.Timestep(1.0f / 60.0f);
    EXPECT_EQ(s.done.calls, 1);
    EXPECT_EQ(BusyEntries(), 0);
    zSearchPath path;
    s.owned.astar.GetPath(path);
    EXPECT_EQ(path.tail, 4);
}

TEST_F(zSearchManagerTest, AtMostSixteenSearchesRunAndEachAdvancesEveryUpdate) {
    std::vector<std::unique_ptr<Search>> searches;
    // Each Search is allocated on its own, so growing the vector does not move the strategy and
    // delegate the manager was given.
    for (int i = 0; i < 17; ++i) searches.push_back(std::make_unique<Search>(40));
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(Run(*searches[static_cast<size_t>(i)]));
    EXPECT_FALSE(Run(*searches[16])) << "no free entry";
    gSearchManager.Timestep(1.0f / 60.0f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(searches[static_cast<size_t>(i)]->cost.calls, 1);
    EXPECT_EQ(searches[16]->cost.calls, 0);
}

TEST_F(zSearchManagerTest, RerunningARunningSearchWithNoOtherFreeEntryAbortsItSilentlyAndFails) {
    std::vector<std::unique_ptr<Search>> searches;
    for (int i = 0; i < 16; ++i) {
        searches.push_back(std::make_unique<Search>(40));
        ASSERT_TRUE(Run(*searches.back()));
    }
    // Running it again aborts the old run, but that entry is not free until a later update, so the
    // new run finds no room.
    EXPECT_FALSE(Run(*searches[3]));
    gSearchManager.Timestep(1.0f / 60.0f);
    gSearchManager.Timestep(1.0f / 60.0f);
    EXPECT_EQ(searches[3]->done.calls, 0) << "the old run ends silently";
    EXPECT_EQ(BusyEntries(), 15);
    // Now there is room: the strategy runs again.
    EXPECT_TRUE(Run(*searches[3]));
}

TEST_F(zSearchManagerTest, AnAbortedSearchTellsItsObserver) {
    Search s(40);
    ASSERT_TRUE(Run(s));
    gSearchManager.Timestep(1.0f / 60.0f);
    ASSERT_NE(gSearchManager.TaskOf(&s.owned.astar), nullptr);
    // Aborting through the scheduler does report to the observer, unlike the abort caused by a
    // rerun. A completion call therefore doesn't prove a finished search, as IsDone shows below.
    EXPECT_TRUE(gSearchManager.scheduler.Abort(gSearchManager.TaskOf(&s.owned.astar)));
    gSearchManager.Timestep(1.0f / 60.0f);
    gSearchManager.Timestep(1.0f / 60.0f);
    EXPECT_EQ(s.done.calls, 1);
    EXPECT_FALSE(s.owned.astar.IsDone());
    EXPECT_EQ(BusyEntries(), 0);
}

TEST_F(zSearchManagerTest, ASceneResetDropsEverySearchWithoutTellingAnyone) {
    std::vector<std::unique_ptr<Search>> searches;
    for (int i = 0; i < 16; ++i) {
        searches.push_back(std::make_unique<Search>(40));
        ASSERT_TRUE(Run(*searches.back()));
    }
    gSearchManager.Timestep(1.0f / 60.0f);
    gSearchManager.SceneReset();
    EXPECT_EQ(BusyEntries(), 0);
    // An update after the reset must not move the searches: their cost calls stay at the one made
    // before it.
    gSearchManager.Timestep(1.0f / 60.0f);
    for (const auto& s : searches) {
        EXPECT_EQ(s->done.calls, 0);
        EXPECT_EQ(s->cost.calls, 1);
    }
}

} // namespace zsearchmanagertest
