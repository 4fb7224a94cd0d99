#pragma once
// A person's controller: the interface of zPlayerInput over one physical controller of the pad layer.
// The input takes the controller at the game port it serves, lets it go when it is unplugged or its port
// changes, reports the Nunchuk coming and going, and turns the controller's snapshot into answers:
// buttons through the Wii map, tap-or-hold, sticks in four directions, tilt, swings, shakes, the
// MotionPlus gyro, the pointer with a grace period, and rumble.

#include "Engine/Game/zPlayerInput.h"

namespace IO {
class Pad;
}

class zPlayerInputHuman : public zPlayerInput {
public:
    /// Shake bookkeeping of one axis and motion unit.
    struct ShakeRecognition {
        bool shakeInProgress;
        int64_t prevShakeTime;  ///< console ticks of the last counted half-shake
        float prevShake;        ///< signed value of that half-shake
        int64_t shakeStartTime; ///< console ticks the shake began
        uint32_t shakeCounter;  ///< half-shakes counted
    };
    static constexpr int kShakeRecords = 10;

    zPlayerInputHuman();

    /// Up from pi/4 to 3pi/4, down from -3pi/4 to -pi/4, left and right about pi and 0, each range
    /// closed at its lower end; none outside -pi..pi.
    static InputDirection AngleToDirection(float a);

    IO::PadLayout GetPadLayout() override;
    IO::PadSubLayout GetPadSubLayout() override;
    zPlayerInputNS::OwnerType GetOwnerType() override { return zPlayerInputNS::OWNER_HUMAN; }
    PadType GetPadType() override { return curPadType; }
    void SetPadType(PadType type) override { curPadType = type; }
    /// The frame's step: takes, keeps or lets go of the controller at `port`, tracks the Nunchuk.
    void Update(unsigned int port) override;
    /// Forgets every shake.
    void Reset() override;
    void DisablePad() override { isDisabled = true; }
    /// Only while a controller is held.
    void EnablePad() override;
    bool IsPadDisabled() override { return isDisabled; }
    void DisablePadType(PadType type) override;
    void EnablePadType(PadType type) override;
    bool IsPadTypeDisabled(PadType type) override;
    void ClearPressed(int mask) override;
    int Pressed(Action which, bool any, bool mapped) override;
    int On(Action which, bool any, bool mapped) override;
    int Released(Action which, bool any, bool mapped) override;
    /// The pressure of a single-button action's button on a Classic Controller; 0 otherwise.
    float Analog(Action which) override;
    /// Under 500 ms a release is a tap; from 500 ms on, holding is a hold every frame.
    bool TapHold(zPlayerInputNS::TapHoldStatus& status, Action which) override;
    bool ValidateStick(unsigned int idx, PadType type) override;
    xVec2 GetStickOffset(unsigned int idx, PadType type) override;
    xVec2 GetStickDir(unsigned int idx, PadType type) override;
    float GetStickMag(unsigned int idx, PadType type) override;
    float GetStickNormMag(unsigned int idx, PadType type) override;
    float GetStickAng(unsigned int idx, PadType type) override;
    InputDirection StickOn(unsigned int idx, PadType type) override;
    xVec3 GetTiltAxisAccel(Zozu::ePad unit, PadType type) override;
    xVec3 GetTiltAngularVel(Zozu::ePad, PadType) override { return {0.0f, 0.0f, 0.0f}; }
    xVec2 GetTiltAngles(Zozu::ePad unit, PadType type) override;
    bool GetTiltAsDigital(Zozu::ePad unit, Zozu::ePadTilt dir, float threshold) override;
    float GetTiltAsAnalog(Zozu::ePad unit, Zozu::ePadTilt dir) override;
    bool GetSwing(Zozu::ePad unit, Zozu::ePadSwing dir, float threshold) override;
    xVec2 GetSwing2D(Zozu::ePad unit, unsigned int& stability) override;
    xVec3 GetSwing3D(Zozu::ePad unit, unsigned int& stability) override;
    InputDirection SwingOn(Zozu::ePad unit, PadType type) override;
    float GetShakeSpeed(Zozu::ePad unit, Zozu::ePadShake axis) override;
    unsigned int GetShakeCount(Zozu::ePad unit) override;
    unsigned int GetAccRecordCount(Zozu::ePad unit) override;
    void GetAccRecord(Zozu::ePad unit, unsigned int index, xVec3& out) override;
    bool IsWiiClassicControllerConnected() override;
    void EnableWiiClassicController() override;
    void EnableWiiMotionPlus(bool extension) override;
    void DisableWiiMotionPlus() override;
    bool IsWiiMotionPlusConnected() override;
    float GetWMPCalibration() override;
    void ForceWMPCalibration() override;
    float GetWMPYawSpeed() override;
    float GetWMPPitchSpeed() override;
    float GetWMPRollSpeed() override;
    void GetWMPAngularSpeeds(float* yaw, float* pitch, float* roll) override;
    float GetWMPGlobalYawSpeed() override;
    float GetWMPGlobalPitchSpeed() override;
    void GetWMPGlobalAngularSpeeds(float* yaw, float* pitch, float* roll) override;
    float GetWMPYawAngle() override;
    float GetWMPPitchAngle() override;
    float GetWMPRollAngle() override;
    void GetWMPAngles(float* yaw, float* pitch, float* roll) override;
    /// The identity without a controller.
    xMat3x3 GetWMPOrientation() override;
    xVec2 GetWMPLocalSwing2D() override;
    xVec2 GetWMPGlobalSwing2D() override;
    /// A lost pointer repeats its last position for 5 seconds (IR_WARNING), then reads (0, 0) (IR_ERROR).
    xVec2 GetIR(zPlayerInputNS::IRStatus& status, PadType type) override;
    /// (0, 0), status untouched, for an input no player owns.
    xVec2 GetIRToScreen(zPlayerInputNS::IRStatus& status, PadType type) override;
    /// Drives the motor only when the intensity changes.
    void StartRumble(float intensity) override;
    void StopRumble() override;
    uint32_t GetPlayerInputPort() override { return curPort; }
    bool NunchukConnected() override { return nunchukConnected; }
    xVec2 GetDpadAsStick() override;
    uint32_t FlyCheat() override;
    uint32_t FlyCheatAI() override;
    uint32_t FlyCheatUp() override;
    uint32_t FlyCheatDown() override;
    uint32_t DebugStatsToggle() override;

