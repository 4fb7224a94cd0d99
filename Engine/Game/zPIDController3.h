#pragma once
// The vector PID controller, component by component with the same time weights: NPC steering's
// arrival acceleration. Its feed-forward term has no setter; it stays zero unless its owner writes it.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zPIDController.h"

/// The vector's arithmetic for the controller step.
inline xVec3 zPIDSum(const xVec3& a, const xVec3& b) { return xVec3Sum(a, b); }
inline xVec3 zPIDDifference(const xVec3& a, const xVec3& b) { return xVec3Difference(a, b); }
inline xVec3 zPIDScaled(const xVec3& v, float s) { return xVec3Scaled(v, s); }

class zPIDController3 : public zPIDControllerState<xVec3> {
public:
    static constexpr int kHistory = kPIDHistory;

    /// Sets the gains and forgets the history.
    void Reset(float p, float i, float d) { ResetState(p, i, d); }
    /// The output for `current` chasing `target` over dt; stores the error.
    void Update(xVec3& out, const xVec3* target, const xVec3* current, float dt) { out = Step(*target, *current, dt); }
};
