#pragma once
// A character's first-person camera: the eye the character sets up, looking out of its frame.

#include "Engine/Core/x/xMat.h"

class zPlayerInput;
class zTarget;

// Waits for the first-person camera (the next step of Cameras): the camera that looks through these.
struct zCamFirstPerson {
    zTarget* target = nullptr;     ///< the aim target the view drives
    zPlayerInput* pad = nullptr;   ///< the sticks that pitch the view
    float yOffset = 0.0f;          ///< eye height above the frame position
    float atOffset = 0.0f;         ///< eye distance ahead of it
    xMat4x3* baseMat = nullptr;    ///< the character's frame matrix
    xVec3 basePos{0.0f, 0.0f, 0.0f}; ///< the character's position when it set the camera up
    float fov = 0.0f;              ///< radians
};
