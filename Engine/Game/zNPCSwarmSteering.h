#pragma once
// The steering of a swarm NPC: each child body (at most 64) steers by its own control, wanted
// velocity, heading, turn spring and wall-net position.

#include "Engine/Core/x/xSpringy.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zWallNetPositionXZ.h"

class zNPCEntity;

class zNPCSwarmSteering : public zNPCSteering {
public:
    static constexpr int kMaxChildren = 64;

    zNPCSwarmSteering();

    /// Takes the record's wall net for every child and each child's heading; no collision handler.
    void AllAttached() override;
    void PostUpdate(float dt) override;
    /// One control per child; the same control is exited and entered again.
    void SetControls(zNPCSteeringControl** controls, int n) override;
    void RemoveControls(zNPCSteeringControl** controls, int n) override;
    void ApplySteering(float dt) override;
    void SnapTurnSpring() override;
    void SwitchWallNet(zWallNet* net) override;
    const zWallNetPositionXZ* GetWallNetPosition() const override { return &wallNetPositions[0]; }
    float GetCurTurnRate() const override { return curTurnRates[0]; }
    const xVec3* GetSupportVel() const override { return &supportVels[0]; }

    xVec3 supportVels[kMaxChildren]{};
    xVec3 wantedVels[kMaxChildren]{};
    xVec3 wantedHeadings[kMaxChildren]{};
    xSpringyAngle turnSprings[kMaxChildren];
    zWallNetPositionXZ wallNetPositions[kMaxChildren];
    float curTurnRates[kMaxChildren]{};
    zNPCSteeringControl* curControls[kMaxChildren]{};

private:
    /// The owner's children, never more than the arrays hold.
    int ChildCount() const;
    /// Child i's body with its frame; null when missing.
    zNPCEntity* ChildBody(int i) const;
};
