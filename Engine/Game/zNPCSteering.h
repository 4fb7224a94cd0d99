#pragma once
// An NPC's steering component: turns a behaviour's steering control into motion. Keeps the NPC's
// wall net and what the world pushes onto the body (velocities, impulses and forces from hazards,
// trigger forces and explosions) for the next steering step. Single bodies: zNPCSingleSteering;
// swarms: zNPCSwarmSteering.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCComponent.h"

#include <cstdint>

class zNPCSteeringCollisionHandler;
class zNPCSteeringControl;
class zWallNet;
class zWallNetPositionXZ;

/// The wall net of an NPC's steering; null for anything else and for an NPC without steering or net.
const zWallNet* zNPCSteeringWallNetOf(const xBase* npc);

/// "Switch WallNet": the parameters' first 64 bits name the wall net to switch to.
constexpr unsigned int kNPCEventSwitchWallNet = 0x6A4E593B;

class zNPCSteering : public zNPCComponent {
public:
    /// Adds `v` to the external velocity.
    void ApplyExternalVelocity(const xVec3* v);
    /// Adds impulse / 1000 to the external velocity: NPCs count as 1000 units of mass.
    void ApplyExternalImpulse(const xVec3* impulse);
    /// Adds force / 1000 to the external acceleration.
    void ApplyExternalForce(const xVec3* force);

    /// "Switch WallNet" switches to a live wall net it names; always 0, the event stays offered.
    int SystemEvent(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) override;

    virtual void SetControl(zNPCSteeringControl*) {}
    virtual void RemoveControl(zNPCSteeringControl*) {}
    virtual void SetControls(zNPCSteeringControl**, int) {}
    virtual void RemoveControls(zNPCSteeringControl**, int) {}
    virtual void ApplySteering(float dt) = 0;
    /// Brings the turn spring to rest on the body's current heading.
    virtual void SnapTurnSpring() = 0;
    virtual void SwitchWallNet(zWallNet* net) { wallNet = net; }
    virtual const zWallNetPositionXZ* GetWallNetPosition() const = 0;
    virtual float GetCurTurnRate() const = 0;
    virtual const xVec3* GetSupportVel() const = 0;

    zNPCSteeringCollisionHandler* steeringCollisionListener = nullptr;
    xVec3 externalAccAccum{0.0f, 0.0f, 0.0f};
    xVec3 externalVelocityAccum{0.0f, 0.0f, 0.0f};
    xVec3 externalMomentumlessVelAccum{0.0f, 0.0f, 0.0f};
    zWallNet* wallNet = nullptr;
    float speedLimitDownY = 19.0f;
    float speedLimitUpY = 8.0f;
    float turnSpringK = 10.0f; ///< 100 or more turns at once
    float headingCalcInteropRatio = 0.5f;
    float gravity = 19.6f;
    int32_t steeringNeedsUpdate = 0;

protected:
    /// The live wall net of the NPC's record, null when it names none or no wall net; `named` tells
    /// whether it named one.
    zWallNet* AssetWallNet(bool& named) const;
};
