#pragma once
// The biplane's flight model and chase camera in one: the plane's actions write goals (turn rate,
// pitch, roll, boost and brake) and run the three flight steps each frame; the player starts special
// moves, weapon chases, autopilot turns and bounces by setting members. The viewport shows it like
// any other camera. Enemy planes read its motion constants.
//
// Angle units: `pitch` in quarter turns (positive nose down), `roll` in units of 75 degrees, `yaw` a
// turn rate in units of 60 degrees a second, `yawPos` and the camera angles in radians.

#include "Engine/Core/x/xCam.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xVec3.h"

class xEnt;
class zUIImage;
namespace Zozu {
struct UI_Motion;
struct zBiplaneCurveAsset;
} // namespace Zozu

class zBiplanePlayer;

namespace zCamBiplaneGlideNS {
/// Turn-rate, pitch and roll controllers: acceleration and rate limit of each.
constexpr float kYawAccel = 30.0f, kYawMax = 3.0f;
constexpr float kPitchAccel = 3.0f, kPitchMax = 1.0f;
constexpr float kRollAccel = 14.0f, kRollMax = 3.6f;
/// Radians of one roll unit (75 degrees).
constexpr float kRollUnit = 1.3089969f;
/// The chase camera's offset from the plane in its pitched frame.
constexpr float kChaseHeight = 4.5f, kChaseBehind = -17.5f;
/// The biplane player that flies with the camera, or null when `player` is none or no biplane.
zBiplanePlayer* Plane(xEnt* player);
/// The special-move camera's angle around the plane for a camera offset (x, z): 0 straight behind,
/// pi in front; `lastTheta` when the offset is on the plane.
float GoalCamTheta(float x, float z, float lastTheta);
} // namespace zCamBiplaneGlideNS

/// A plane's speeds, by model: start and cruise, boost, brake.
struct zBiplaneSpeeds {
    float cruise, boost, brake;
};
/// The speeds of a model (`eBiplaneModelType`); a value out of range takes the speeds of any other plane.
zBiplaneSpeeds zBiplaneSpeedsOf(int modelType);

class zCamBiplaneGlide : public xCam {
public:
    /// The camera base's, then the reticle, its motion, the owner tag and the biplane flag.
    void create() override;
    void start() override;
    void stop() override;
    /// Shows and hides the reticle; the flight is stepped by the plane's actions, not here.
    void update(zScene* scene, float dt) override;
    /// The glide follows no targets: the outputs are left as they are.
    void GetTargets(xVec3*, xVec3*) const override {}
    /// Every angle, rate, goal, speed, offset, timer and flag back to rest; a fov of 105 degrees.
    virtual void reset();
    /// The three steps the plane's actions run each frame, in this order: integrate the flight,
    /// derive the plane's matrix, place the camera.
    virtual void UpdateFlightTransfrom(float dt);
    virtual void UpdatePlayerMat(float dt);
    virtual void UpdateCamTransform(float dt);

    /// The plane starts 4.5 above and 17.5 behind `matrix`'s position, at its model's start speed.
    void SetStartingTransform(const xMat4x3& matrix);
    /// Starts flying `move` stage by stage from the plane's present flight and camera.
    void StartCurve(const Zozu::zBiplaneCurveAsset* move);
    /// Prepares the camera goal of the current special-move stage.
    void CalculateGoalCamOrient();
    void GetPlayerMatrix(xMat4x3* out) const { *out = playerMat; }
    float GetGoalRoll() const { return goalRoll; }
    float GetGoalPitch() const { return goalPitch; }
    /// The heading of the plane's forward axis from +x toward +z, radians.
    float GetPlayerYaw() const;

    static bool StoppingRange(float a, float b);
    /// The sign of t.x * v.x + t.y * v.z (0 inside +-0.00001).
    static float GetYawDir(xVec3 v, xVec2 t);
    /// The sign of t.x * v.z - t.y * v.x (0 only when exactly 0).
    static float GetYawDirAt(xVec3 v, xVec2 t);
    /// Yaw acceleration, rate limit and scale (degrees a second a unit); pitch acceleration, rate
    /// limit and unit (degrees); roll acceleration, rate limit and unit; start and brake speeds.
    static void GetMotionConstants(float* yawAccel, float* yawMax, float* yawScale, float* pitchAccel, float* pitchMax, float* pitchUnit,
                                   float* rollAccel, float* rollMax, float* rollUnit, float* startSpeed, float* brakeSpeed);
    static float GetMaxPitch() { return 90.0f; }
    static float GetMaxRoll() { return 75.0f; }

