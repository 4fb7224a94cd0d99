#pragma once
// The ray filter of an NPC's line of sight: the NPC, its target and see-through objects never block.

#include "Platform/Physics/PhysicsQuery.h"

class xEnt;
class zNPCEntity;

class zNPCPerceptionLOSChecker : public PhysicsKit::RayHitCollector {
public:
    /// Any hit that is not ignored blocks the sight and ends the cast.
    void addRayHit(const PhysicsKit::RayHit& hit) override;

    zNPCEntity* ignoreStart = nullptr;
    xEnt* ignoreEnd = nullptr;
    bool hitIt = false;
};
