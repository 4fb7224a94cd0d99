/*
 * Checks path finding over small hand-written wall nets, markers and links, from the planned steps
 * down to the waypoints a walking user receives. A test loads its records, which also builds the
 * finder, then calls FindPath and polls EvaluatePath with the user's position. A search moves
 * forward through the search manager's Timestep and not through polling, so tests step the manager
 * between the two calls whenever a search is needed. The scene, the search manager and its task
 * table are global and shared with the finder, so teardown has to undo them in order.
 */
#include "Engine/Game/zPathFinder.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zNavLink.h"
#include "Engine/Game/zNavMarker.h"
#include "Engine/Game/zPlayerAISearchMapLinkCostCalculator.h"
#include "Engine/Game/zSearchManager.h"
#include "Engine/Game/zSearchStrategyAStar.h"
#include "Engine/Game/zWallNetGroup.h"
#include "NavRecordTestSupport.h"
#include "SearchMapTestSupport.h"
#include "WallNetTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace zpathfindertest {

using namespace navtest;

// The L-shaped net below carries the decimal id 256, the same value as kNetA.
constexpr uint64_t kNetA = 0x100, kNetB = 0x200, kGroup = 0x900;

/// An L-shaped net: the square (0,0)-(4,4) without its corner beyond (2,2); four triangles fanned
/// from the origin.
const char* const kLNet = "wallnet 256\nflags 1\ntolerance 0.5 0.25\n"
                          "vertex 0 0 0\nvertex 4 0 0\nvertex 4 0 2\nvertex 2 0 2\nvertex 2 0 4\nvertex 0 0 4\n"
                          "bound 0 6\ntriangle 0 1 2\ntriangle 0 2 3\ntriangle 0 3 4\ntriangle 0 4 5\n";

// Owns the finder with its owner and cost calculator; the finder does not exist until Load has
// succeeded in reading the nets.
class zPathFinderTest : public WallNetTest {
protected:
    // Groups are set up first, then markers, then the links that name those markers by id; the
    // search manager and zBTFactory follow before the finder is built. Returns false when the
    // records fail to load or the finder's Setup refuses, so tests assert on it before touching
    // finder.
    bool Load(const std::string& blobs) {
        if (!LoadNets(blobs)) return false;
        zSceneForEachOfType(globals.sceneCur, kWallNetGroupTypeIndex, zWallNetGroup_Setup);
        zSceneForEachOfType(globals.sceneCur, kNavMarkerTypeIndex, zNavMarker_Setup);
        zSceneForEachOfType(globals.sceneCur, kNavLinkTypeIndex, zNavLink_Setup);
        gSearchManager.SceneSetup();
        zBTFactory::SceneInit();
        finder = std::make_unique<zPathFinder>();
        finder->SetCostCalculator(&cost);
        return finder->Setup(&owner);
    }
    // The finder is null when Load failed early, hence the check. It is cleaned up and destroyed
    // while the search manager, the factory and the scene are still there. Traces are switched off
    // here too, because a failed ASSERT leaves a test before its own reset.
    void TearDown() override {
        if (finder) finder->Cleanup();
        finder.reset();
        gSearchManager.SceneReset();
        zBTFactory::SceneExit();
        Host::GetHarness().SetTraces(0);
        WallNetTest::TearDown();
    }
    // Each turn stands for one frame of a sixtieth of a second, so Update(40) is about two thirds
    // of a second of search time.
    static void Update(int times = 1) {
        for (int i = 0; i < times; ++i) gSearchManager.Timestep(1.0f / 60.0f);
    }
    // An entry counts as busy while its task holds a strategy; the comparison adds 1 or 0.
    static int BusyEntries() {
        int busy = 0;
        for (const SearchTaskEntry& e : gSearchTasks) busy += e.task.strategy != nullptr;
        return busy;
    }
    /// Follows the path from `at`, jumping to each waypoint; the waypoints given, until PathEnd or
    /// another result than Ok or Searching (then `last` holds it). Searches run as they are asked.
    std::vector<xVec3> Follow(xVec3 at, ePathEvalResult& last, int limit = 40) {
        std::vector<xVec3> waypoints;
        // The limit counts evaluations, including those answered with Searching, so a search that
        // never ends cannot hang the test. If it runs out, `last` stays at Ok or Searching and the
        // caller's PathEnd check fails.
        for (int i = 0; i < limit; ++i) {
            xVec3 destination{};
            eNavLinkActionCode action = eNavLinkActionCode_None;
            last = finder->EvaluatePath(at, &destination, &action);
            if (last == ePathEvalResult_Searching) {
                Update(40);
                continue;
            }
            if (last != ePathEvalResult_Ok) break;
            waypoints.push_back(destination);
            // Standing exactly on the waypoint counts as reaching it, so the next evaluation moves
            // on to the following step.
            at = destination;
        }
        return waypoints;
    }

