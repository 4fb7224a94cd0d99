// The motion side of a person's controller: tilt, swings, shakes, the acceleration records, the
// Classic Controller and the MotionPlus gyro.
#include "Engine/Game/zPlayerInputHuman.h"

#include "Source/Engine/IO/Pad/Pad.h"
#include "Source/Engine/IO/Pad/PadNative.h"
#include "Source/Engine/System/Time.h"

#include <cmath>

using namespace zPlayerInputNS;

namespace {

constexpr float kShakeThreshold = 0.6f;
constexpr float kShakeCountThreshold = 1.2f;
constexpr float kShakeIdleSeconds = 0.5f;
constexpr unsigned int kSwingStable = 20;
// GetSwing accepts a stability from 20 to 24, while SwingOn applies the lower bound alone.
constexpr unsigned int kSwingStableEnd = 25;
// A squared length: 0.25 stands for a swing of 0.5, which spares SwingOn a square root.
constexpr float kSwingOnLength2 = 0.25f;

int64_t MotionNow() { return System::GetBaseTime().ticks; }
float MotionSecondsSince(int64_t ticks) { return System::Time{MotionNow() - ticks}.GetSeconds(); }

xVec3 FromMathVector(const Math::Vector3& v) { return {v.x, v.y, v.z}; }

} // namespace

// Null without a controller too. It does not look at isDisabled, so callers test that themselves.
const IO::PadTilt* zPlayerInputHuman::Unit(Zozu::ePad unit) const {
    if (!curPad || (unit != Zozu::ePad_Primary && unit != Zozu::ePad_Secondary)) return nullptr;
    return &curPad->istate.tilt[unit];
}

// ---- Tilt -------------------------------------------------------------------------------------------

xVec3 zPlayerInputHuman::GetTiltAxisAccel(Zozu::ePad unit, PadType type) {
    const IO::PadTilt* t = Unit(unit);
    if (isDisabled || !t || !TypeAllowed(type)) return {0.0f, 0.0f, 0.0f};
    return {t->acc.GetScalarX(), t->acc.GetScalarY(), t->acc.GetScalarZ()};
}

xVec2 zPlayerInputHuman::GetTiltAngles(Zozu::ePad unit, PadType) {
    const IO::PadTilt* t = Unit(unit);
    if (isDisabled || !t) return {0.0f, 0.0f};
    return {t->pitchAngle, t->rollAngle};
}

bool zPlayerInputHuman::GetTiltAsDigital(Zozu::ePad unit, Zozu::ePadTilt dir, float threshold) {
    // A refused read gives (0, 0), which is no tilt in any direction as long as the threshold is
    // not negative.
    const xVec2 a = GetTiltAngles(unit, PADTYPE_GAME);
    switch (dir) {
    case Zozu::ePadTilt_Up: return a.x > threshold;
    case Zozu::ePadTilt_Down: return a.x < -threshold;
    case Zozu::ePadTilt_Left: return a.y < -threshold;
    case Zozu::ePadTilt_Right: return a.y > threshold;
    default: return false;
    }
}

float zPlayerInputHuman::GetTiltAsAnalog(Zozu::ePad unit, Zozu::ePadTilt dir) {
    if (isDisabled) return 0.0f;
    const xVec2 a = GetTiltAngles(unit, PADTYPE_GAME);
    switch (dir) {
    case Zozu::ePadTilt_Up:
    // Both directions of an axis return the same signed angle: a pitch of -0.4 is -0.4 for up and
    // for down alike.
    case Zozu::ePadTilt_Down: return a.x;
    case Zozu::ePadTilt_Left:
    case Zozu::ePadTilt_Right: return a.y;
    default: return 0.0f;
    }
}

// ---- Swings -----------------------------------------------------------------------------------------

xVec2 zPlayerInputHuman::GetSwing2D(Zozu::ePad unit, unsigned int& stability) {
    const IO::PadTilt* t = Unit(unit);
    // A refusal leaves `stability` unwritten, so callers set it to 0 beforehand.
    if (isDisabled || !t || disabledTypes[PADTYPE_GAME]) return {0.0f, 0.0f};
    stability = static_cast<unsigned int>(t->swing2Stability);
    return {t->swing2D.x, t->swing2D.y};
}

