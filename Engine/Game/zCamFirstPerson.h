#pragma once
// A character's first-person camera: it looks out of the character's frame from the eye the
// character sets up, with a slight head bob, and the sticks pitch the view. While it runs the
// character is hidden in its viewport.

#include "Engine/Core/x/xCam.h"

class zPlayer;
class zPlayerInput;
class zTarget;

class zCamFirstPerson : public xCam {
public:
    explicit zCamFirstPerson(zPlayer* owner) : mPlayerOwner(owner) {}
    ~zCamFirstPerson() override = default;

    /// A fresh first-person camera: Cartesian, Euler, flagged first-person, priority 0x81, level.
    void create() override;
    /// Runs and hides its character in its viewport.
    void start() override;
    /// Stops and shows its character in every viewport again.
    void stop() override;
    void update(zScene* scene, float dt) override;

    /// The turn speed for the field of view: faster wide, slower narrow.
    float TurnSpeed() const;

    float fovMin = 0.13f; ///< radians
    float fovMax = 1.73f;
    float angleStepMin = 0.05f;
    float angleStepMax = 1.0f;
    float yRot = 0.0f;          ///< the vertical look angle
    float maxYAngleRad = 0.785f; ///< how far the view pitches either way
    float accumulatedTime = 0.0f; ///< the head bob's phase
    float yOffset = 0.0f;         ///< eye height above the frame position
    float atOffset = 0.0f;        ///< eye distance ahead of it
    zTarget* target = nullptr;    ///< the aim target the view drives
    zPlayerInput* pad = nullptr;  ///< the sticks that pitch the view
    xMat4x3* baseMat = nullptr;   ///< the character's frame matrix
    xVec3 basePos{0.0f, 0.0f, 0.0f}; ///< the character's position when it set the camera up
    zPlayer* mPlayerOwner = nullptr;
};
