/*
 * Answers controller queries from values that code writes: the button masks of this frame and the
 * one before, and two stick readings. Each frame ClearButtons has to run before SetButtons and
 * SetAnalog, since it empties what they write. The motion queries here report rest.
 */
#include "Engine/Game/zPlayerInputAI.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zPlayerInputMaps.h"

#include <cmath>

// Call this once a frame: a second call would copy the emptied buttons into oldButtons, and a held
// button would then read as a new press.
void zPlayerInputAI::ClearButtons() {
    oldButtons = buttons;
    buttons = 0;
    analog[0] = analog[1] = {0.0f, 0.0f};
}

void zPlayerInputAI::SetButtons(Action which, bool mapped) { buttons = Mask(which, mapped); }

void zPlayerInputAI::SetAnalog(int idx, xVec2 value) {
    if (idx == 0 || idx == 1) analog[idx] = value;
}

void zPlayerInputAI::Reset() {
    analog[0] = analog[1] = {0.0f, 0.0f};
    buttons = oldButtons = 0;
}

int32_t zPlayerInputAI::Mask(Action which, bool mapped) {
    if (!mapped) return which;
    // An action without a row gives mask 0, which makes every button query answer false.
    const zPlayerInputNS::ButtonMap* row = zPlayerInputNS::DefaultMapRow(which);
    return row ? row->buttonCombo : 0;
}

int zPlayerInputAI::Pressed(Action which, bool, bool mapped) {
    const int32_t mask = Mask(which, mapped);
    // With mask 4, buttons 4 after oldButtons 0 is a press; next frame both hold 4, so On stays
    // true but this does not.
    return (oldButtons & mask) == 0 && (buttons & mask) != 0;
}

int zPlayerInputAI::On(Action which, bool, bool mapped) { return (buttons & Mask(which, mapped)) != 0; }

int zPlayerInputAI::Released(Action which, bool any, bool mapped) { return Pressed(which, any, mapped); }

xVec2 zPlayerInputAI::Stick(unsigned int idx) const { return idx < 2 ? analog[idx] : xVec2{0.0f, 0.0f}; }

xVec2 zPlayerInputAI::GetStickOffset(unsigned int idx, PadType) { return Stick(idx); }
xVec2 zPlayerInputAI::GetStickDir(unsigned int idx, PadType) { return Stick(idx); }

float zPlayerInputAI::GetStickMag(unsigned int idx, PadType) {
    const xVec2 s = Stick(idx);
    return std::sqrt(s.x * s.x + s.y * s.y);
}

float zPlayerInputAI::GetStickNormMag(unsigned int idx, PadType type) { return GetStickMag(idx, type); }

float zPlayerInputAI::GetStickAng(unsigned int idx, PadType) {
    const xVec2 s = Stick(idx);
    // With x as the first argument the angle starts at the y axis: (0, 1) gives 0 and (1, 0) a
    // quarter turn.
    return xAngleClampFast(std::atan2(s.x, s.y));
}

xVec2 zPlayerInputAI::GetSwing2D(Zozu::ePad, unsigned int& stability) {
    stability = 0;
    return {0.0f, 0.0f};
}

xVec3 zPlayerInputAI::GetSwing3D(Zozu::ePad, unsigned int& stability) {
    stability = 0;
    return {0.0f, 0.0f, 0.0f};
}

// All three pointers are written untested, so none may be null.
void zPlayerInputAI::GetWMPAngularSpeeds(float* yaw, float* pitch, float* roll) { *yaw = *pitch = *roll = 0.0f; }
void zPlayerInputAI::GetWMPGlobalAngularSpeeds(float* yaw, float* pitch, float* roll) { *yaw = *pitch = *roll = 0.0f; }
void zPlayerInputAI::GetWMPAngles(float* yaw, float* pitch, float* roll) { *yaw = *pitch = *roll = 0.0f; }

xMat3x3 zPlayerInputAI::GetWMPOrientation() {
    xMat3x3 identity{};
    identity.right = g_X3;
    identity.up = g_Y3;
    identity.at = g_Z3;
    return identity;
}