xVec3 zPlayerInputHuman::GetSwing3D(Zozu::ePad unit, unsigned int& stability) {
    const IO::PadTilt* t = Unit(unit);
    if (isDisabled || !t || disabledTypes[PADTYPE_GAME]) return {0.0f, 0.0f, 0.0f};
    stability = static_cast<unsigned int>(t->swing3Stability);
    return FromMathVector(t->swing3D);
}

bool zPlayerInputHuman::GetSwing(Zozu::ePad unit, Zozu::ePadSwing dir, float threshold) {
    const IO::PadTilt* t = Unit(unit);
    if (isDisabled || !t || disabledTypes[PADTYPE_GAME]) return false;
    if (dir == Zozu::ePadSwing_Any) {
        // A rising edge from lastAcc to acc. At a threshold of 1, going from 0.8 to 1.3 counts and
        // going from 1.3 to 1.5 does not.
        return t->lastAcc.GetScalarZ() <= threshold && threshold < t->acc.GetScalarZ();
    }
    unsigned int stability = 0;
    const xVec2 s = GetSwing2D(unit, stability);
    if (stability < kSwingStable || stability >= kSwingStableEnd) return false;
    switch (dir) {
    case Zozu::ePadSwing_Up: return s.y > threshold;
    case Zozu::ePadSwing_Down: return s.y < -threshold;
    case Zozu::ePadSwing_Left: return s.x < -threshold;
    case Zozu::ePadSwing_Right: return s.x > threshold;
    default: return false;
    }
}

InputDirection zPlayerInputHuman::SwingOn(Zozu::ePad unit, PadType type) {
    if (isDisabled || !TypeAllowed(type) || disabledTypes[PADTYPE_GAME]) return INPUT_DIR_NONE;
    unsigned int stability = 0;
    const xVec2 s = GetSwing2D(unit, stability);
    // When GetSwing2D refuses, stability is still 0 and the answer is none. A steady swing of
    // (0.5, 0) has a squared length of 0.25, just enough, and its angle of 0 reads as right.
    if (stability < kSwingStable || s.x * s.x + s.y * s.y < kSwingOnLength2) return INPUT_DIR_NONE;
    return AngleToDirection(std::atan2(s.y, s.x));
}

// ---- Shakes -----------------------------------------------------------------------------------------

float zPlayerInputHuman::GetShakeSpeed(Zozu::ePad unit, Zozu::ePadShake axis) {
    if (isDisabled || !Unit(unit) || axis < Zozu::ePadShake_None || axis > Zozu::ePadShake_Any) return 0.0f;
    // Only unsteady motion counts: a steady swing reads as no sample.
    unsigned int stability = 0;
    const xVec3 w = GetSwing3D(unit, stability);
    // Stays 0 for the None and Any axes, for a steady swing and for a refused read. A 0 counts no
    // half-shake and lets the idle time run out.
    float v = 0.0f;
    if (stability == 0) {
        if (axis == Zozu::ePadShake_UpDown) v = w.y;
        else if (axis == Zozu::ePadShake_LeftRight) v = w.x;
        else if (axis == Zozu::ePadShake_ForwardBack) v = w.z;
    }
    ShakeRecognition& r = shakeRecognition[axis * 2 + unit];
    const int64_t now = MotionNow();
    // A weak sample alone does not end the shake, since the motion passes through zero at each
    // reversal. It ends once 0.5 s have gone by since the last counted half-shake.
    if (std::fabs(v) < kShakeThreshold && r.shakeInProgress && MotionSecondsSince(r.prevShakeTime) >= kShakeIdleSeconds) {
        r.shakeInProgress = false;
        return 0.0f;
    }
    if (std::fabs(v) > kShakeThreshold) {
        if (!r.shakeInProgress) {
            r.shakeInProgress = true;
            r.shakeStartTime = now;
            r.shakeCounter = 0;
        }
        // A half-shake counts when the sign flips against the last counted one: 0.8, 0.9, -0.7
        // counts 1, 1, 2. Asking twice about the same sample therefore counts it once. The counter
        // test comes first, so a stale prevShake has no say.
        if (r.shakeCounter == 0 || r.prevShake * v < 0.0f) {
            r.prevShakeTime = now;
            r.prevShake = v;
            ++r.shakeCounter;
        }
    }
    if (!r.shakeInProgress || r.shakeCounter <= 1) return 0.0f;
    // Two half-shakes in the same instant have no speed to tell.
    const float seconds = MotionSecondsSince(r.shakeStartTime);
    // Two half-shakes make one shake: 4 of them within 0.5 s give 4 * 0.5 / 0.5 = 4 shakes a
    // second. The time runs from the start of the shake, so the speed falls while no new
    // half-shake arrives.
    return seconds > 0.0f ? static_cast<float>(r.shakeCounter) * 0.5f / seconds : 0.0f;
}

