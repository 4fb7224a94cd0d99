#pragma once
// The Wii gestures of the context actions: for each context action, the remote or Nunchuk motion (or
// the button) that performs it as well as the navigation or activity button. The map holds built-in
// defaults for the swing and shake actions, and the scene's gesture tables replace entries of it.

#include "Engine/Game/zPlayerInput.h"

#include <cstdint>

class zPlayer;

namespace Zozu {

/// The context actions; the numbering is also their priority (the highest offered one wins).
enum eContextActionID : uint8_t {
    eContextActionID_None = 0,
    eContextActionID_Jump = 1,
    eContextActionID_MeleeAttack = 2,
    eContextActionID_BugSquish = 3,
    eContextActionID_BugCatch = 4,
    eContextActionID_RopeTie = 5,
    eContextActionID_OsricBlowBalloon = 6,
    eContextActionID_OsricBlowBalloon_Bridge = 7,
    eContextActionID_Push = 8,
    eContextActionID_LedgeGrab = 9,
    eContextActionID_LedgeHoist = 10,
    eContextActionID_JoryDangle = 11,
    eContextActionID_FightTrap = 12,
    eContextActionID_ReleaseTrap = 13,
    eContextActionID_PopBalloons = 14,
    eContextActionID_Crawl = 15,
    eContextActionID_StepUp = 16,
    eContextActionID_Springboard = 17,
    eContextActionID_SpringboardBounce = 18,
    eContextActionID_Swim = 19,
    eContextActionID_Sniff = 20,
    eContextActionID_Dig = 21,
    eContextActionID_QuibDangle = 22,
    eContextActionID_PlantTrapped = 23,
    eContextActionID_Slide = 24,
    eContextActionID_VineSwing = 25,
    eContextActionID_Pry = 26,
    eContextActionID_BoskLever = 27,
    eContextActionID_RopeCut = 28,
    eContextActionID_Crank = 29,
    eContextActionID_TurnCrank = 30,
    eContextActionID_JoryRope = 31,
    eContextActionID_SinkingSurface = 32,
    eContextActionID_LedgeShimmy = 33,
    eContextActionID_LedgeShimmyRegainBalance = 34,
    eContextActionID_CaveWormStruggle = 35,
    eContextActionID_HouseBalloonBounce = 36,
    eContextActionID_HouseFloat = 37,
    eContextActionID_WiiShake = 38,
    eContextActionID_WiiSaw = 39,
    END_eContextActionID_ENUM = 40,
};

} // namespace Zozu

/// The kind of input a gesture waits for.
enum ePadInput : int32_t {
    ePadInput_None = 0, ePadInput_Button = 1, ePadInput_Tilt = 2, ePadInput_Swing = 3, ePadInput_ShakeSpeed = 4, ePadInput_ShakeCount = 5,
};
constexpr int32_t kPadInputCount = 6;

/// The buttons a gesture may name.
enum ePadButton : int32_t {
    ePadButton_DpadUp = 0, ePadButton_DpadDown = 1, ePadButton_DpadLeft = 2, ePadButton_DpadRight = 3, ePadButton_A = 4,
    ePadButton_B = 5, ePadButton_C = 6, ePadButton_D = 7, ePadButton_L1 = 8, ePadButton_L2 = 9, ePadButton_LStick = 10,
    ePadButton_R1 = 11, ePadButton_R2 = 12, ePadButton_RStick = 13, ePadButton_Select = 14, ePadButton_Start = 15,
    ePadButton_None = 16,
};

/// When a button gesture holds: the frame it goes down, the frame it is let go, or while held.
enum ePadButtonType : int32_t { ePadButtonType_Press = 0, ePadButtonType_Release = 1, ePadButtonType_On = 2 };

/// The miscellaneous action of each button (ePadButton_None has none).
extern const zPlayerInputNS::Action miscactionMap[ePadButton_None];

/// The gesture of one context action: its kind of input and that kind's values.
struct GestureData {
    struct ButtonData {
        ePadButton button;
        ePadButtonType buttonType;
    };
    struct TiltData {
        Zozu::ePad pad;
        Zozu::ePadTilt tilt;
        float tiltAngle; ///< radians
    };
    struct SwingData {
        Zozu::ePad pad;
        Zozu::ePadSwing swing;
        float swingMag;
    };
    struct ShakeSpeedData {
        Zozu::ePad pad;
        Zozu::ePadShake shake;
        float shakeSpeed; ///< shakes per second
    };
    struct ShakeCountData {
        Zozu::ePad pad;
        uint32_t shakeCount;
    };

    ePadInput inputType;
    union {
        ButtonData buttonData;
        TiltData tiltData;
        SwingData swingData;
        ShakeSpeedData shakeSpeedData;
        ShakeCountData shakeCountData;
    };

    /// Whether the player's input performs the gesture of context action `id` this frame; false for
    /// a player without input and for an id beyond the context actions.
    static bool EvaluateWiiGestureMap(zPlayer* player, uint32_t id);
};

/// The gesture of every context action, by id; no gesture until a scene sets the map up. The map
/// outlives scenes: entries a scene's tables set stay until another scene overwrites them.
extern GestureData WiiGestureMap[Zozu::END_eContextActionID_ENUM];

/// Writes the built-in gestures over their entries: a swing of the remote of magnitude 1.2 for the
/// swing actions, three shakes to dig and five to fight a trap.
void WiiGestureMapSetDefaults();
