#pragma once
// What ends the dog's charge: a head-on contact of its proxy with level geometry.

#include "Engine/Game/zNPCCollisionListener.h"

class zNPCDogBTAttackRunAction;

class zNPCDogAttackRunCollisionListener : public zNPCCollisionListener {
public:
    /// Marks the action collided at the first point that is a wall of the level ahead of the run,
    /// facing it within 60 degrees; floors, ceilings and other objects do not count.
    void processConstraintsCallback(PhysicsKit::PhysicsCharacterProxy* proxy, const PhysicsKit::CdPoint* points, int pointCount,
                                    Physics::CharacterProxySolver& solver) override;

    zNPCDogBTAttackRunAction* action = nullptr;
};
