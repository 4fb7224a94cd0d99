#pragma once
// What a player reads instead of a controller: abstract game actions and analog readings. A person's
// controller (zPlayerInputHuman) and the companion AI's virtual pad (zPlayerInputAI) answer the same
// questions, so every player action works unchanged whoever steers the character.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xVec3.h"
#include "Source/Engine/IO/Pad/PadInput.h"

#include <cstdint>

namespace zPlayerInputNS {

/// The abstract game actions; a button map row per value.
enum Action : int32_t {
    MENUACTION_ACTIVATE = 0, MENUACTION_CANCEL = 1, MENUACTION_UP = 2, MENUACTION_DOWN = 3, MENUACTION_LEFT = 4,
    MENUACTION_RIGHT = 5, GAMEACTION_ACCEPT = 6, GAMEACTION_CANCEL = 7, GAMEACTION_JUMP = 8, GAMEACTION_CONTEXT = 9,
    GAMEACTION_PAUSE = 10, GAMEACTION_LEFT = 11, GAMEACTION_RIGHT = 12, GAMEACTION_NAVIGATION = 13,
    GAMEACTION_ACTIVITY = 14, GAMEACTION_SWITCH_CHARACTER = 15, GAMEACTION_HINT = 16, GAMEACTION_SPECIAL_SOUND = 17,
    GAMEACTION_SPECIAL_SUMMON = 18, GAMEACTION_SPECIAL_TAUNT = 19, GAMEACTION_SPECIAL_MISC = 20,
    GAMEACTION_JOIN_DROP = 21, GAMEACTION_BIPLANE_BOOST = 22, GAMEACTION_BIPLANE_BRAKE = 23,
    GAMEACTION_BIPLANE_VIEW_REAR = 24, GAMEACTION_BIPLANE_SHOOT_PRIMARY = 25, GAMEACTION_BIPLANE_SHOOT_SECONDARY = 26,
    GAMEACTION_BIPLANE_SPECIAL_WEAPON = 27, GAMEACTION_BIPLANE_SPECIAL_MANEUVER = 28, GAMEACTION_SLINGSHOT = 29,
    GAMEACTION_HUD = 30, GAMEACTION_KV_FIRE = 31, GAMEACTION_KV_COMMAND = 32, GAMEACTION_KV_ACTION = 33,
    GAMEACTION_KV_CHANGE_WEAPON = 34, GAMEACTION_KV_LOCK_TARGET = 35, GAMEACTION_KV_BOOST = 36,
    GAMEACTION_KV_BRAKE = 37, GAMEACTION_KV_VIEW_REAR = 38, GAMEACTION_KV_ZOOM = 39, GAMEACTION_KV_MAP = 40,
    GAMEACTION_TK_MIZZET_GRAB = 41, GAMEACTION_TK_MIZZET_A = 42, GAMEACTION_TK_MIZZET_B = 43,
    GAMEACTION_CAMERA_SHIFT = 44, GAMEACTION_DEBUG_CAMERA_SHIFT = 45, GAMEACTION_FLYCHEAT_SHIFT = 46,
    GAMEACTION_FLYCHEAT_CLASSIC = 47, GAMEACTION_FLYCHEATAI_CLASSIC = 48, GAMEACTION_FLYCHEAT_DOWN_CLASSIC = 49,
    GAMEACTION_FLYCHEAT_UP_CLASSIC = 50, GAMEACTION_FLYCHEAT_TURBO_CLASSIC = 51, GAMEACTION_FLYCHEAT = 52,
    GAMEACTION_FLYCHEATAI = 53, GAMEACTION_FLYCHEAT_DOWN = 54, GAMEACTION_FLYCHEAT_UP = 55,
    GAMEACTION_FLYCHEAT_TURBO = 56, DEBUGACTION_PAGELEFT = 57, DEBUGACTION_PAGERIGHT = 58, DEBUGACTION_CANCEL = 59,
    DEBUGACTION_A = 60, DEBUGACTION_B = 61, DEBUGACTION_C = 62, DEBUGACTION_D = 63, DEBUGACTION_L1 = 64,
    DEBUGACTION_R1 = 65, DEBUGACTION_L2 = 66, DEBUGACTION_R2 = 67, DEBUGACTION_SELECT = 68, DEBUGACTION_START = 69,
    DEBUGACTION_RESET_VALUE = 70, DEBUGACTION_RESET_SCENE = 71, DEBUGACTION_HELP = 72, DEBUGACTION_HIDE = 73,
    DEBUGACTION_SUPER_SPEED = 74, DEBUGACTION_EXPAND_ALL = 75, DEBUGACTION_LSTICK = 76, DEBUGACTION_RSTICK = 77,
    DEBUGACTION_UP = 78, DEBUGACTION_DOWN = 79, DEBUGACTION_LEFT = 80, DEBUGACTION_RIGHT = 81,
    DEBUGACTION_TOGGLEDEBUGCAM = 82, MISCACTION_DEBUGPADMODE = 83, MISCACTION_SKIPASSERT = 84, MISCACTION_A = 85,
    MISCACTION_B = 86, MISCACTION_C = 87, MISCACTION_D = 88, MISCACTION_L1 = 89, MISCACTION_R1 = 90,
    MISCACTION_L2 = 91, MISCACTION_R2 = 92, MISCACTION_LSTICK = 93, MISCACTION_RSTICK = 94, MISCACTION_SELECT = 95,
    MISCACTION_START = 96, MISCACTION_UP = 97, MISCACTION_DOWN = 98, MISCACTION_LEFT = 99, MISCACTION_RIGHT = 100,
    MISCACTION_HOME = 101, MISCACTION_CRASHDUMP = 102, MISCACTION_ALL = 103,
};
/// Actions with a Wii map row; the default map has rows for the first kDefaultMapRows only.
constexpr int kActionCount = 104;
constexpr int kDefaultMapRows = 96;

/// The family a map row belongs to: an input answers rows of its current type and of MISC.
enum PadType : int32_t { PADTYPE_DEBUG = 0, PADTYPE_MENU = 1, PADTYPE_GAME = 2, PADTYPE_MISC = 3, PADTYPE_LAST = 4 };

enum TapHoldStatus : int32_t { TapHold_Undetermined = 0, TapHold_Tap = 1, TapHold_Hold = 2 };

/// Quality of a pointer reading.
enum IRStatus : int32_t { IR_VALID = 0, IR_WARNING = 1, IR_ERROR = 2 };

/// Who writes an input.
enum OwnerType : int32_t { OWNER_HUMAN = 0, OWNER_AI = 1 };

/// The port value of an input that serves no game port.
constexpr uint32_t kNoPort = 0x7FC00000u;

} // namespace zPlayerInputNS

