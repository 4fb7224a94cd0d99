#pragma once
// The per-frame snapshot of one controller, read by field by the rest of the game.

#include "Source/Engine/Math/Matrix.h"
#include "Source/Engine/Math/Vector.h"

namespace IO {

enum PadLayout : int { PL_INVALID = 0, PL_XBOX = 1, PL_PLAYSTATION = 2, PL_X360 = 3, PL_WII = 4, PL_WII_EXTENSION = 5 };
/// What is plugged into the remote.
enum PadSubLayout : int { PSL_NONE = 0, PSL_WII_NUNCHUK = 1, PSL_WII_CLASSIC = 2, PSL_WII_UNKNOWN = 3 };

/// The button numbering of `flags`, `changed` and `pressure`.
enum PadButtonIndex : int {
    PAD_BUTTON_INDEX_START = 0, PAD_BUTTON_INDEX_SELECT = 1, PAD_BUTTON_INDEX_LEFT = 2, PAD_BUTTON_INDEX_RIGHT = 3,
    PAD_BUTTON_INDEX_UP = 4, PAD_BUTTON_INDEX_DOWN = 5, PAD_BUTTON_INDEX_L1 = 6, PAD_BUTTON_INDEX_L2 = 7,
    PAD_BUTTON_INDEX_R1 = 8, PAD_BUTTON_INDEX_R2 = 9, PAD_BUTTON_INDEX_LSTICK = 10, PAD_BUTTON_INDEX_RSTICK = 11,
    PAD_BUTTON_INDEX_A = 12, PAD_BUTTON_INDEX_B = 13, PAD_BUTTON_INDEX_C = 14, PAD_BUTTON_INDEX_D = 15,
    PAD_BUTTON_INDEX_UNUSED = 16, PAD_BUTTON_INDEX_HOME = 17, MAX_PAD_BUTTON = 18,
    PAD_BUTTON_INDEX_DPAD0 = 2, PAD_BUTTON_INDEX_DPAD1 = 3, PAD_BUTTON_INDEX_DPAD2 = 4, PAD_BUTTON_INDEX_DPAD3 = 5,
};

/// Bit of `flags` set while the controller is present (one past the last button).
constexpr int kPadPresentFlag = 1 << MAX_PAD_BUTTON;

/// One stick after the dead zone.
struct PadStick {
    Math::Vector2 off; ///< position, within the unit circle
    Math::Vector2 dir; ///< `off` normalised, zero when `off` is shorter than 0.0001
    float mag;         ///< length of `off`
    float normMag;     ///< not filled on this console
    float ang;         ///< atan2(off.y, off.x)
};

/// The swing detector's state.
struct SwingRecognition {
    Math::Vector3 lastAcc, deltaAcc;
    Math::Vector2 dirVec2;
    Math::Vector3 dirVec3;
    float dirSpeedMax2, dirSpeedMax3;
};

/// Motion of the remote ([0]) or the Nunchuk ([1]).
struct PadTilt {
    static constexpr int kRecordLength = 16;

    Math::Vector acc, lastAcc; ///< units of gravity
    float pitchAngle, rollAngle;
    Math::Vector2 swing2D;
    Math::Vector3 swing3D;
    int swing2Stability, swing3Stability;
    Math::Vector3 shakeSpeed;
    Math::Vector3 accRecord[kRecordLength];
    unsigned int accRecordLength;
    SwingRecognition swingRecognition;
    bool wmp_connected;
    float wmp_pitchVel, wmp_yawVel, wmp_rollVel;
    float wmp_pitchAngle, wmp_yawAngle, wmp_rollAngle;
    Math::Matrix33 wmp_orientation;
    float wmp_calibration; ///< -1 when no MotionPlus is active

    /// The MotionPlus values of a remote without an active MotionPlus: at rest, identity, no calibration.
    void ClearMotionPlus();
};

/// The pointer; y grows upwards.
struct PadIRData {
    enum IRStatus : int { INVALID = 0, VALID_1 = 1, VALID_2 = 2 };
    float x, y;
    float distanceFromBar; ///< -1 when unknown
    IRStatus status;
};

class PadInput {
public:
    /// Clears the snapshot to its reset values; the layout fields are kept.
    void Reset();
    /// Clears only the tilt and pointer part.
    void ResetTiltAndIR();

    PadLayout padLayout;
    PadSubLayout padSubLayout;
    int flags;   ///< bit per held button, plus kPadPresentFlag
    int changed; ///< `flags` exclusive-or the previous poll's
    PadStick stick[2];
    float pressure[MAX_PAD_BUTTON];
    PadTilt tilt[2];
    PadIRData irPointer;
};

} // namespace IO
