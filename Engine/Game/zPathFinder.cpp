/*
 * Plans walks over wall nets and serves them one waypoint at a time. A request within one net
 * becomes a straight line or a triangle search; a request between two nets of a group becomes a
 * search over nets, whose legs are then planned one by one as net paths. Both kinds of search
 * share one strategy and run on the search manager, which calls SearchDone to turn the result into
 * evaluator steps. EvaluatePath reads searchLevel, evalLevel and highestEvalLevel to decide
 * whether to wait, follow a leg or plan the next one. Setup must succeed before a path can be
 * requested.
 */
#include "Engine/Game/zPathFinder.h"

#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zIWallNet.h"
#include "Engine/Game/zNavLink.h"
#include "Engine/Game/zNavMarker.h"
#include "Engine/Game/zPathFinderSearchMapLinkCostCalculator.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSearchManager.h"
#include "Engine/Game/zSearchStrategyAStar.h"
#include "Engine/Game/zWallNet.h"
#include "Engine/Game/zWallNetGroup.h"
#include "Engine/Game/zWallNetPosition.h"
#include "Platform/Host/Harness.h"

#include <algorithm>

namespace {

/// A jump or swing link with this flag makes no waypoints when crossed backward.
constexpr uint32_t kPathNavLinkSkipBackward = 32;

unsigned long long PathTraceID(const xBase* owner) { return static_cast<unsigned long long>(owner ? owner->id : 0); }

/// Whether the segments a-b and c-d meet on the x-z plane; parallel segments never do.
bool PathSegmentsCrossXZ(const xVec3& a, const xVec3& b, const xVec3& c, const xVec3& d) {
    // Solves a + t(b-a) = c + u(d-c). With x-z points a (0,0), b (4,0), c (1,-1), d (1,1), denom
    // is 8, t is 0.25 and u is 0.5, so they cross. Both ranges include 0 and 1, so merely touching
    // an end counts as meeting.
    const float rx = b.x - a.x, rz = b.z - a.z, sx = d.x - c.x, sz = d.z - c.z;
    const float denom = rx * sz - rz * sx;
    if (denom == 0.0f) return false;
    const float qx = c.x - a.x, qz = c.z - a.z;
    const float t = (qx * sz - qz * sx) / denom;
    const float u = (qx * rz - qz * rx) / denom;
    return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

/// Whether the straight line from a to b leaves the net through one of its walls.
bool PathCrossesBoundary(const zWallNet* net, const xVec3& a, const xVec3& b) {
    // The boundary edges are read from the front of the edge array; the second limit keeps the
    // index inside that array if the two counts disagree. A line that only touches a wall counts
    // as crossing it.
    for (int i = 0; i < net->NumBoundEdges() && i < net->NumEdges(); ++i) {
        const zWallNetEdge& edge = net->Edge(i);
        if (PathSegmentsCrossXZ(a, b, net->Vertex(edge.srcVertex), net->Vertex(edge.dstVertex))) return true;
    }
    return false;
}

zSearchMapNode* PathNodeOf(zSearchMap* map, int id) {
    // Node ids double as array indices here. A negative index from a failed lookup gives null, so
    // callers can pass lookup results straight in and test only the node.
    if (!map || id < 0 || id >= map->nodeCount) return nullptr;
    return &map->nodes[id];
}

zNavLink* PathNavLinkOf(const zSearchMapLink* link) {
    if (!link || !xBaseIsA(link->linkData, kNavLinkTypeIndex)) return nullptr;
    return static_cast<zNavLink*>(link->linkData);
}

/// The far end's action: a jump or swing only when the link is crossed its own way or both ways act.
eNavLinkActionCode PathFarEndAction(const zNavLink* link, bool forward) {
    // Crossed backward without kReverseAction, a jump or swing link gives no action. When both
    // flags are set, the jump wins.
    const bool acts = forward || link->HasFlag(Zozu::NavLink::kReverseAction);
    if (acts && link->HasFlag(Zozu::NavLink::kJump)) return eNavLinkActionCode_Jump;
    if (acts && link->HasFlag(Zozu::NavLink::kSwing)) return eNavLinkActionCode_Swing;
    return eNavLinkActionCode_None;
}

/// Inside the outline and none of the holes.
bool PathInsideNet(const zWallNet* net, const xVec3& p) {
    // Bound 0 is the outline and the later bounds are holes, so a net without bounds contains no
    // point.
    if (net->NumBounds() < 1 || !net->IsInsideBound(0, p)) return false;
    for (int b = 1; b < net->NumBounds(); ++b)
        if (net->IsInsideBound(b, p)) return false;
    return true;
}

zWallNetGroup* PathGroupHolding(const zWallNet* a, const zWallNet* b) {
    zWallNetGroup* found = nullptr;
    if (!globals.sceneCur) return nullptr;
    // The callback cannot stop the walk over the scene, so the test of found keeps the first
    // matching group when several hold both nets.
    zSceneForEachOfType(globals.sceneCur, kWallNetGroupTypeIndex, [&](xBase* base) {
        auto* group = static_cast<zWallNetGroup*>(base);
        if (!found && group->GetIndexOfWallNet(a) >= 0 && group->GetIndexOfWallNet(b) >= 0) found = group;
    });
    return found;
}

} // namespace

bool zPathFinder::Setup(xBase* user) {
    // Returns whatever an earlier Setup obtained, so calling this again does not leak the strategy
    // or the step arrays.
    Cleanup();
    owner = user;
    strategy = zSearchStrategyAStar::CreateFromFactory();
    // The delegate is bound to this object's address, so the finder must stay where it is while a
    // search can call back.
    observer = zDelegateP0<void>::Bind<&zPathFinder::SearchDone>(this);
    wallNetEvaluator.owner = wallNetGroupEvaluator.owner = user;
    // If one allocation fails, control falls through to the Cleanup below, which gives back the
    // parts already obtained. A calculator set before Setup is handed to the new strategy here.
    if (strategy && wallNetEvaluator.AllocateSteps() && wallNetGroupEvaluator.AllocateSteps()) {
        if (costCalculator) strategy->SetCostCalculator(costCalculator);
        return true;
    }
    Cleanup();
    return false;
}

void zPathFinder::SetCostCalculator(zPathFinderSearchMapLinkCostCalculator* calculator) {
    // Kept even without a strategy, so that a later Setup can pass it on.
    costCalculator = calculator;
    if (strategy) strategy->SetCostCalculator(calculator);
}

void zPathFinder::ResetLevels() {
    // A strategy still stepped by the search manager must not be reset under it.
    CancelSearch();
    if (strategy) strategy->Reset();
    searchLevel = highestEvalLevel = evalLevel = ePathLevel_None;
    sourceWN = goalWN = nullptr;
    wallNetEvaluator.Clear();
    wallNetGroupEvaluator.Clear();
}

zWallNet* zPathFinder::UsableWallNetUnder(const xVec3& p) const {
    int triangle = 0;
    // The lookup depends on wallNetUserType, so that field must be set for the current request
    // before this is called. The triangle found is not used.
    return zIWallNet::FindWallNet(p, wallNetUserType, owner, &triangle, true);
}

void zPathFinder::FindPath(const zWallNetPosition& position, const xVec3& goal, eWallNetUserType userType) {
    StartPath(position.curPos, goal, userType, position.isOnWallNet ? position.curWallNet : nullptr);
}

void zPathFinder::FindPath(const xVec3& start, const xVec3& goal, eWallNetUserType userType) { StartPath(start, goal, userType, nullptr); }

void zPathFinder::StartPath(const xVec3& start, const xVec3& goal, eWallNetUserType userType, zWallNet* startNet) {
    if (!strategy) return;
    // The reset clears both nets and the levels, so it has to come before they are filled in. The
    // user type follows at once because the net lookups below read it.
    ResetLevels();
    wallNetUserType = userType;
    currentPos = source = start;
    currentGoal = goal;
    sourceWN = startNet ? startNet : UsableWallNetUnder(start);
    goalWN = UsableWallNetUnder(goal);
    Host::TracePrint(Host::Trace::Path, "path 0x%016llX find (%.4f,%.4f,%.4f) (%.4f,%.4f,%.4f)", PathTraceID(owner), start.x, start.y, start.z, goal.x, goal.y,
                     goal.z);
    // With a net missing and evalLevel still at none, EvaluatePath reports that the path lies
    // outside the wall nets.
    if (!sourceWN || !goalWN) return;
    if (sourceWN == goalWN) {
        FindWallNetPath(sourceWN, start, goal);
        // Marks the whole walk as lying in one net, so EvaluatePath passes on the net evaluator's
        // answers, path end included, without asking for a next leg.
        highestEvalLevel = ePathLevel_WallNet;
        return;
    }
    zWallNetGroup* group = PathGroupHolding(sourceWN, goalWN);
    // Both nets are known but no group joins them; EvaluatePath then reports an invalid setup
    // instead of a position outside the nets.
    if (!group) return;
    highestEvalLevel = ePathLevel_WallNetGroup;
    zSearchMap* map = gSearchManager.FindMap(group->id);
    // In a group's map a node stands for a net, and its id is that net's index in the group.
    zSearchMapNode* startNode = PathNodeOf(map, group->GetIndexOfWallNet(sourceWN));
    zSearchMapNode* goalNode = PathNodeOf(map, group->GetIndexOfWallNet(goalWN));
    if (!startNode || !goalNode) return;
    if (costCalculator) costCalculator->startPos = start;
    // The strategy serves both levels, so the heuristic has to be switched to the matching one
    // before each search.
    strategy->calcHeuristic = &wallNetGroupHeuristicCalculator;
    strategy->Prepare(map, startNode, goalNode);
    evalLevel = ePathLevel_None;
    RunSearch(ePathLevel_WallNetGroup);
}

void zPathFinder::FindWallNetPath(zWallNet* wallNet, const xVec3& from, const xVec3& to) {
    zSearchMap* map = gSearchManager.FindMap(wallNet->id);
    // A search is needed only when the straight line meets a wall. Otherwise the goal alone is a
    // sufficient path and is ready without the search manager.
    if (PathCrossesBoundary(wallNet, from, to)) {
        zSearchMapNode* startNode = nullptr;
        zSearchMapNode* goalNode = nullptr;
        // The map's source decides what a node is: a net of the group, or a triangle of this net.
        if (map && xBaseIsA(map->source, kWallNetGroupTypeIndex)) {
            const auto* group = static_cast<const zWallNetGroup*>(map->source);
            startNode = PathNodeOf(map, group->GetIndexOfWallNet(group->FindWallNetWithPos(from)));
            goalNode = PathNodeOf(map, group->GetIndexOfWallNet(group->FindWallNetWithPos(to)));
        } else {
            startNode = PathNodeOf(map, wallNet->FindTriangleIDXZ(from));
            goalNode = PathNodeOf(map, wallNet->FindTriangleIDXZ(to));
        }
        if (!startNode || !goalNode) return;
        if (costCalculator) costCalculator->startPos = from;
        wallNetHeuristicCalculator.goal = to;
        strategy->calcHeuristic = &wallNetHeuristicCalculator;
        strategy->Prepare(map, startNode, goalNode);
        // While the search runs, and if it fails or is refused, no older waypoints may be
        // followed; SearchDone sets the level again only when a path was found.
        evalLevel = ePathLevel_None;
        RunSearch(ePathLevel_WallNet);
        return;
    }
    // Builds a one-step path by hand: tail is the index of the last step, so 0 means one step. Its
    // null link makes ProcessWallNetPath stop at once and add only the goal.
    wallNetPath = zSearchPath();
    wallNetPath.map = map;
    wallNetPath.tail = 0;
    wallNetPath.path[0] = {PathNodeOf(map, wallNet->FindTriangleIDXZ(to)), nullptr};
    wallNetPath.completePath = true;
    wallNetEvaluator.Clear();
    if (wallNetPath.path[0].node) ProcessWallNetPath(wallNetEvaluator, from, to, wallNetPath);
    searchLevel = ePathLevel_None;
    evalLevel = ePathLevel_WallNet;
}

void zPathFinder::RunSearch(ePathLevel level) {
    // SearchDone uses this level to choose the path and the evaluator, so it is set before the
    // search is handed over.
    searchLevel = level;
    if (gSearchManager.RunSearch(strategy, &observer)) return;
    // A refused search would never call back: the user hears of no path and retries.
    searchLevel = ePathLevel_None;
    Host::TracePrint(Host::Trace::Path, "path 0x%016llX done refused steps=0 complete=0", PathTraceID(owner));
}

void zPathFinder::CancelSearch() {
    if (!strategy) return;
    bool cancelled = false;
    // The entry stays taken until the scheduler lets its aborted task go: freed at once, a new search
    // would take the same task, find it still scheduled and be ended with the aborted one.
    for (SearchTaskEntry& entry : gSearchTasks) {
        // An entry whose observer is already cleared was cancelled earlier and is only waiting for
        // the scheduler, so it is not aborted twice.
        if (entry.task.strategy != strategy || !entry.observer) continue;
        entry.observer = nullptr;
        gSearchManager.scheduler.Abort(&entry.task);
        cancelled = true;
    }
    // Nobody will call back for a cancelled search: it must not be waited for.
    searchLevel = ePathLevel_None;
    if (cancelled) Host::TracePrint(Host::Trace::Path, "path 0x%016llX done cancelled steps=0 complete=0", PathTraceID(owner));
}

void zPathFinder::SearchDone() {
    const bool found = strategy && strategy->FoundPath();
    zSearchPath* path = searchLevel == ePathLevel_WallNetGroup ? &wallNetGroupPath : &wallNetPath;
    if (found && searchLevel != ePathLevel_None) {
        strategy->GetPath(*path);
        // How the path is read depends on the map's source, while the evaluator depends on the
        // search level, because FindWallNetPath may search a group's map at net level.
        const bool groupMap = path->map && xBaseIsA(path->map->source, kWallNetGroupTypeIndex);
        zPathFinderSearchPathEvaluator& evaluator = searchLevel == ePathLevel_WallNet ? wallNetEvaluator : wallNetGroupEvaluator;
        evaluator.ReleaseLinks();
        evaluator.Clear();
        if (path->tail >= 0) {
            // currentPos is refreshed by each EvaluatePath call, so the waypoints begin where the
            // user stood at the last call, not where the search was started.
            if (groupMap) ProcessWallNetGroupPath(evaluator, currentPos, currentGoal, *path);
            else ProcessWallNetPath(evaluator, currentPos, currentGoal, *path);
        }
        evalLevel = searchLevel;
    }
    Host::TracePrint(Host::Trace::Path, "path 0x%016llX done %s steps=%d complete=%d", PathTraceID(owner), found ? "found" : "nopath",
                     found ? path->tail + 1 : 0, found && path->completePath ? 1 : 0);
    // Has to run before searchLevel is cleared, as the level selects the evaluator to trace.
    if (found && searchLevel != ePathLevel_None) TraceWaypoints(searchLevel == ePathLevel_WallNet ? wallNetEvaluator : wallNetGroupEvaluator);
    searchLevel = ePathLevel_None;
}

void zPathFinder::TraceWaypoints(const zPathFinderSearchPathEvaluator& evaluator) const {
    if (!Host::TraceOn(Host::Trace::Path)) return;
    for (int i = 0; evaluator.steps && i < evaluator.totalSteps; ++i) {
        const zPathFinderSearchPathEvaluator::Step& step = evaluator.steps[i];
        Host::TracePrint(Host::Trace::Path, "path 0x%016llX via (%.4f,%.4f,%.4f) link 0x%016llX", PathTraceID(owner), step.destination.x,
                         step.destination.y, step.destination.z, static_cast<unsigned long long>(step.navLink ? step.navLink->id : 0));
    }
}

void zPathFinder::ProcessWallNetPath(zPathFinderSearchPathEvaluator& evaluator, const xVec3& from, const xVec3& to, const zSearchPath& path) {
    using Step = zPathFinderSearchPathEvaluator::Step;
    // Waypoints are collected here first so that the pass at the end can look one ahead. Those
    // beyond kMaxSteps are dropped.
    Step raw[zPathFinderSearchPathEvaluator::kMaxSteps];
    int count = 0;
    const auto add = [&](const xVec3& destination, zNavLink* link, eNavLinkActionCode action) {
        if (count < zPathFinderSearchPathEvaluator::kMaxSteps) raw[count++] = {destination, link, action};
    };
    // Stays null when the map does not belong to a single net; the loop is then skipped and only
    // the goal is added.
    const zWallNet* net = path.map && xBaseIsA(path.map->source, kWallNetTypeIndex) ? static_cast<const zWallNet*>(path.map->source) : nullptr;
    xVec3 p = from;
    for (int i = 0; net && i <= path.tail && i < zSearchPath::kMaxSteps; ++i) {
        const zSearchPath::Step& step = path.path[i];
        // A step's link leads out of that step's triangle, so a step without a link ends the walk.
        if (!step.link || !step.node) break;
        const int triangle = step.node->id;
        if (triangle < 0 || triangle >= net->NumTriangles()) break;
        if (zNavLink* navLink = PathNavLinkOf(step.link)) {
            if (!navLink->start || !navLink->end) break;
            const xVec3 s = navLink->start->pos, e = navLink->end->pos;
            // The link is crossed its own way when its start marker lies in the triangle being
            // left. The near end is then the start and the far end the end; otherwise they swap.
            const bool forward = net->FindTriangleIDXZ(s) == triangle;
            add(forward ? s : e, navLink, eNavLinkActionCode_None);
            add(forward ? e : s, navLink, PathFarEndAction(navLink, forward));
            p = forward ? e : s;
            continue;
        }
        const int target = step.link->target ? step.link->target->id : -1;
        xVec3 waypoint;
        // Looks for the side shared with the next triangle. If k reaches 3 there is none, and the
        // triangle's centre serves as the waypoint.
        int k = 0;
        while (k < 3 && net->Neighbour(triangle, k) != target) ++k;
        if (k < 3) {
            const zWallNetEdge& edge = net->Edge(net->Triangle(triangle)->edges[k].Get());
            const xVec3 a = net->Vertex(edge.srcVertex), b = net->Vertex(edge.dstVertex);
            const xVec3 d{b.x - a.x, b.y - a.y, b.z - a.z};
            const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
            const float along = (p.x - a.x) * d.x + (p.y - a.y) * d.y + (p.z - a.z) * d.z;
            // Projects the last point onto the shared edge and keeps the crossing a tenth of the
            // edge away from either corner. For an edge from (0,0,0) to (10,0,0) and p at
            // (12,0,5), along is 120 and lengthSq 100, so t drops from 1.2 to 0.9 and the waypoint
            // is (9,0,0). The length test avoids a division by zero.
            const float t = std::clamp(lengthSq < 1e-10f ? 0.0f : along / lengthSq, 0.1f, 0.9f);
            waypoint = {a.x + d.x * t, a.y + d.y * t, a.z + d.z * t};
        } else {
            net->FindTriangleCenter(net->Triangle(triangle), waypoint);
        }
        add(waypoint, nullptr, eNavLinkActionCode_None);
        // The next crossing is projected from this one, so the waypoints follow on from each
        // other.
        p = waypoint;
    }
    add(to, nullptr, eNavLinkActionCode_None);
    evaluator.ReleaseLinks();
    evaluator.Clear();
    // The anchor is the last waypoint kept. A point is dropped when the line from the anchor to
    // the point after it meets no wall. With raw points A, B and goal, A goes if from sees B; if
    // from does not see the goal, B stays and becomes the anchor. Link ends and the goal are kept,
    // since a link must be crossed at its markers.
    xVec3 anchor = from;
    for (int i = 0; i < count; ++i) {
        const bool last = i == count - 1;
        if (!last && !raw[i].navLink && net && !PathCrossesBoundary(net, anchor, raw[i + 1].destination)) continue;
        evaluator.Add(raw[i].destination, raw[i].navLink, raw[i].action);
        anchor = raw[i].destination;
    }
    evaluator.currentStep = 0;
}

void zPathFinder::ProcessWallNetGroupPath(zPathFinderSearchPathEvaluator& evaluator, const xVec3&, const xVec3& to, const zSearchPath& path) {
    evaluator.ReleaseLinks();
    evaluator.Clear();
    const zWallNetGroup* group =
        path.map && xBaseIsA(path.map->source, kWallNetGroupTypeIndex) ? static_cast<const zWallNetGroup*>(path.map->source) : nullptr;
    // Set after a link that made no waypoints, and used up by the next waypoint added.
    bool skipPending = false;
    for (int i = 0; group && i <= path.tail && i < zSearchPath::kMaxSteps; ++i) {
        const zSearchPath::Step& step = path.path[i];
        zNavLink* navLink = PathNavLinkOf(step.link);
        if (!navLink || !step.node || !navLink->start || !navLink->end) continue;
        const zWallNet* net = group->GetWallNet(step.node->id);
        const xVec3 s = navLink->start->pos, e = navLink->end->pos;
        // The step's net is the one being left, so finding the start marker inside it means the
        // link is crossed its own way.
        const bool forward = net && PathInsideNet(net, s);
        const bool acting = navLink->HasFlag(Zozu::NavLink::kJump) || navLink->HasFlag(Zozu::NavLink::kSwing);
        if (navLink->HasFlag(kPathNavLinkSkipBackward) && acting && !forward && !navLink->HasFlag(Zozu::NavLink::kReverseAction)) {
            // The next waypoint then lies beyond this link. Marked for traversal it would ask
            // TraverseTo for a leg between two nets, which is refused, so it gets no action and
            // goes to the user directly.
            skipPending = true;
            continue;
        }
        // The near end is marked as a leg to be planned inside the net; the far end carries the
        // link and its own action.
        evaluator.Add(forward ? s : e, nullptr, skipPending ? eNavLinkActionCode_None : eNavLinkActionCode_TraverseWallnet);
        skipPending = false;
        evaluator.Add(forward ? e : s, navLink, PathFarEndAction(navLink, forward));
    }
    evaluator.Add(to, nullptr, skipPending ? eNavLinkActionCode_None : eNavLinkActionCode_TraverseWallnet);
    evaluator.currentStep = 0;
}

ePathEvalResult zPathFinder::TraverseTo(const xVec3& position, const xVec3& destination) {
    zWallNet* here = UsableWallNetUnder(position);
    zWallNet* there = UsableWallNetUnder(destination);
    if (!here || !there) return ePathEvalResult_NoPath_OutsideOfWallNet;
    // A leg toward a point on another net could never be planned on this one.
    if (here != there) return ePathEvalResult_NoPath_NoConnection;
    // SearchDone builds the waypoints toward currentGoal, so it must now be the leg's end. The
    // final goal is not lost: it is the last step of the group evaluator.
    currentGoal = destination;
    FindWallNetPath(here, position, destination);
    // Also returned when a clear line was planned at once; its waypoint is served on the next
    // call.
    return ePathEvalResult_Searching;
}

ePathEvalResult zPathFinder::EvaluatePath(const xVec3& position, xVec3* destination, eNavLinkActionCode* action) {
    currentPos = position;
    if (searchLevel != ePathLevel_None) return Report(ePathEvalResult_Searching);
    // No search is running and none has left a usable path. Missing nets are told apart from a
    // failed, refused or cancelled search.
    if (evalLevel == ePathLevel_None)
        return Report(sourceWN && goalWN ? ePathEvalResult_NoPath_InvalidSetup : ePathEvalResult_NoPath_OutsideOfWallNet);
    if (highestEvalLevel == ePathLevel_WallNet) return Report(wallNetEvaluator.EvaluatePath(position, destination, action));
    // The current leg is followed until it ends; only then is the group evaluator asked what comes
    // next.
    if (evalLevel == ePathLevel_WallNet) {
        const ePathEvalResult result = wallNetEvaluator.EvaluatePath(position, destination, action);
        if (result != ePathEvalResult_PathEnd) return Report(result);
    }
    xVec3 groupDestination{0.0f, 0.0f, 0.0f};
    eNavLinkActionCode groupAction = eNavLinkActionCode_None;
    const ePathEvalResult result = wallNetGroupEvaluator.EvaluatePath(position, &groupDestination, &groupAction);
    // Only a traversal step is turned into a new leg. Other steps, such as a link's far end, are
    // handed to the user as they are, and failures or the path's end are passed on.
    if (result != ePathEvalResult_Ok || groupAction != eNavLinkActionCode_TraverseWallnet) {
        if (result == ePathEvalResult_Ok) {
            if (destination) *destination = groupDestination;
            if (action) *action = groupAction;
        }
        return Report(result);
    }
    return Report(TraverseTo(position, groupDestination));
}

ePathEvalResult zPathFinder::Report(ePathEvalResult result) {
    // EvaluatePath runs every frame, so only changes are traced.
    if (result != lastResult) {
        lastResult = result;
        Host::TracePrint(Host::Trace::Path, "path 0x%016llX %s", PathTraceID(owner), PathEvalResultName(result));
    }
    return result;
}

void zPathFinder::Cleanup() {
    // The search must be stopped before its strategy is destroyed below. Clearing the pointer
    // afterwards lets Cleanup be called repeatedly.
    CancelSearch();
    wallNetEvaluator.FreeSteps();
    wallNetGroupEvaluator.FreeSteps();
    if (strategy) {
        strategy->Cleanup();
        zBTFactory::Destroy(strategy);
        strategy = nullptr;
    }
    searchLevel = highestEvalLevel = evalLevel = ePathLevel_None;
}