    // Passed to the finder's Setup; the links the finder claims show this address as their holder.
    xBase owner{};
    zPlayerAISearchMapLinkCostCalculator cost;
    std::unique_ptr<zPathFinder> finder;
};

// Compares x and z alone; height is ignored.
void ExpectNear(const xVec3& a, const xVec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Both points lie in the arm of the L below z = 2, so the line between them never leaves the net
// and the path is a single step to the goal.
TEST_F(zPathFinderTest, AStraightLineInsideTheNetGivesTheGoalAtOnceWithoutASearch) {
    ASSERT_TRUE(Load(Net(kLNet)));
    finder->FindPath(xVec3{3.5f, 0, 1}, xVec3{1.5f, 0, 0.5f}, eWallNetUserType_Player);
    EXPECT_EQ(BusyEntries(), 0);
    xVec3 destination{};
    // Starts as Jump so that the None expected below proves the call wrote the action.
    eNavLinkActionCode action = eNavLinkActionCode_Jump;
    ASSERT_EQ(finder->EvaluatePath({3.5f, 0, 1}, &destination, &action), ePathEvalResult_Ok);
    ExpectNear(destination, {1.5f, 0, 0.5f});
    EXPECT_EQ(action, eNavLinkActionCode_None);
    EXPECT_EQ(finder->wallNetEvaluator.totalSteps, 1);
    EXPECT_EQ(finder->EvaluatePath({1.5f + 0.19f, 0, 0.5f}, &destination, &action), ePathEvalResult_PathEnd) << "reached within 0.2";
}

// The direct line keeps x + z at 4.5, so it passes (2.25,2.25), outside the inner corner (2,2),
// and a search is needed.
TEST_F(zPathFinderTest, AroundACornerTheSearchRunsAndTheSmoothedWaypointSitsOnTheSharedEdge) {
    ASSERT_TRUE(Load(Net(kLNet)));
    // Traces go on and capture starts before FindPath, since its own "find" line is among those
    // checked.
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Path));
    testing::internal::CaptureStdout();
    finder->FindPath(xVec3{3.5f, 0, 1}, xVec3{1, 0, 3.5f}, eWallNetUserType_Player);
    EXPECT_EQ(BusyEntries(), 1);
    xVec3 destination{};
    eNavLinkActionCode action{};
    // No Timestep has run yet, so the search cannot have finished.
    EXPECT_EQ(finder->EvaluatePath({3.5f, 0, 1}, &destination, &action), ePathEvalResult_Searching);
    Update(10);
    // Crossings: (3.2,1.6) on the first diagonal, (1.8,1.8) clamped to 90% of the corner edge, and
    // (1.08,2.16); only the last is needed to pass the corner.
    ePathEvalResult last{};
    const std::vector<xVec3> waypoints = Follow({3.5f, 0, 1}, last);
    EXPECT_EQ(last, ePathEvalResult_PathEnd);
    ASSERT_EQ(waypoints.size(), 2u);
    // This point lies 54% along the edge from (0,0) to (2,4). The line to it from the start has z
    // of about 1.72 at x = 2, below the corner, which is why the two earlier crossings can be
    // skipped.
    ExpectNear(waypoints[0], {1.08f, 0, 2.16f});
    ExpectNear(waypoints[1], {1, 0, 3.5f});
    Host::GetHarness().SetTraces(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("path 0x0000000000000000 find (3.5000,0.0000,1.0000) (1.0000,0.0000,3.5000)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("path 0x0000000000000000 Searching\n"), std::string::npos) << out;
    // Four steps match the three crossings plus the goal; smoothing happens while the path is
    // followed, so the count is still the unsmoothed one.
    EXPECT_NE(out.find("path 0x0000000000000000 done found steps=4 complete=1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("path 0x0000000000000000 Ok\npath 0x0000000000000000 PathEnd\n"), std::string::npos) << out;
}

TEST_F(zPathFinderTest, AJumpLinkInsideANetGivesItsNearEndThenAJumpToItsFarEnd) {
    ASSERT_TRUE(Load(Net(kLNet) + Marker(0x501, 3, 0, 1) + Marker(0x502, 0.5f, 0, 3.5f) + Link(0x601, 0x501, 0x502, 1 | 4)));
    // Without a calculator the link costs nothing, so the path takes the jump rather than the walk
    // round the corner.
    finder->SetCostCalculator(nullptr);
    finder->FindPath(xVec3{3.5f, 0, 1}, xVec3{1, 0, 3.5f}, eWallNetUserType_Player);
    Update(10);
    const zPathFinderSearchPathEvaluator& e = finder->wallNetEvaluator;
    // Asserted rather than expected, because the checks below index the steps.
    ASSERT_EQ(e.totalSteps, 3);
    ExpectNear(e.steps[0].destination, {3, 0, 1});
    EXPECT_EQ(e.steps[0].action, eNavLinkActionCode_None);
    // Both ends of the link carry it: the near end is walked to with no action, and the jump
    // belongs to the step that lands on the far end.
    EXPECT_EQ(e.steps[0].navLink, Find(0x601));
    ExpectNear(e.steps[1].destination, {0.5f, 0, 3.5f});
    EXPECT_EQ(e.steps[1].action, eNavLinkActionCode_Jump);
    EXPECT_EQ(e.steps[1].navLink, Find(0x601));
    ExpectNear(e.steps[2].destination, {1, 0, 3.5f});
    EXPECT_EQ(e.steps[2].navLink, nullptr);
}

TEST_F(zPathFinderTest, ReplanningWhileASearchRunsFindsTheNewPath) {
    ASSERT_TRUE(Load(Net(kLNet)));
    finder->FindPath(xVec3{3.5f, 0, 1}, xVec3{1, 0, 3.0f}, eWallNetUserType_Player);
    Update();
    // The two goals differ by 0.5 in z, so the last waypoint tells which request was answered.
    finder->FindPath(xVec3{3.5f, 0, 1}, xVec3{1, 0, 3.5f}, eWallNetUserType_Player);
    ePathEvalResult last{};
    const std::vector<xVec3> waypoints = Follow({3.5f, 0, 1}, last);
    EXPECT_EQ(last, ePathEvalResult_PathEnd);
    ASSERT_EQ(waypoints.size(), 2u);
    ExpectNear(waypoints[1], {1, 0, 3.5f});
}

TEST_F(zPathFinderTest, NoUsableNetOrNoGroupReportsNoPathWithoutSearching) {
    ASSERT_TRUE(Load(Square(kNetA, 0, 0, 4) + Square(kNetB, 6, 0, 4)));
    struct Case {
        const char* name;
        xVec3 from, to;
        ePathEvalResult expected;
    };
    const Case cases[] = {
        {"start off every net", {-5, 0, -5}, {1, 0, 1}, ePathEvalResult_NoPath_OutsideOfWallNet},
        {"goal off every net", {1, 0, 1}, {20, 0, 20}, ePathEvalResult_NoPath_OutsideOfWallNet},
        {"two nets no group joins", {1, 0, 1}, {7, 0, 1}, ePathEvalResult_NoPath_InvalidSetup},
    };
    // One finder serves all cases, so FindPath also has to replace the result left by the case
    // before; the third expects a different result from the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finder->FindPath(c.from, c.to, eWallNetUserType_Player);
        // The failure is settled inside FindPath without taking a task entry, and EvaluatePath
        // then reports it.
        EXPECT_EQ(BusyEntries(), 0);
        xVec3 destination{};
        eNavLinkActionCode action{};
        EXPECT_EQ(finder->EvaluatePath(c.from, &destination, &action), c.expected);
    }
}

TEST_F(zPathFinderTest, ACancelledOrRefusedSearchReportsNoPathSoTheUserRetries) {
    ASSERT_TRUE(Load(Net(kLNet)));
    xVec3 destination{};
    eNavLinkActionCode action{};
    finder->FindPath(xVec3{3.5f, 0, 1}, xVec3{1, 0, 3.5f}, eWallNetUserType_Player);
    finder->CancelSearch();
    // CancelSearch does not free the entry by itself; the manager needs timesteps to let it go.
    Update(2);
    EXPECT_EQ(BusyEntries(), 0) << "let go once the scheduler has passed the aborted task";
    EXPECT_EQ(finder->EvaluatePath({3.5f, 0, 1}, &destination, &action), ePathEvalResult_NoPath_InvalidSetup);

    // Every entry busy with other searches: the run is refused.
    searchtest::GraphMap graph = searchtest::GraphMap::Chain(100);
    searchtest::TableCost tableCost(graph);
    // Held by pointer so that the strategies handed to the manager keep their addresses while the
    // vector grows.
    std::vector<std::unique_ptr<searchtest::OwnedAStar>> others;
    for (int i = 0; i < zSearchManager::kMaxSearches; ++i) {
        others.push_back(std::make_unique<searchtest::OwnedAStar>());
        others.back()->astar.SetCostCalculator(&tableCost);
        others.back()->astar.Prepare(&graph.map, graph.Node(0), graph.Node(99));
        // No Timestep runs in this loop, so none of the searches can finish and free its entry
        // before the table is full.
        ASSERT_TRUE(gSearchManager.RunSearch(&others.back()->astar, nullptr));
    }
    finder->FindPath(xVec3{3.5f, 0, 1}, xVec3{1, 0, 3.5f}, eWallNetUserType_Player);
    EXPECT_EQ(finder->EvaluatePath({3.5f, 0, 1}, &destination, &action), ePathEvalResult_NoPath_InvalidSetup);
    // The strategies, graph and cost table are locals destroyed before TearDown runs, so the
    // manager is reset here while they still exist.
    gSearchManager.SceneReset();
}

TEST_F(zPathFinderTest, AGroupPathCrossesByTheNavLinkAndPlansEachNetOnTheWay) {
    ASSERT_TRUE(Load(Square(kNetA, 0, 0, 4) + Square(kNetB, 6, 0, 4) + Group(kGroup, kNetA, kNetB) + Marker(0x501, 3, 0, 1) +
                     Marker(0x502, 7, 0, 1) + Link(0x601, 0x501, 0x502, 1)));
    finder->FindPath(xVec3{1, 0, 1}, xVec3{9, 0, 3}, eWallNetUserType_Player);
    // The level is already chosen when FindPath returns, before any timestep.
    EXPECT_EQ(finder->highestEvalLevel, ePathLevel_WallNetGroup);
    ePathEvalResult last{};
    // From (1,1) the user walks to the marker at (3,1), crosses to the one at (7,1) in the second
    // net, then walks to the goal. Follow runs whatever searches are asked for on the way.
    const std::vector<xVec3> waypoints = Follow({1, 0, 1}, last);
    EXPECT_EQ(last, ePathEvalResult_PathEnd);
    ASSERT_EQ(waypoints.size(), 3u);
    ExpectNear(waypoints[0], {3, 0, 1});
    ExpectNear(waypoints[1], {7, 0, 1});
    ExpectNear(waypoints[2], {9, 0, 3});
    EXPECT_EQ(Find<zNavLink>(0x601)->lockedBy, nullptr) << "released once its waypoint is reached";
}

TEST_F(zPathFinderTest, ATwoWayJumpLinkCrossedBackwardWithoutFlag16IsAPlainWalk) {
    // Flags: enabled, two-way, jump; crossed from B to A, against its direction.
    ASSERT_TRUE(Load(Square(kNetA, 0, 0, 4) + Square(kNetB, 6, 0, 4) + Group(kGroup, kNetA, kNetB) + Marker(0x501, 3, 0, 1) +
                     Marker(0x502, 7, 0, 1) + Link(0x601, 0x501, 0x502, 1 | 2 | 4)));
    finder->SetCostCalculator(nullptr);
    // A reference, so it shows the steps of the second FindPath as well as those of the first.
    zPathFinderSearchPathEvaluator& group = finder->wallNetGroupEvaluator;
    finder->FindPath(xVec3{9, 0, 3}, xVec3{1, 0, 1}, eWallNetUserType_Player);
    // Without a calculator every link costs nothing: the search still finds the link.
    Update(10);
    ASSERT_EQ(group.totalSteps, 3);
    ExpectNear(group.steps[0].destination, {7, 0, 1});
    EXPECT_EQ(group.steps[0].action, eNavLinkActionCode_TraverseWallnet);
    ExpectNear(group.steps[1].destination, {3, 0, 1});
    EXPECT_EQ(group.steps[1].action, eNavLinkActionCode_None);
    // Same link and flags with start and goal swapped, so the direction of crossing is the sole
    // difference.
    finder->FindPath(xVec3{1, 0, 1}, xVec3{9, 0, 3}, eWallNetUserType_Player);
    Update(10);
    ASSERT_EQ(group.totalSteps, 3);
    EXPECT_EQ(group.steps[1].action, eNavLinkActionCode_Jump) << "forward it jumps";
}

TEST_F(zPathFinderTest, TheEvaluatorPausesOnALinkHeldByAnotherUserAndStartsWithoutAPath) {
    // The net and link are real, but the steps are added by hand below, so no search decides what
    // the evaluator sees.
    ASSERT_TRUE(Load(Square(kNetA, 0, 0, 4) + Marker(0x501, 3, 0, 1) + Marker(0x502, 1, 0, 3) + Link(0x601, 0x501, 0x502, 1)));
    zPathFinderSearchPathEvaluator& e = finder->wallNetEvaluator;
    xVec3 destination{};
    eNavLinkActionCode action{};
    EXPECT_EQ(e.EvaluatePath({0, 0, 0}, &destination, &action), ePathEvalResult_NoPath_NoConnection);
    auto* link = Find<zNavLink>(0x601);
    e.Clear();
    e.Add({3, 0, 1}, nullptr, eNavLinkActionCode_None);
    e.Add({1, 0, 3}, link, eNavLinkActionCode_None);
    e.currentStep = 0;
    xBase other{};
    ASSERT_TRUE(link->TryLock(&other, false));
    // The current step has no link; the held link belongs to the step after it. The evaluator
    // looks one step ahead and pauses before sending the user off.
    EXPECT_EQ(e.EvaluatePath({0, 0, 0}, &destination, &action), ePathEvalResult_Pause);
    link->Unlock(&other);
    // The user now stands on step 0, so step 1 becomes current and its destination is returned in
    // the same call.
    EXPECT_EQ(e.EvaluatePath({3, 0, 1}, &destination, &action), ePathEvalResult_Ok);
    ExpectNear(destination, {1, 0, 3});
    EXPECT_EQ(link->lockedBy, &owner);
    EXPECT_TRUE(link->isLooseLock) << "claimed loosely as the next waypoint's";
    // At (2,2) the user is still about 1.41 from (1,3), so the step stays current and this second
    // evaluation firms up the lock.
    EXPECT_EQ(e.EvaluatePath({2, 0, 2}, &destination, &action), ePathEvalResult_Ok);
    EXPECT_FALSE(link->isLooseLock) << "firmly once it is the current one";
}

} // namespace zpathfindertest
