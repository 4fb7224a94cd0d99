#pragma once
// The enemy plane's steering: smoothed yaw rate, pitch and roll driven by one steering control's
// three-axis input, forward flight along the nose at the current speed, the wall bounces the contact
// listener reports, and the warning to a player whose special weapon can reach the plane.

#include "Engine/Core/x/xQuat.h"
#include "Engine/Game/zCreator.h"
#include "Engine/Game/zNPCSteering.h"

class zNPCSteeringControl;

/// An enemy plane's flight.
class zNPCBiplaneSteering : public zNPCSteering {
public:
    /// The steering base's defaults, the flight constants of the player's glide and the cruise speed.
    zNPCBiplaneSteering();

    void Detached(zNPCStatus*) override {}
    /// Takes the heading from the entity's frame.
    void AllAttached() override;
    /// Flies the plane when a behaviour steered it this frame.
    void PostUpdate(float dt) override;
    /// Makes `control` the one current control; nothing when it already is.
    void SetControl(zNPCSteeringControl* control) override;
    /// Drops `control` when it is the current one.
    void RemoveControl(zNPCSteeringControl* control) override;
    /// Lets the current control write `inputControls`; the flight follows in `PostUpdate`.
    void ApplySteering(float dt) override;
    void SnapTurnSpring() override {}
    const zWallNetPositionXZ* GetWallNetPosition() const override { return nullptr; }
    float GetCurTurnRate() const override { return 0.0f; }
    const xVec3* GetSupportVel() const override { return nullptr; }

    /// Turns the input into yaw, pitch and roll, applies a pending bounce and writes the rotation.
    void UpdateHeading(float dt);

    float yaw = 0.0f;   ///< turn rate as a fraction of YAW_ANG_VEL
    float pitch = 0.0f; ///< nose angle as a fraction of PITCH_ANG_MAX
    float roll = 0.0f;  ///< bank as a fraction of ROLL_MAX
    float yawVel = 0.0f;
    float pitchVel = 0.0f;
    float rollVel = 0.0f;
    float yawModifier = 0.0f; ///< one-shot heading change in radians
    float currentSpeed = 0.0f;
    float YAW_ACCEL = 0.0f;
    float YAW_VEL_MAX = 0.0f;
    float YAW_ANG_VEL = 0.0f; ///< degrees per second at yaw 1
    float PITCH_ACCEL = 0.0f;
    float PITCH_VEL_MAX = 0.0f;
    float PITCH_ANG_MAX = 0.0f; ///< degrees
    float ROLL_ACCEL = 0.0f;
    float ROLL_VEL_MAX = 0.0f;
    float ROLL_MAX = 0.0f; ///< degrees
    float START_SPEED = 0.0f; ///< the cruise speed
    float BRAKE_SPEED = 0.0f;
    zNPCSteeringControl* curControl = nullptr;
    xVec3 inputControls{0.0f, 0.0f, 0.0f}; ///< x yaw, y pitch, z roll
    xQuat flightOrientation{{0.0f, 0.0f, 0.0f}, 1.0f};
    xQuat yawedOrientation{{0.0f, 0.0f, 0.0f}, 1.0f}; ///< heading only

private:
    void WarnSpecialWeapon();
};

/// The enemy planes' maker of steering components (factory memory type 7).
extern zCreator<zNPCBiplaneSteering, 7> gNPCBiplaneSteeringCreator;
