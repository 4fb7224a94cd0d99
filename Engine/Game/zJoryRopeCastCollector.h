#pragma once
// The ray that measures the boy's rope down from the ledge: the nearest hit on a game object that is
// neither an NPC nor a player.

#include "Platform/Physics/PhysicsQuery.h"

class zJoryRopeCastCollector : public PhysicsKit::RayHitCollector {
public:
    void addRayHit(const PhysicsKit::RayHit& hit) override;

    bool hasHit = false;
    float fraction = 1.0f; ///< of the best hit so far
};