    xEnt* player = nullptr; ///< the biplane player that flies with this camera; null: no flight
    float yaw = 0.0f, yawPos = 0.0f, pitch = 0.0f, roll = 0.0f;
    float yawVel = 0.0f, pitchVel = 0.0f, rollVel = 0.0f;
    float accel = 0.0f; ///< rate of change of `smSpeed`
    float goalYaw = 0.0f, goalYawPos = 0.0f, goalPitch = 0.0f, goalRoll = 0.0f;
    float speed = 0.0f;
    float smSpeed = 0.0f, goalSpeed = 0.0f;
    float brakeFov = 0.0f, brakeFovVel = 0.0f; ///< degrees; never changed from 0
    float boostOffset = 0.0f;                  ///< camera pull-back while boosting (closes in while braking)
    float boostFov = 0.0f, boostFovVel = 0.0f; ///< degrees
    float gravityFov = 0.0f;                   ///< degrees, from the nose's slope
    float goalCamTheta = 0.0f, lastCamTheta = 0.0f, currentCamTheta = 0.0f;
    float goalCamDistRatio = 0.0f, lastCamDist = 0.0f, goalCamDist = 0.0f;
    float lastCamYPos = 0.0f;      ///< special-move camera height above the plane at the stage's start
    float startPlayerTheta = 0.0f; ///< the plane's heading when the special move began
    float swYawDir = 0.0f;         ///< turn sense (-1, 0, +1) in a weapon chase
    float autoLevelTime = 0.0f;    ///< seconds spent levelling the pitch (capped at 5)
    float swChaseTime = 0.0f;      ///< seconds in stage 2 of a weapon chase
    int currentMoveStage = -1;     ///< the curve point being flown; -1 when none
    unsigned int currentCamMoveFrame = 0; ///< frames into the special-move camera blend (0..45)
    int currentSWType = 0;                ///< the weapon (`SpecialWeaponType`) that caused the current chase
    xMat4x3 playerMat{}, prevPlayerMat{};
    xQuat flightOrientation{{0.0f, 0.0f, 0.0f}, 1.0f};    ///< heading, pitch and roll
    xQuat pitchedOrientation{{0.0f, 0.0f, 0.0f}, 1.0f};   ///< heading and pitch: the camera's
    xQuat flightCamOrientation{{0.0f, 0.0f, 0.0f}, 1.0f}; ///< heading only
    xVec3 flightPos{0.0f, 0.0f, 0.0f};
    xQuat prevFlightOrientation{{0.0f, 0.0f, 0.0f}, 1.0f}, prevPitchedOrientation{{0.0f, 0.0f, 0.0f}, 1.0f},
        prevFlightCamOrientation{{0.0f, 0.0f, 0.0f}, 1.0f};
    xVec3 prevFlightPos{0.0f, 0.0f, 0.0f};
    xQuat smCamStartOrientation{{0.0f, 0.0f, 0.0f}, 1.0f}, smCamGoalOrientation{{0.0f, 0.0f, 0.0f}, 1.0f},
        smCamCurrentOrientation{{0.0f, 0.0f, 0.0f}, 1.0f};
    xVec3 smCamCurrentPos{0.0f, 0.0f, 0.0f}; ///< relative to the plane
    xVec3 camOffset{0.0f, 4.5f, -17.5f};     ///< chase offset in the pitched frame
    xVec2 swFinalDirection{0.0f, 0.0f}, swGoalPos{0.0f, 0.0f};
    zUIImage* reticle = nullptr;
    const Zozu::UI_Motion* reticleMotionAsset = nullptr;
    const Zozu::zBiplaneCurveAsset* currentMove = nullptr; ///< the special move or death spiral flown
    bool firstFrame = true, braking = false, boosting = false, rearView = false, perfSpecialMove = false, camFinishingSM = false,
         chasingSpecWeap = false, swStage2 = false, swRollOut = false;

private:
    /// Steps 6 and 7 of the flight: a weapon chase or a special move; false when neither runs.
    bool StepWeaponChase(float dt, float& headingChange);
    bool StepSpecialMove(float& headingChange);
    void StepAutopilot();
    void StepBounce(float& headingChange);
    void IntegrateFlight(float dt, float& headingChange);
    void IntegrateSpecialMove(float dt, float& headingChange);
    void BuildRotation(float headingChange);
    void StepSpeed(float dt);
    /// Whether the arena's bound turned the plane this step.
    bool TurnBackAtBound();
    void PlaceSpecialMoveCamera();
    void PlaceChaseCamera(float dt);
    void StepFieldOfView(float dt);
};

