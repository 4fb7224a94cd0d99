#pragma once
// What the world does to an NPC's steering: velocities, impulses and forces from outside (hazards,
// trigger forces, explosions), accumulated for the steering's next step.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCComponent.h"

class zNPCSteering : public zNPCComponent {
public:
    /// Adds `v` to the external velocity.
    void ApplyExternalVelocity(const xVec3* v);
    /// Adds impulse / 1000 to the external velocity: NPCs count as 1000 units of mass.
    void ApplyExternalImpulse(const xVec3* impulse);
    /// Adds force / 1000 to the external acceleration.
    void ApplyExternalForce(const xVec3* force);

    xVec3 externalAccAccum{0.0f, 0.0f, 0.0f};
    xVec3 externalVelocityAccum{0.0f, 0.0f, 0.0f};
};
