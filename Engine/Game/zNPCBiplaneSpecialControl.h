#pragma once
// The enemy plane's escape from a special weapon: a climb or dive past vertical while turning towards
// the weapon, then a finishing move that rolls out to `finalDirection`, over once the nose is level
// after more than 4 seconds.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCSteeringControl.h"

/// The half-loop manoeuvre.
class zNPCBiplaneSpecialControl : public zNPCSteeringControl {
public:
    /// Starts the manoeuvre; the caller has set `finalDirection`, `weaponPos` and `chaseUp`.
    void Enter(const zNPCSteeringControl* previous) override;
    void CalculateAcc(xVec3* in, float dt) override;

    xVec2 finalDirection{0.0f, 0.0f};
    xVec2 weaponPos{0.0f, 0.0f};
    float yawDir = 0.0f;
    float maxPitchRatio = 1.0f;
    float maxRollRatio = 1.0f;
    float chaseTime = 0.0f;
    bool finishingMove = false;
    bool chaseUp = false;
    bool rollOut = false;
    bool finished = false;
};