unsigned int zPlayerInputHuman::GetShakeCount(Zozu::ePad unit) {
    const IO::PadTilt* t = Unit(unit);
    if (isDisabled || !t) return 0;
    ShakeRecognition& r = shakeRecognition[Zozu::ePadShake_Any * 2 + unit];
    const bool above = t->acc.GetScalarZ() > kShakeCountThreshold;
    const int64_t now = MotionNow();
    // Works on crossings of the threshold: a rise from rest starts at 0 and each fall adds 1.
    // Samples of 1.0, 1.5, 1.0, 1.5, 0.9 return 0, 0, 1, 1, 2. The count goes back to 0 when 0.5 s
    // pass after the last fall without a crossing.
    if (above != wasSwinging) {
        wasSwinging = above;
        if (above && !r.shakeInProgress) {
            r.shakeInProgress = true;
            r.prevShakeTime = now;
            r.shakeCounter = 0;
        } else if (!above) {
            r.prevShakeTime = now;
            ++r.shakeCounter;
        }
    } else if (r.shakeInProgress && MotionSecondsSince(r.prevShakeTime) >= kShakeIdleSeconds) {
        r.shakeInProgress = false;
        r.shakeCounter = 0;
    } else if (!r.shakeInProgress) {
        r.shakeCounter = 0;
    }
    return r.shakeCounter;
}

unsigned int zPlayerInputHuman::GetAccRecordCount(Zozu::ePad unit) {
    const IO::PadTilt* t = Unit(unit);
    return isDisabled || !t ? 0 : t->accRecordLength;
}

void zPlayerInputHuman::GetAccRecord(Zozu::ePad unit, unsigned int index, xVec3& out) {
    const IO::PadTilt* t = Unit(unit);
    // Both the recorded length and the array's capacity bound the index. Outside them `out` is
    // still written, with zeros.
    const bool recorded = !isDisabled && t && index < t->accRecordLength && index < IO::PadTilt::kRecordLength;
    out = recorded ? FromMathVector(t->accRecord[index]) : xVec3{0.0f, 0.0f, 0.0f};
}

// ---- Extensions -------------------------------------------------------------------------------------

bool zPlayerInputHuman::IsWiiClassicControllerConnected() { return wiiClassicControllerEnabled && IsClassic(); }

void zPlayerInputHuman::EnableWiiClassicController() {
    // There is no device port to address yet, so the wish is kept and Update repeats the call once
    // a controller is held.
    if (!curPad) {
        shouldEnableWiiClassicController = true;
        return;
    }
    IO::PadNative::SetGameCanUseWiiClassicController(true, curPad->GetDevicePort());
    wiiClassicControllerEnabled = true;
}

void zPlayerInputHuman::EnableWiiMotionPlus(bool extension) {
    if (!curPad) {
        shouldEnableWiiMotionPlus = true;
        wiiMotionPlusExtension = extension;
        return;
    }
    IO::PadNative::SetGameCanUseWiiMotionPlus(true, curPad->GetDevicePort(), extension);
}

void zPlayerInputHuman::DisableWiiMotionPlus() {
    if (curPad) IO::PadNative::SetGameCanUseWiiMotionPlus(false, curPad->GetDevicePort(), false);
}

bool zPlayerInputHuman::IsWiiMotionPlusConnected() { return curPad && curPad->istate.tilt[0].wmp_connected; }

float zPlayerInputHuman::GetWMPCalibration() { return curPad ? curPad->istate.tilt[0].wmp_calibration : -1.0f; }

