#pragma once
// The companion AI's virtual pad: the AI writes buttons and sticks each frame and the player's actions
// read them like a controller. Buttons go through the default map, so every action sharing a button
// with the one pressed reads as pressed too; a press edge lasts exactly one frame.

#include "Engine/Game/zPlayerInput.h"

class zPlayerInputAI : public zPlayerInput {
public:
    /// The start of an AI-driven frame: this frame's buttons become last frame's, sticks rest.
    void ClearButtons();
    /// Replaces this frame's buttons by the action's default combination, or by `which` as a mask.
    void SetButtons(Action which, bool mapped);
    /// Stick idx (0 or 1).
    void SetAnalog(int idx, xVec2 value);

    zPlayerInputNS::OwnerType GetOwnerType() override { return zPlayerInputNS::OWNER_AI; }
    PadType GetPadType() override { return zPlayerInputNS::PADTYPE_GAME; }
    void Reset() override;
    int Pressed(Action which, bool any, bool mapped) override;
    int On(Action which, bool any, bool mapped) override;
    /// A press edge, as Pressed: the AI never reports a release.
    int Released(Action which, bool any, bool mapped) override;
    float Analog(Action) override { return 0.0f; }
    bool TapHold(zPlayerInputNS::TapHoldStatus&, Action) override { return false; }
    bool ValidateStick(unsigned int, PadType) override { return true; }
    xVec2 GetStickOffset(unsigned int idx, PadType type) override;
    xVec2 GetStickDir(unsigned int idx, PadType type) override;
    float GetStickMag(unsigned int idx, PadType type) override;
    float GetStickNormMag(unsigned int idx, PadType type) override;
    /// Measured from the stick's +y axis towards +x, in [0, 2pi).
    float GetStickAng(unsigned int idx, PadType type) override;
    InputDirection StickOn(unsigned int, PadType) override { return INPUT_DIR_NONE; }
    xVec3 GetTiltAxisAccel(Zozu::ePad, PadType) override { return {0.0f, 0.0f, 0.0f}; }
    xVec3 GetTiltAngularVel(Zozu::ePad, PadType) override { return {0.0f, 0.0f, 0.0f}; }
    xVec2 GetTiltAngles(Zozu::ePad, PadType) override { return {0.0f, 0.0f}; }
    bool GetTiltAsDigital(Zozu::ePad, Zozu::ePadTilt, float) override { return false; }
    float GetTiltAsAnalog(Zozu::ePad, Zozu::ePadTilt) override { return 0.0f; }
    bool GetSwing(Zozu::ePad, Zozu::ePadSwing, float) override { return false; }
    xVec2 GetSwing2D(Zozu::ePad, unsigned int& stability) override;
    xVec3 GetSwing3D(Zozu::ePad, unsigned int& stability) override;
    InputDirection SwingOn(Zozu::ePad, PadType) override { return INPUT_DIR_NONE; }
    float GetShakeSpeed(Zozu::ePad, Zozu::ePadShake) override { return 0.0f; }
    unsigned int GetShakeCount(Zozu::ePad) override { return 0; }
    unsigned int GetAccRecordCount(Zozu::ePad) override { return 0; }
    void GetAccRecord(Zozu::ePad, unsigned int, xVec3& out) override { out = {0.0f, 0.0f, 0.0f}; }
    bool IsWiiClassicControllerConnected() override { return false; }
    void EnableWiiClassicController() override {}
    void EnableWiiMotionPlus(bool) override {}
    void DisableWiiMotionPlus() override {}
    bool IsWiiMotionPlusConnected() override { return false; }
    float GetWMPCalibration() override { return -1.0f; }
    void ForceWMPCalibration() override {}
    float GetWMPYawSpeed() override { return 0.0f; }
    float GetWMPPitchSpeed() override { return 0.0f; }
    float GetWMPRollSpeed() override { return 0.0f; }
    void GetWMPAngularSpeeds(float* yaw, float* pitch, float* roll) override;
    float GetWMPGlobalYawSpeed() override { return 0.0f; }
    float GetWMPGlobalPitchSpeed() override { return 0.0f; }
    void GetWMPGlobalAngularSpeeds(float* yaw, float* pitch, float* roll) override;
    float GetWMPYawAngle() override { return 0.0f; }
    float GetWMPPitchAngle() override { return 0.0f; }
    float GetWMPRollAngle() override { return 0.0f; }
    void GetWMPAngles(float* yaw, float* pitch, float* roll) override;
    xMat3x3 GetWMPOrientation() override;
    xVec2 GetWMPLocalSwing2D() override { return {0.0f, 0.0f}; }
    xVec2 GetWMPGlobalSwing2D() override { return {0.0f, 0.0f}; }
    xVec2 GetIR(zPlayerInputNS::IRStatus&, PadType) override { return {0.0f, 0.0f}; }
    xVec2 GetIRToScreen(zPlayerInputNS::IRStatus&, PadType) override { return {0.0f, 0.0f}; }
    uint32_t GetPlayerInputPort() override { return zPlayerInputNS::kNoPort; }

    xVec2 analog[2] = {};  ///< the two virtual sticks
    int32_t buttons = 0;    ///< this frame's button mask
    int32_t oldButtons = 0; ///< last frame's

private:
    /// The buttons an action stands for; 0 for an action the default map has no row of.
    static int32_t Mask(Action which, bool mapped);
    /// The stick, or rest for an index past the second.
    xVec2 Stick(unsigned int idx) const;
};
