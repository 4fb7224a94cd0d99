#pragma once
// The camera a biplane player's viewport shows while the plane glides. It is handed to the viewport
// when the player takes the viewport over, starting from the player's place; until the biplane's own
// flight moves it, it holds that view.
//
// Waits for the biplane's flight model (the next step of Playable characters): the flight step, the
// plane's matrix and the chase view; until then it keeps the goals, requests and plane matrix the
// player reads and writes, so that the player's side is real and can be checked.

#include "Engine/Core/x/xCam.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xEnt;
namespace Zozu {
struct zBiplaneCurveAsset;
}

class zCamBiplaneGlide : public xCam {
public:
    /// The view starts at `matrix` (the player's frame), which is also the plane's.
    void SetStartingTransform(const xMat4x3& matrix);
    void update(zScene* scene, float dt) override;
    /// The glide follows no targets: the outputs are left as they are.
    void GetTargets(xVec3*, xVec3*) const override {}
    /// Goals, speed, requests and flags back to rest.
    void reset();
    /// The three steps the plane's actions run each frame, in this order: integrate the flight,
    /// derive the plane's matrix, place the camera. Until the flight model lands they change nothing.
    virtual void UpdateFlightTransfrom(float dt);
    virtual void UpdatePlayerMat(float dt);
    virtual void UpdateCamTransform(float dt);

    void GetPlayerMatrix(xMat4x3* out) const { *out = playerMat; }
    float GetGoalRoll() const { return goalRoll; }
    float GetGoalPitch() const { return goalPitch; }

    xEnt* player = nullptr; ///< the plane that flies with this camera
    float goalPitch = 0.0f; ///< quarter turns, positive nose down
    float goalRoll = 0.0f;  ///< units of 75 degrees
    float speed = 0.0f;
    int currentSWType = 0; ///< the weapon that caused the current chase
    xMat4x3 playerMat{};   ///< the plane's matrix
    xVec2 swFinalDirection{0.0f, 0.0f}, swGoalPos{0.0f, 0.0f};
    bool braking = false, boosting = false;
    bool perfSpecialMove = false, camFinishingSM = false, chasingSpecWeap = false, swStage2 = false;

    // What the plane's actions and events hand the flight: the stick's turn goal and the curves of
    // special moves and death spirals, flown from the plane's attitude and the camera's place.
    /// The plane's heading in the horizontal plane, radians from +x toward +z.
    float GetPlayerYaw() const;
    /// Prepares the camera's goal for the curve stage being flown.
    void CalculateGoalCamOrient();
    float goalYaw = 0.0f; ///< a turn rate in units of 60 degrees per second
    float yawPos = 0.0f;  ///< radians of heading travelled within a special move
    float smSpeed = 0.0f;
    float lastCamYPos = 0.0f, startPlayerTheta = 0.0f, lastCamTheta = 0.0f;
    int32_t currentMoveStage = -1;
    xQuat pitchedOrientation{{0.0f, 0.0f, 0.0f}, 1.0f}, smCamStartOrientation{{0.0f, 0.0f, 0.0f}, 1.0f};
    xVec3 smCamCurrentPos{0.0f, 0.0f, 0.0f};
    const Zozu::zBiplaneCurveAsset* currentMove = nullptr; ///< the special move or death spiral being flown

private:
    xMat4x3 start_{};
};
