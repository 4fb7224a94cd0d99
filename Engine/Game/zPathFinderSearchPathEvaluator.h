#pragma once
// The waypoints of one level of a planned path, handed out one at a time as the user reaches them;
// it claims each waypoint's nav link before the user goes near it.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xBase;
class zNavLink;

/// How a waypoint is reached.
enum eNavLinkActionCode : int32_t {
    eNavLinkActionCode_None = 0,
    eNavLinkActionCode_TraverseWallnet = 1,
    eNavLinkActionCode_Jump = 2,
    eNavLinkActionCode_Swing = 3,
};

/// What following a path gives the user this frame.
enum ePathEvalResult : int32_t {
    ePathEvalResult_Ok = 0,
    ePathEvalResult_Searching = 1,
    ePathEvalResult_NoPath_OutsideOfWallNet = 2,
    ePathEvalResult_NoPath_NoConnection = 3,
    ePathEvalResult_NoPath_InvalidSetup = 4,
    ePathEvalResult_Pause = 5,
    ePathEvalResult_PathEnd = 6,
};

/// The result's name as traces spell it.
const char* PathEvalResultName(ePathEvalResult result);

class zPathFinderSearchPathEvaluator {
public:
    /// A search path holds 32 steps, each gives at most two waypoints, plus the goal.
    static constexpr int kMaxSteps = 65;
    /// A waypoint is reached within 0.2 units horizontally.
    static constexpr float kReachedDistanceSqr = 0.04f;

    struct Step {
        xVec3 destination;
        zNavLink* navLink;
        eNavLinkActionCode action;
    };

    /// Takes the step array from the behaviour-tree heap; false when it has no room.
    bool AllocateSteps();
    /// Releases the owner's links on the steps, then returns the array.
    void FreeSteps();
    /// No path; the steps are kept for the next one.
    void Clear() {
        currentStep = -1;
        totalSteps = 0;
    }
    /// Appends a waypoint; false (nothing added) when the array is full.
    bool Add(const xVec3& destination, zNavLink* link, eNavLinkActionCode action);
    ePathEvalResult EvaluatePath(const xVec3& position, xVec3* destination, eNavLinkActionCode* action);
    /// Lets go of every link of the steps that the owner holds.
    void ReleaseLinks();

    float testRadius = 0.4f;
    int32_t currentStep = -1; ///< -1 = no path
    int32_t totalSteps = 0;
    Step* steps = nullptr;
    xBase* owner = nullptr;
};
