#pragma once
// The nearest point of a follow-player avoidance query that belongs to neither the NPC's own body
// nor the followed player.

#include "Platform/Physics/PhysicsQuery.h"

class xBase;

class zNPCSteeringFollowPlayerClosestHitCollector : public PhysicsKit::CdPointCollector {
public:
    zNPCSteeringFollowPlayerClosestHitCollector(const xBase* ignoreStartObject, const xBase* ignoreBaseObject)
        : ignoreStart(ignoreStartObject), ignoreBase(ignoreBaseObject) {}
    /// Keeps a point of a game object other than the two ignored, closer than the last kept.
    void addCdPoint(const PhysicsKit::CdPoint& point) override;

    const xBase* ignoreStart;
    const xBase* ignoreBase;
    PhysicsKit::CdPoint hit{};
    bool hasHit = false;
};