/// A stick or swing reduced to four directions.
enum InputDirection : int32_t {
    INPUT_DIR_UP = 0, INPUT_DIR_DOWN = 1, INPUT_DIR_LEFT = 2, INPUT_DIR_RIGHT = 3, INPUT_DIR_NONE = 4,
    INPUT_DIR_LAST = INPUT_DIR_NONE,
};

namespace Zozu {
/// Which motion unit of a controller is read: the remote or the Nunchuk.
enum ePad : int32_t { ePad_Primary = 0, ePad_Secondary = 1 };
enum ePadTilt : int32_t { ePadTilt_None = 0, ePadTilt_Up = 1, ePadTilt_Down = 2, ePadTilt_Left = 3, ePadTilt_Right = 4 };
enum ePadSwing : int32_t {
    ePadSwing_None = 0, ePadSwing_Up = 1, ePadSwing_Down = 2, ePadSwing_Left = 3, ePadSwing_Right = 4, ePadSwing_Any = 5,
};
enum ePadShake : int32_t {
    ePadShake_None = 0, ePadShake_UpDown = 1, ePadShake_LeftRight = 2, ePadShake_ForwardBack = 3, ePadShake_Any = 4,
};
} // namespace Zozu

/// The abstract controller. `which` of the button queries is an action when `mapped`, else a raw mask
/// of button bits (bit n = PadButtonIndex n); `any` asks for at least one button of the combination
/// rather than all of them. The queries answer non-zero for true.
class zPlayerInput {
public:
    using Action = zPlayerInputNS::Action;
    using PadType = zPlayerInputNS::PadType;