void zPlayerInputHuman::ForceWMPCalibration() {
    if (curPad) IO::PadNative::ForceWiiMotionPlusCalibration(curPad->GetDevicePort());
}

// The gyro's yaw and pitch turn the other way round from the game's.
float zPlayerInputHuman::GetWMPYawSpeed() { return curPad ? -curPad->istate.tilt[0].wmp_yawVel : 0.0f; }
// Speeds and angles flip sign alike, so that an angle and its speed agree. Code built on them has
// to use these getters, not the raw fields.
float zPlayerInputHuman::GetWMPPitchSpeed() { return curPad ? -curPad->istate.tilt[0].wmp_pitchVel : 0.0f; }
float zPlayerInputHuman::GetWMPRollSpeed() { return curPad ? curPad->istate.tilt[0].wmp_rollVel : 0.0f; }
float zPlayerInputHuman::GetWMPYawAngle() { return curPad ? -curPad->istate.tilt[0].wmp_yawAngle : 0.0f; }
float zPlayerInputHuman::GetWMPPitchAngle() { return curPad ? -curPad->istate.tilt[0].wmp_pitchAngle : 0.0f; }
float zPlayerInputHuman::GetWMPRollAngle() { return curPad ? curPad->istate.tilt[0].wmp_rollAngle : 0.0f; }

void zPlayerInputHuman::GetWMPAngularSpeeds(float* yaw, float* pitch, float* roll) {
    *yaw = GetWMPYawSpeed();
    *pitch = GetWMPPitchSpeed();
    *roll = GetWMPRollSpeed();
}

void zPlayerInputHuman::GetWMPAngles(float* yaw, float* pitch, float* roll) {
    *yaw = GetWMPYawAngle();
    *pitch = GetWMPPitchAngle();
    *roll = GetWMPRollAngle();
}

xMat3x3 zPlayerInputHuman::GetWMPOrientation() {
    xMat3x3 m{};
    if (!curPad) {
        m.right = g_X3;
        m.up = g_Y3;
        m.at = g_Z3;
        return m;
    }
    const Math::Vector4* rows = curPad->istate.tilt[0].wmp_orientation.v;
    // Takes columns, not rows: rows of (1, 2, 3), (4, 5, 6), (7, 8, 9) give right = (1, 4, 7), up
    // = (2, 5, 8) and at = (3, 6, 9). Copying the rows straight over would hand out the inverse
    // rotation.
    m.right = {rows[0].data.x, rows[1].data.x, rows[2].data.x};
    m.up = {rows[0].data.y, rows[1].data.y, rows[2].data.y};
    m.at = {rows[0].data.z, rows[1].data.z, rows[2].data.z};
    return m;
}

float zPlayerInputHuman::GetWMPGlobalYawSpeed() {
    if (!curPad) return 0.0f;
    const xMat3x3 m = GetWMPOrientation();
    // Mixes the local speeds by how the controller is turned. With the identity, right.x is 1 and
    // up.x is 0, so yaw passes unchanged; with right.x = 0 and up.x = 1, a pitch speed of 2
    // becomes a yaw speed of -2.
    return GetWMPYawSpeed() * m.right.x - GetWMPPitchSpeed() * m.up.x;
}

float zPlayerInputHuman::GetWMPGlobalPitchSpeed() {
    if (!curPad) return 0.0f;
    const xMat3x3 m = GetWMPOrientation();
    // The y components play the same part here: the identity has up.y = 1 and right.y = 0, which
    // leaves the pitch speed as it is.
    return GetWMPPitchSpeed() * m.up.y - GetWMPYawSpeed() * m.right.y;
}

// Roll is handed on as the controller's own speed, without a turn through the orientation.
void zPlayerInputHuman::GetWMPGlobalAngularSpeeds(float* yaw, float* pitch, float* roll) {
    *yaw = GetWMPGlobalYawSpeed();
    *pitch = GetWMPGlobalPitchSpeed();
    *roll = GetWMPRollSpeed();
}

xVec2 zPlayerInputHuman::GetWMPLocalSwing2D() { return {GetWMPYawSpeed(), GetWMPPitchSpeed()}; }
xVec2 zPlayerInputHuman::GetWMPGlobalSwing2D() { return {GetWMPGlobalYawSpeed(), GetWMPGlobalPitchSpeed()}; }