    int64_t tapHoldBaseTime = 0;    ///< console ticks when the measured press began
    uint32_t tapHoldTimerStart = 0; ///< 1 while a tap-or-hold measurement is armed
    int64_t timerBadIR = 0;         ///< console ticks of the last valid pointer reading
    xVec2 prevIR{0.0f, 0.0f};       ///< the last valid pointer position
    float prevIntensity = 0.0f;     ///< the rumble running, 0 for none
    PadType curPadType = zPlayerInputNS::PADTYPE_GAME;
    IO::Pad* curPad = nullptr;      ///< the controller held
    uint32_t curPort = zPlayerInputNS::kNoPort; ///< its device port
    bool isDisabled = true;         ///< answers nothing; set while no controller is held
    bool disabledTypes[zPlayerInputNS::PADTYPE_LAST] = {};
    bool wasSwinging = false;       ///< the shake count's last sample was above its threshold
    bool wiiClassicControllerEnabled = false;
    bool shouldEnableWiiClassicController = false; ///< allow it as soon as a controller is held
    bool shouldEnableWiiMotionPlus = false;        ///< the same for the MotionPlus
    bool wiiMotionPlusExtension = false;           ///< with this extension flag
    ShakeRecognition shakeRecognition[kShakeRecords] = {}; ///< at axis * 2 + unit
    bool nunchukConnected = true; ///< so that a controller without one reports it once

private:
    /// The row's type may be asked: not switched off, and not a game row while the pad is the debug pad.
    bool TypeAllowed(PadType type) const;
    /// The buttons of a mapped query (0 when its row may not answer) or the raw mask.
    bool QueryMask(Action which, bool mapped, int32_t& mask);
    bool IsClassic() const;
    /// The held snapshot's motion unit, or null for an index other than 0 and 1.
    const IO::PadTilt* Unit(Zozu::ePad unit) const;
    /// Lets the controller go when it was unplugged or moved to another port; whether it is still held.
    bool KeepPad(unsigned int port);
    void TakePad(unsigned int port);
    void TrackNunchuk(unsigned int port);
};
