#pragma once
// The ray collector of an electric arc: trigger phantoms and hits right at the arc's first point
// never count; of the others the nearest decides.

#include "Platform/Physics/PhysicsQuery.h"

class xBase;

class ElectricArcLOSChecker : public PhysicsKit::RayHitCollector {
public:
    /// Keeps the hit when it counts and lies nearer than the one kept so far.
    void addRayHit(const PhysicsKit::RayHit& hit) override;

    float minHitFraction = 0.0001f;
    xBase* hitObj = nullptr; ///< the game object of the kept hit (may be null)
    bool hitIt = false;
    float hitFraction = 1.0f;
};