    virtual ~zPlayerInput() = default;
    virtual IO::PadLayout GetPadLayout() { return IO::PL_INVALID; }
    virtual IO::PadSubLayout GetPadSubLayout() { return IO::PSL_NONE; }
    virtual zPlayerInputNS::OwnerType GetOwnerType() = 0;
    virtual PadType GetPadType() = 0;
    virtual void SetPadType(PadType) {}
    /// The frame's step, with the game port the input serves.
    virtual void Update(unsigned int) {}
    virtual void Reset() {}
    virtual void DisablePad() {}
    virtual void EnablePad() {}
    virtual bool IsPadDisabled() { return false; }
    virtual void DisablePadType(PadType) {}
    virtual void EnablePadType(PadType) {}
    virtual bool IsPadTypeDisabled(PadType) { return false; }
    /// Hides presses already seen this frame from later queries of the same frame.
    virtual void ClearPressed(int) {}
    /// The combination went down this frame.
    virtual int Pressed(Action which, bool any, bool mapped) = 0;
    /// The combination is held.
    virtual int On(Action which, bool any, bool mapped) = 0;
    /// The combination was let go this frame.
    virtual int Released(Action which, bool any, bool mapped) = 0;
    virtual float Analog(Action which) = 0;
    /// Tells a short tap from a hold of the action.
    virtual bool TapHold(zPlayerInputNS::TapHoldStatus& status, Action which) = 0;
    virtual bool ValidateStick(unsigned int idx, PadType type) = 0;
    virtual xVec2 GetStickOffset(unsigned int idx, PadType type) = 0;
    virtual xVec2 GetStickDir(unsigned int idx, PadType type) = 0;
    virtual float GetStickMag(unsigned int idx, PadType type) = 0;
    virtual float GetStickNormMag(unsigned int idx, PadType type) = 0;
    virtual float GetStickAng(unsigned int idx, PadType type) = 0;
    virtual InputDirection StickOn(unsigned int idx, PadType type) = 0;
    virtual xVec3 GetTiltAxisAccel(Zozu::ePad unit, PadType type) = 0;
    virtual xVec3 GetTiltAngularVel(Zozu::ePad unit, PadType type) = 0;
    /// (pitch, roll).
    virtual xVec2 GetTiltAngles(Zozu::ePad unit, PadType type) = 0;
    virtual bool GetTiltAsDigital(Zozu::ePad unit, Zozu::ePadTilt dir, float threshold) = 0;
    virtual float GetTiltAsAnalog(Zozu::ePad unit, Zozu::ePadTilt dir) = 0;
    virtual bool GetSwing(Zozu::ePad unit, Zozu::ePadSwing dir, float threshold) = 0;
    virtual xVec2 GetSwing2D(Zozu::ePad unit, unsigned int& stability) = 0;
    virtual xVec3 GetSwing3D(Zozu::ePad unit, unsigned int& stability) = 0;
    virtual InputDirection SwingOn(Zozu::ePad unit, PadType type) = 0;
    /// Shakes a second along an axis.
    virtual float GetShakeSpeed(Zozu::ePad unit, Zozu::ePadShake axis) = 0;
    /// Completed up-and-down shakes.
    virtual unsigned int GetShakeCount(Zozu::ePad unit) = 0;
    virtual unsigned int GetAccRecordCount(Zozu::ePad unit) = 0;
    virtual void GetAccRecord(Zozu::ePad unit, unsigned int index, xVec3& out) = 0;
    virtual bool IsWiiClassicControllerConnected() = 0;
    virtual void EnableWiiClassicController() = 0;
    virtual void EnableWiiMotionPlus(bool extension) = 0;
    virtual void DisableWiiMotionPlus() = 0;
    virtual bool IsWiiMotionPlusConnected() = 0;
    virtual float GetWMPCalibration() = 0;
    virtual void ForceWMPCalibration() = 0;
    virtual float GetWMPYawSpeed() = 0;
    virtual float GetWMPPitchSpeed() = 0;
    virtual float GetWMPRollSpeed() = 0;
    virtual void GetWMPAngularSpeeds(float* yaw, float* pitch, float* roll) = 0;
    virtual float GetWMPGlobalYawSpeed() = 0;
    virtual float GetWMPGlobalPitchSpeed() = 0;
    virtual void GetWMPGlobalAngularSpeeds(float* yaw, float* pitch, float* roll) = 0;
    virtual float GetWMPYawAngle() = 0;
    virtual float GetWMPPitchAngle() = 0;
    virtual float GetWMPRollAngle() = 0;
    virtual void GetWMPAngles(float* yaw, float* pitch, float* roll) = 0;
    virtual xMat3x3 GetWMPOrientation() = 0;
    virtual xVec2 GetWMPLocalSwing2D() = 0;
    virtual xVec2 GetWMPGlobalSwing2D() = 0;
    /// The pointer position, -1 to 1 on both axes.
    virtual xVec2 GetIR(zPlayerInputNS::IRStatus& status, PadType type) = 0;
    /// The pointer in pixels of the owner's user-interface viewport, from its centre.
    virtual xVec2 GetIRToScreen(zPlayerInputNS::IRStatus& status, PadType type) = 0;
    virtual void StartRumble(float) {}
    virtual void StopRumble() {}
    virtual bool UserSceneReset() { return false; }
    virtual uint32_t GetPlayerInputPort() = 0;
    virtual bool NunchukConnected() { return false; }
    virtual bool WiiRemoteConnected() { return false; }
    virtual xVec2 GetDpadAsStick() { return {0.0f, 0.0f}; }
    virtual bool ZoomIn() { return false; }
    virtual bool ZoomOut() { return false; }
    virtual bool TargetingCamHold() { return false; }
    virtual bool FirstPersonCam() { return false; }
    virtual uint32_t FlyCheat() { return 0; }
    virtual uint32_t FlyCheatAI() { return 0; }
    virtual uint32_t FlyCheatUp() { return 0; }
    virtual uint32_t FlyCheatDown() { return 0; }
    virtual uint32_t DebugStatsToggle() { return 0; }

    /// The viewport of the player the pad manager gave this input to; 0 when no player owns it.
    int GetViewportIndex() const;
};
