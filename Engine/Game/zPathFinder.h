#pragma once
// Plans a user's walk over the scene's wall nets: through triangles inside one net, through nav links
// between the nets of a group, searching on the search manager while the user waits, and hands the
// user one waypoint at a time.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zDelegate.h"
#include "Engine/Game/zPathFinderHeuristics.h"
#include "Engine/Game/zPathFinderSearchPathEvaluator.h"
#include "Engine/Game/zSearchMap.h"

#include <cstdint>

class xBase;
class zPathFinderSearchMapLinkCostCalculator;
class zSearchStrategyAStar;
class zWallNet;
struct zWallNetPosition;
enum eWallNetUserType : int;

enum ePathLevel : int32_t {
    ePathLevel_None = 0,
    ePathLevel_WallNet = 1,
    ePathLevel_WallNetGroup = 2,
};

class zPathFinder {
public:
    zPathFinder() = default;
    zPathFinder(const zPathFinder&) = delete;
    zPathFinder& operator=(const zPathFinder&) = delete;

    /// The strategy and both step arrays from the behaviour-tree heap; false (nothing kept) when it
    /// has no room.
    bool Setup(xBase* owner);
    void SetCostCalculator(zPathFinderSearchMapLinkCostCalculator* calculator);
    void FindPath(const xVec3& source, const xVec3& goal, eWallNetUserType userType);
    /// From a wall-net position: its point, and its net when it is on one.
    void FindPath(const zWallNetPosition& position, const xVec3& goal, eWallNetUserType userType);
    /// Called every frame while the user follows the path.
    ePathEvalResult EvaluatePath(const xVec3& position, xVec3* destination, eNavLinkActionCode* action);
    /// Aborts this finder's running search. The search level is cleared so the user is told there is
    /// no path (and retries) instead of waiting for a search that will never end.
    void CancelSearch();
    /// The search manager's call at the end of a search.
    void SearchDone();
    /// Aborts the search, releases the held links, returns the arrays and the strategy.
    void Cleanup();
    /// Stops the search and forgets the path and the levels.
    void ResetLevels();

    xBase* owner = nullptr;
    zSearchStrategyAStar* strategy = nullptr;
    xVec3 source{0.0f, 0.0f, 0.0f};
    xVec3 currentGoal{0.0f, 0.0f, 0.0f};
    xVec3 currentPos{0.0f, 0.0f, 0.0f};
    zWallNet* sourceWN = nullptr;
    zWallNet* goalWN = nullptr;
    zSearchPath wallNetPath;
    zSearchPath wallNetGroupPath;
    zDelegateP0<void> observer;
    zPathFinderSearchMapLinkCostCalculator* costCalculator = nullptr;
    ePathLevel searchLevel = ePathLevel_None;
    ePathLevel highestEvalLevel = ePathLevel_None;
    ePathLevel evalLevel = ePathLevel_None;
    eWallNetUserType wallNetUserType{};
    zPathFinderSearchPathEvaluator wallNetEvaluator;
    zPathFinderSearchPathEvaluator wallNetGroupEvaluator;
    zPathFinderNavMeshHeuristicCalculator wallNetHeuristicCalculator;
    zPathFinderNavMeshGroupHeuristicCalculator wallNetGroupHeuristicCalculator;

private:
    /// Plans from `start`, on `startNet` when the caller knows it, else on the net found under it.
    void StartPath(const xVec3& start, const xVec3& goal, eWallNetUserType userType, zWallNet* startNet);
    void FindWallNetPath(zWallNet* wallNet, const xVec3& from, const xVec3& to);
    /// Runs the prepared strategy; a refusal leaves no search running.
    void RunSearch(ePathLevel level);
    /// Traces the waypoints of a found path, each with the nav link crossed to reach it.
    void TraceWaypoints(const zPathFinderSearchPathEvaluator& evaluator) const;
    /// Waypoints through a net's triangles: shared-edge crossings and nav-link ends, then the ones a
    /// straight line can skip are dropped.
    static void ProcessWallNetPath(zPathFinderSearchPathEvaluator& evaluator, const xVec3& from, const xVec3& to, const zSearchPath& path);
    /// Waypoints through a group's nets: each nav link's near and far ends, then the goal.
    static void ProcessWallNetGroupPath(zPathFinderSearchPathEvaluator& evaluator, const xVec3& from, const xVec3& to, const zSearchPath& path);
    /// Plans the next leg of a group path on the net under the position toward the step's
    /// destination, which must lie on the same net.
    ePathEvalResult TraverseTo(const xVec3& position, const xVec3& destination);
    zWallNet* UsableWallNetUnder(const xVec3& p) const;
    /// Traces a change of the evaluation result.
    ePathEvalResult Report(ePathEvalResult result);

    ePathEvalResult lastResult = static_cast<ePathEvalResult>(-1);
};
