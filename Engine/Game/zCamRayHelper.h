#pragma once
// The driven cameras' rays against camera collision: the record a cast fills, the shared helper
// that casts, and the collector that keeps the nearest (and farthest) hit past a minimum distance.

#include "Engine/Core/x/xVec3.h"
#include "Platform/Physics/PhysicsQuery.h"

class zCamRayHelper {
public:
    struct rayInfo {
        bool hit;
        float hitDist; ///< from the ray's start to its nearest hit
        float nearestDist;
        float offset;
        xVec3 endpoint;
    };

    /// info.endpoint = end, then the camera ray from start to it.
    void castRay(const xVec3& start, const xVec3& end, rayInfo& info) const;
    /// The camera ray from start to the end already in info.endpoint.
    void castRay(const xVec3& start, rayInfo& info) const;
};

/// The one helper every camera shares.
extern const zCamRayHelper rayHelper;

namespace zCamHelperNS {
/// The hit point of a cast made from start: start + normalise(endpoint - start) * hitDist.
xVec3 calcRayIntersection(const xVec3& start, const zCamRayHelper::rayInfo& info);
} // namespace zCamHelperNS

namespace zCamDriverNS {
/// Hit fractions along the ray: the nearest and the farthest past `minDistance`. Unless `allHits`,
/// the query is told to stop looking beyond the nearest one.
class zNearFarHitCollector : public PhysicsKit::RayHitCollector {
public:
    void addRayHit(const PhysicsKit::RayHit& hit) override;

    bool hitIt = false;
    float nearDist = 1.0f;
    float farDist = 0.0f;
    float minDistance = 0.0f;
    int filter = 0;
    bool allHits = false;
};
} // namespace zCamDriverNS
