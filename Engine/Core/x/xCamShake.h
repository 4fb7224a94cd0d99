#pragma once
// A camera shake: a side-to-side (or up-and-down) swing that changes side every cycle, with a roll,
// fading linearly over its duration and, around an epicenter, with the distance from it. While
// active, its matrix is shown in place of the camera group's.

#include "Engine/Core/x/xMat.h"

struct xCamShake {
    /// Starts a shake of `duration` seconds (the largest float: endless) whose swing changes side
    /// every `cycleMax` seconds. With a radius above 0 and an epicenter, it fades to nothing at
    /// `radius` from the epicenter, measured from `player` (or the view). A duration or cycle that
    /// is not above 0 starts nothing, as such a shake could neither fade nor swing.
    void Start(float duration, float magnitude, float cycleMax, float rotate_magnitude, float radius, const xVec3* epicenter,
               const xVec3* player, bool vertical);
    /// Advances the shake and leaves `base` shaken in `mat`; ends it once its duration has passed.
    void Update(float dt, xMat4x3& base);

    bool isActive = false;
    float elapsedTime = 0.0f;
    float maxTime = 0.0f;
    float magnitude = 0.0f;
    xVec3 dir{};
    float cycleTime = 0.0f;
    float cycleMax = 0.0f;
    float dampen = 0.0f;
    float dampenRate = 0.0f;
    float rotate_magnitude = 0.0f;
    const xVec3* epicenterP = nullptr;
    xVec3 epicenter{};
    const xVec3* player = nullptr;
    float radius = 0.0f;
    xMat4x3 mat{}; ///< the shaken view
};
