#pragma once
// A 3-D PID controller over a window of the last 16 errors: the move-to steering's arrival speed.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class zPIDController3 {
public:
    static constexpr int kHistory = 16;

    /// Sets the gains and forgets the history.
    void Reset(float p, float i, float d);
    /// The output for `current` chasing `target` over dt; stores the error.
    void Update(xVec3& out, const xVec3* target, const xVec3* current, float dt);

    xVec3 errorsArray[kHistory]{};
    float dtArray[kHistory]{};
    int32_t lastPos = -1; ///< the newest entry, -1 when empty
    float kP = 0.0f;
    float kI = 0.0f;
    float kD = 0.0f;
    xVec3 estimatedDestSpeed{0.0f, 0.0f, 0.0f}; ///< added to every output
};
