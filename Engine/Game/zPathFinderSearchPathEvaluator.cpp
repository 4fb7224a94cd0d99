/*
 * Follows one planned path for one owner, stepping through an array taken from the behaviour-tree
 * heap. Adding waypoints leaves currentStep at -1, so evaluation reports no connection until the
 * planner sets it to 0. Links are unlocked through totalSteps, so ReleaseLinks has to run before
 * Clear forgets that count.
 */
#include "Engine/Game/zPathFinderSearchPathEvaluator.h"

#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zNavLink.h"

const char* PathEvalResultName(ePathEvalResult result) {
    switch (result) {
    case ePathEvalResult_Ok: return "Ok";
    case ePathEvalResult_Searching: return "Searching";
    case ePathEvalResult_NoPath_OutsideOfWallNet: return "NoPath_OutsideOfWallNet";
    case ePathEvalResult_NoPath_NoConnection: return "NoPath_NoConnection";
    case ePathEvalResult_NoPath_InvalidSetup: return "NoPath_InvalidSetup";
    case ePathEvalResult_Pause: return "Pause";
    case ePathEvalResult_PathEnd: return "PathEnd";
    }
    return "?";
}

bool zPathFinderSearchPathEvaluator::AllocateSteps() {
    if (!steps) steps = static_cast<Step*>(zBTFactory::Allocate(kMaxSteps * sizeof(Step)));
    Clear();
    return steps != nullptr;
}

void zPathFinderSearchPathEvaluator::FreeSteps() {
    // Links go first: unlocking reads the array that the next line frees.
    ReleaseLinks();
    zBTFactory::Destroy(steps);
    steps = nullptr;
    Clear();
}

bool zPathFinderSearchPathEvaluator::Add(const xVec3& destination, zNavLink* link, eNavLinkActionCode action) {
    if (!steps || totalSteps >= kMaxSteps) return false;
    steps[totalSteps++] = {destination, link, action};
    return true;
}

void zPathFinderSearchPathEvaluator::ReleaseLinks() {
    if (!steps) return;
    for (int i = 0; i < totalSteps; ++i)
        if (steps[i].navLink) steps[i].navLink->Unlock(owner);
}

ePathEvalResult zPathFinderSearchPathEvaluator::EvaluatePath(const xVec3& position, xVec3* destination, eNavLinkActionCode* action) {
    if (currentStep < 0 || !steps) return ePathEvalResult_NoPath_NoConnection;
    if (currentStep >= totalSteps) return ePathEvalResult_PathEnd;
    // The next link is claimed while the user still heads for the current waypoint; if it is
    // taken, the user pauses here instead of moving up to it.
    if (currentStep + 1 < totalSteps && steps[currentStep + 1].navLink && !steps[currentStep + 1].navLink->TryLock(owner, true))
        return ePathEvalResult_Pause;
    Step* step = &steps[currentStep];
    if (step->navLink && !step->navLink->TryLock(owner, false)) return ePathEvalResult_Pause;
    const float dx = step->destination.x - position.x, dz = step->destination.z - position.z;
    // Height is ignored. An offset of 0.1 in x and 0.1 in z gives 0.02, within 0.04, so the
    // waypoint counts as reached.
    if (dx * dx + dz * dz <= kReachedDistanceSqr) {
        // A reached link is freed for others before the step advances, and one call passes at most
        // one waypoint.
        if (step->navLink) step->navLink->Unlock(owner);
        if (++currentStep >= totalSteps) return ePathEvalResult_PathEnd;
        step = &steps[currentStep];
    }
    if (destination) *destination = step->destination;
    if (action) *action = step->action;
    return ePathEvalResult_Ok;
}
