/*
 * Holds the gesture of each context action and decides whether a player's input performs it.
 * WiiGestureMap is a single table indexed by action id and shared by all players.
 * WiiGestureMapSetDefaults writes the built-in entries, and EvaluateWiiGestureMap reads one entry,
 * whose inputType selects both the union member to use and the question put to the player's input.
 */
#include "Engine/Game/zVYRNContextActionGesture.h"

#include "Engine/Game/zPlayer.h"

using namespace zPlayerInputNS;

// Static storage starts zeroed, and zero is ePadInput_None, so an entry nobody has written
// evaluates to false.
GestureData WiiGestureMap[Zozu::END_eContextActionID_ENUM];

// Indexed by ePadButton, so the order must follow that enum.
const Action miscactionMap[ePadButton_None] = {
    MISCACTION_UP, MISCACTION_DOWN, MISCACTION_LEFT, MISCACTION_RIGHT, MISCACTION_A, MISCACTION_B, MISCACTION_C, MISCACTION_D,
    MISCACTION_L1, MISCACTION_L2, MISCACTION_LSTICK, MISCACTION_R1, MISCACTION_R2, MISCACTION_RSTICK, MISCACTION_SELECT, MISCACTION_START,
};

namespace {

// The built-in swing: the remote swung in any direction hard enough.
constexpr float kDefaultSwingMag = 1.2f;
constexpr uint32_t kDigShakes = 3;
constexpr uint32_t kFightTrapShakes = 5;

constexpr Zozu::eContextActionID kSwingActions[] = {
    Zozu::eContextActionID_LedgeHoist, Zozu::eContextActionID_BugSquish,   Zozu::eContextActionID_BugCatch,
    Zozu::eContextActionID_RopeCut,    Zozu::eContextActionID_Pry,         Zozu::eContextActionID_MeleeAttack,
    Zozu::eContextActionID_OsricBlowBalloon_Bridge, Zozu::eContextActionID_JoryRope,
};

GestureData ShakeCountGesture(uint32_t shakes) {
    GestureData g{};
    g.inputType = ePadInput_ShakeCount;
    g.shakeCountData = {Zozu::ePad_Primary, shakes};
    return g;
}

bool ButtonGesture(zPlayerInput& input, const GestureData::ButtonData& b) {
    // Guards the table lookup below: ePadButton_None is 16, one past the last entry.
    if (b.button < ePadButton_DpadUp || b.button >= ePadButton_None) return false;
    const Action action = miscactionMap[b.button];
    switch (b.buttonType) {
    case ePadButtonType_Press: return input.Pressed(action, false, true) != 0;
    case ePadButtonType_Release: return input.Released(action, false, true) != 0;
    case ePadButtonType_On: return input.On(action, false, true) != 0;
    }
    return false;
}

} // namespace

void WiiGestureMapSetDefaults() {
    for (Zozu::eContextActionID id : kSwingActions) {
        GestureData& g = WiiGestureMap[id];
        g = {};
        // The input type and the union member must be set as a pair, since evaluation trusts the
        // type to tell which member is valid.
        g.inputType = ePadInput_Swing;
        g.swingData = {Zozu::ePad_Primary, Zozu::ePadSwing_Any, kDefaultSwingMag};
    }
    WiiGestureMap[Zozu::eContextActionID_Dig] = ShakeCountGesture(kDigShakes);
    WiiGestureMap[Zozu::eContextActionID_FightTrap] = ShakeCountGesture(kFightTrapShakes);
}

bool GestureData::EvaluateWiiGestureMap(zPlayer* player, uint32_t id) {
    zPlayerInput* input = player ? player->playerInput : nullptr;
    // The id indexes the map directly, so 39 is the last one accepted.
    if (!input || id >= Zozu::END_eContextActionID_ENUM) return false;
    const GestureData& g = WiiGestureMap[id];
    switch (g.inputType) {
    case ePadInput_Button: return ButtonGesture(*input, g.buttonData);
    case ePadInput_Tilt:
        return g.tiltData.tilt != Zozu::ePadTilt_None && input->GetTiltAsDigital(g.tiltData.pad, g.tiltData.tilt, g.tiltData.tiltAngle);
    case ePadInput_Swing:
        return g.swingData.swing != Zozu::ePadSwing_None && input->GetSwing(g.swingData.pad, g.swingData.swing, g.swingData.swingMag);
    case ePadInput_ShakeSpeed:
        return g.shakeSpeedData.shake != Zozu::ePadShake_None &&
               g.shakeSpeedData.shakeSpeed < input->GetShakeSpeed(g.shakeSpeedData.pad, g.shakeSpeedData.shake);
    // Strictly greater, like the speed test above: with 3 stored, a reported count of 3 does not
    // pass and 4 does.
    case ePadInput_ShakeCount: return input->GetShakeCount(g.shakeCountData.pad) > g.shakeCountData.shakeCount;
    case ePadInput_None: return false;
    }
    return false;
}
