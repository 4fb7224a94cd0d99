#pragma once
// The ray from a camera to a lens flare's sample point: only an entity that is shown blocks the
// view; bodies without an owner object and hidden or non-entity objects let it through.

#include "Platform/Physics/PhysicsQuery.h"

class zLensFlareRayChecker : public PhysicsKit::RayHitCollector {
public:
    /// Notes whether the hit's owner blocks the view.
    void addRayHit(const PhysicsKit::RayHit& hit) override;

    bool blocked = false;
};
