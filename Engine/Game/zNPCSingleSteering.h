#pragma once
// The steering of an NPC with one body: integrates the control's wish into a wanted velocity and
// heading, then turns and moves the body in the NPC's post-update.

#include "Engine/Core/x/xSpringy.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zWallNetPositionXZ.h"

class zNPCEntity;

class zNPCSingleSteering : public zNPCSteering {
public:
    zNPCSingleSteering() { turnSpring.mResponse = 10.0f; }
    /// Frees the collision handler, which detaching only unregisters.
    ~zNPCSingleSteering() override;

    /// Takes the record's wall net and the body's heading.
    void AllAttached() override;
    /// Unregisters the collision handler from the body and its proxy.
    void Detached(zNPCStatus* status) override;
    /// Applies the last steering step: turn, move, support velocity.
    void PostUpdate(float dt) override;
    /// Exits the current control and enters `control` (not null); the same control changes nothing.
    void SetControl(zNPCSteeringControl* control) override;
    void RemoveControl(zNPCSteeringControl* control) override;
    void ApplySteering(float dt) override;
    void SnapTurnSpring() override;
    void SwitchWallNet(zWallNet* net) override;
    const zWallNetPositionXZ* GetWallNetPosition() const override { return &wallNetPosition; }
    float GetCurTurnRate() const override { return curTurnRate; }
    const xVec3* GetSupportVel() const override { return &supportVel; }

    /// Turns the body towards `heading` (y ignored), by spring or at once.
    void ApplyHeadingToNPC(const xVec3& heading, zNPCEntity* body, float dt, bool useSpring);

    xVec3 supportVel{0.0f, 0.0f, 0.0f};
    xVec3 wantedVel{0.0f, 0.0f, 0.0f};
    xVec3 wantedHeading{0.0f, 0.0f, 0.0f};
    xSpringyAngle turnSpring;
    zWallNetPositionXZ wallNetPosition;
    float curTurnRate = 0.0f;
    zNPCSteeringControl* curControl = nullptr;

private:
    zNPCEntity* Body() const;
};
