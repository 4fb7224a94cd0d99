#pragma once
// The enemy plane's steering control that flies towards a destination; it never arrives by itself.

#include "Engine/Game/zNPCSteeringControl.h"

/// Yaw and pitch input towards `curDest`.
class zNPCBiplaneMoveToControl : public zNPCSteeringControl {
public:
    void Enter(const zNPCSteeringControl* previous) override;
    /// x yaw, y pitch, z roll (always 0: the plane banks into its turns).
    void CalculateAcc(xVec3* in, float dt) override;

    xVec3 curDest{0.0f, 0.0f, 0.0f};
    bool destValid = false;
};
