#pragma once
// A move point: a placed node of the directed graph that platforms and NPCs travel along. Children
// come from the record, parents are derived when the scene sets the network up, and runs of spline
// control points turn a leg into a cubic Bezier curve. Offers the weighted random choice of the
// next point, the nearest and farthest reachable points, a random reachable point and a
// shortest-path search.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/LogicRecords.h"

#include <cstdint>

struct xSpline3;
struct zScene;

class xMovePoint : public World::xOGEntity {
public:
    void SetupChildren();
    /// Called on a child: records `parent` among its parents.
    void AddParent(xMovePoint* parent);
    /// Gives a spline control point its Bezier index (1 and 2 inside a leg, 0 otherwise).
    void SplinePreSetup();
    /// Builds the Bezier leg that starts at a first control point.
    void SplineSetup();

    /// The next point drawn by weight among the children that are on, not this point and not
    /// `previousOption`; the distance to it, and its unit direction in `dir` when given (see the
    /// source for the degenerate lengths).
    float GetRandomChildren(xMovePoint** out, const xMovePoint* previousOption, xVec3* dir);
    /// The reachable point nearest to `pos` in x and z; null when this point is off.
    xMovePoint* NetworkGetClosestXZ(const xVec3* pos);
    /// The reachable point farthest from `pos` in x and z; null when this point is off.
    xMovePoint* NetworkGetFarthestXZ(const xVec3* pos);
    /// A uniformly drawn reachable point, this one excluded when asked; null when this point is off.
    xMovePoint* NetworkGetRandom(bool excludeSelf);
    /// The first two points after this one on the shortest path to `goal`; null where there are none.
    void NetworkGetNextOnPath_Test(xMovePoint* goal, xMovePoint** next, xMovePoint** next2);
    /// This point moved sideways, across the path through it, by `shiftPercent` of its record's path
    /// variance; a given point stands in for the position beside it, and every argument may be null.
    xVec3 GetPosShifted(const xVec3* prevPos, const xMovePoint* prevMP, const xVec3* nextPos, const xMovePoint* nextMP,
                        float shiftPercent) const;

    const Zozu::xMovePointAsset* asset = nullptr;
    xVec3 pos = {0, 0, 0}; ///< the record's position, in host order
    uint32_t numChildren = 0;
    xMovePoint** children = nullptr;
    xMovePoint** parents = nullptr;
    uint32_t numParents = 0;
    uint32_t oldParents = 0; ///< capacity of `parents`
    uint32_t nodeWeightSum = 0;
    xSpline3* spl = nullptr; ///< the Bezier leg starting here
    uint8_t on = 0;
    uint8_t bezIndex = 0;
    uint8_t visited = 0;
    uint8_t pad = 0;
    /// Whether this point is a spline control point; the record's flag, cleared where the network
    /// cannot carry a curve (kept here: the record is never written).
    bool splineControl = false;
    // Scratch state of the network searches, clear between searches.
    float priority = 0.0f;
    xMovePoint* listNext = nullptr;
    xMovePoint* traversalParent = nullptr;
    float shortestPathDistance = 0.0f;
};

/// The sideways shift, from -100 to +100 percent, of lane `laneNumber` among `laneMax` lanes spread
/// evenly across a path; 0 with fewer than two lanes.
float xMovePointLaneShiftPercent(uint32_t laneMax, uint32_t laneNumber);

/// Ends a priority list instead of null (a null `listNext` means the point is in no list).
xMovePoint* xMovePointListEnd();

/// A list through `listNext` ordered by ascending priority.
struct xMovePointPriorityList {
    xMovePoint* head = xMovePointListEnd();
    void Insert(xMovePoint* point, float priority);
};

void xMovePointEventCB(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);
/// Connects the scene's move points: children, parents, spline control indices, Bezier legs.
void xSceneMovePointSetup(zScene* scene);
