/*
 * Answers button, stick, pointer and rumble queries from `istate`, the live snapshot of the one
 * controller the input holds. Update settles each frame which controller that is; until TakePad
 * succeeds isDisabled stays true and the queries return neutral values. Button queries go through
 * QueryMask, which picks the map row and rejects the wrong pad type, while stick and pointer
 * queries go through TypeAllowed. The tap-or-hold timer, the last valid pointer position and the
 * running rumble intensity are carried between calls, so TapHold and GetIR depend on regular
 * polling.
 */
#include "Engine/Game/zPlayerInputHuman.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xTRC.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerInputMaps.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zPlayerInputScenes.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/IO/Pad/Pad.h"
#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Engine/System/Time.h"

#include <bit>
#include <cmath>

using namespace zPlayerInputNS;

namespace {

constexpr float kTapHoldMilliseconds = 500.0f;
constexpr float kPointerGraceSeconds = 5.0f;
constexpr float kStickOnMagnitude = 0.5f;
constexpr float kRumbleSameIntensity = 0.00001f;
constexpr float kInputQuarterPi = kPi / 4.0f;
constexpr float kInputThreeQuarterPi = 3.0f * kPi / 4.0f;

int64_t InputNowTicks() { return System::GetBaseTime().ticks; }
float InputMillisecondsSince(int64_t ticks) { return System::Time{InputNowTicks() - ticks}.GetMilliseconds(); }
float InputSecondsSince(int64_t ticks) { return System::Time{InputNowTicks() - ticks}.GetSeconds(); }

xVec2 StickVec2(const Math::Vector2& v) { return {v.x, v.y}; }

} // namespace

zPlayerInputHuman::zPlayerInputHuman() { Reset(); }

// Left straddles the wrap from pi to -pi and so needs two ranges. The half-open ends leave no gap
// and no overlap: pi/4 is up, 3pi/4 is left, -pi/4 is right. An angle of 3pi/2 yields none, not
// down.
InputDirection zPlayerInputHuman::AngleToDirection(float a) {
    if (a >= kInputQuarterPi && a < kInputThreeQuarterPi) return INPUT_DIR_UP;
    if (a >= -kInputThreeQuarterPi && a < -kInputQuarterPi) return INPUT_DIR_DOWN;
    if ((a >= kInputThreeQuarterPi && a <= kPi) || (a >= -kPi && a < -kInputThreeQuarterPi)) return INPUT_DIR_LEFT;
    if (a >= -kInputQuarterPi && a < kInputQuarterPi) return INPUT_DIR_RIGHT;
    return INPUT_DIR_NONE;
}

// ---- Holding a controller ---------------------------------------------------------------------------

void zPlayerInputHuman::Update(unsigned int port) {
    // A controller taken in this call has its Nunchuk tracked from the next one on, and one let go
    // by KeepPad is replaced on the next call at the earliest.
    if (!curPad) TakePad(port);
    else if (KeepPad(port)) TrackNunchuk(port);
    if (!curPad || curPort == kNoPort) return;
    // Refreshed from the device each frame, so that KeepPad sees on the next frame that the
    // controller has moved to another port.
    curPort = static_cast<uint32_t>(curPad->GetDevicePort());
    // Requests made while no controller was held are replayed here, and the flag is dropped so
    // that each is replayed once.
    if (shouldEnableWiiClassicController) {
        EnableWiiClassicController();
        shouldEnableWiiClassicController = false;
    }
    if (shouldEnableWiiMotionPlus) {
        EnableWiiMotionPlus(wiiMotionPlusExtension);
        shouldEnableWiiMotionPlus = false;
    }
}

void zPlayerInputHuman::TakePad(unsigned int port) {
    IO::Pad* pad = IO::GetAttachedPadFromPort(port);
    // A refusal by the pad manager leaves the input without a controller, and the next Update
    // tries again.
    if (!GetPadManager()->AcquirePad(pad)) return;
    const uint32_t oldPort = curPort;
    curPad = pad;
    curPort = port;
    isDisabled = false;
    xTRCPadInsert(static_cast<int>(port));
    xTRCSwapPorts(static_cast<int>(oldPort), pad->GetDevicePort());
    curPort = static_cast<uint32_t>(pad->GetDevicePort());
}

bool zPlayerInputHuman::KeepPad(unsigned int port) {
    const IO::PadInput& in = curPad->istate;
    const bool unplugged = (in.changed & IO::kPadPresentFlag) != 0 && (in.flags & IO::kPadPresentFlag) == 0;
    if (!unplugged && curPort == port) return true;
    // If the manager refuses the release, nothing is reset and the controller still counts as
    // held, which is why the result comes from curPad and not from the test above.
    if (GetPadManager()->ReleasePad(curPad)) {
        curPort = kNoPort;
        curPad = nullptr;
        isDisabled = true;
        xTRCPadRemove(static_cast<int>(port));
    }
    return curPad != nullptr;
}

void zPlayerInputHuman::TrackNunchuk(unsigned int port) {
    const bool nunchuk = curPad->istate.padSubLayout == IO::PSL_WII_NUNCHUK;
    if (nunchuk == nunchukConnected) return;
    nunchukConnected = nunchuk;
    // Listeners get ports counted from 1: port 0 is broadcast as 1.
    const float value = static_cast<float>(port + 1);
    if (nunchuk) {
        OSReport("Controller on port %d has connected its nunchuk.\n", static_cast<int>(port));
        Scaleform::SFWrap_BroadcastEvent(Scaleform::eSFEvent_Nunchuk_Connected, value);
    } else {
        OSReport("Controller on port %d has disconnected its nunchuk.\n", static_cast<int>(port));
        Scaleform::SFWrap_BroadcastEvent(Scaleform::eSFEvent_Nunchuk_Disconnected, value);
    }
}

void zPlayerInputHuman::Reset() {
    // Times and last values in the records may stay stale, because a new shake writes them before
    // it reads them.
    wasSwinging = false;
    for (ShakeRecognition& r : shakeRecognition) {
        r.shakeInProgress = false;
        r.shakeCounter = 0;
    }
}

IO::PadLayout zPlayerInputHuman::GetPadLayout() { return curPad ? curPad->istate.padLayout : IO::PL_INVALID; }
IO::PadSubLayout zPlayerInputHuman::GetPadSubLayout() { return curPad ? curPad->istate.padSubLayout : IO::PSL_NONE; }

void zPlayerInputHuman::EnablePad() {
    if (curPad) isDisabled = false;
}

void zPlayerInputHuman::DisablePadType(PadType type) {
    if (type >= 0 && type < PADTYPE_LAST) disabledTypes[type] = true;
}

void zPlayerInputHuman::EnablePadType(PadType type) {
    if (type >= 0 && type < PADTYPE_LAST) disabledTypes[type] = false;
}

bool zPlayerInputHuman::IsPadTypeDisabled(PadType type) {
    // With no controller every type counts as disabled. With one, an out-of-range type reads as
    // not disabled here, whereas TypeAllowed refuses it.
    if (!curPad) return true;
    return type >= 0 && type < PADTYPE_LAST && disabledTypes[type];
}

bool zPlayerInputHuman::TypeAllowed(PadType type) const {
    if (type < 0 || type >= PADTYPE_LAST || disabledTypes[type]) return false;
    return type == PADTYPE_DEBUG || curPadType != PADTYPE_DEBUG;
}

bool zPlayerInputHuman::IsClassic() const { return curPad && curPad->istate.padSubLayout == IO::PSL_WII_CLASSIC; }

// ---- Buttons ----------------------------------------------------------------------------------------

void zPlayerInputHuman::ClearPressed(int mask) {
    // Drops the change bits and keeps the held ones: Pressed and Released lose their edge for
    // these buttons, while On still sees them.
    if (curPad) curPad->istate.changed &= ~mask;
}

bool zPlayerInputHuman::QueryMask(Action which, bool mapped, int32_t& mask) {
    if (isDisabled || !curPad) return false;
    if (!mapped) {
        mask = which;
        return true;
    }
    const ButtonMap* row = GetPadLayout() == IO::PL_WII ? WiiMapRow(which) : DefaultMapRow(which);
    if (!row) return false;
    const int32_t type = row->buttonType;
    if (type < 0 || type >= PADTYPE_LAST || disabledTypes[type]) return false;
    // A row answers in its own pad mode; PADTYPE_MISC rows answer in every mode.
    if (type != curPadType && type != PADTYPE_MISC) return false;
    mask = row->buttonCombo;
    return true;
}

int zPlayerInputHuman::Pressed(Action which, bool any, bool mapped) {
    int32_t m = 0;
    if (!QueryMask(which, mapped, m)) return 0;
    const int32_t f = curPad->istate.flags, g = curPad->istate.changed;
    // A mapped press needs the whole combination down and at least one of its buttons new, so it
    // fires when the last button joins. With m = 6, flags 6 and changed 4, held is 6 and pressed
    // is 4, which gives 1. With flags 4, held differs from m and the answer is 0, or 4 when `any`
    // is set.
    const int32_t held = f & m, pressed = held & g;
    if (!mapped || any) return pressed;
    return held == m && pressed != 0;
}

int zPlayerInputHuman::On(Action which, bool any, bool mapped) {
    int32_t m = 0;
    if (!QueryMask(which, mapped, m)) return 0;
    const int32_t f = curPad->istate.flags;
    if (mapped && any) return f & m;
    return (m & f) == m;
}

int zPlayerInputHuman::Released(Action which, bool any, bool mapped) {
    int32_t m = 0;
    if (!QueryMask(which, mapped, m)) return 0;
    const int32_t f = curPad->istate.flags, g = curPad->istate.changed;
    const int32_t released = m & ~f & g;
    if (!mapped || any) return released;
    // Each button of the combination must be still down or let go this frame, and at least one let
    // go. With m = 6, flags 2 and changed 4, released is 4 and 2 | 4 equals 6, so the answer is 1;
    // once changed is 0 again, so is the answer.
    return ((f & m) | released) == m && released != 0;
}

float zPlayerInputHuman::Analog(Action which) {
    if (!IsClassic() || isDisabled) return 0.0f;
    const ButtonMap* row = WiiMapRow(which);
    if (!row) return 0.0f;
    const int32_t type = row->buttonType, m = row->buttonCombo;
    if (disabledTypes[type] || (type != curPadType && type != PADTYPE_MISC)) return 0.0f;
    // One button, one pressure: a combination has none to read.
    if (m <= 0 || (m & (m - 1)) != 0) return 0.0f;
    // The position of the single bit is the pressure index: m = 16 gives button 4. A mask of 24
    // was refused above, since 24 & 23 is 16.
    const int button = std::countr_zero(static_cast<uint32_t>(m));
    return button < IO::MAX_PAD_BUTTON ? curPad->istate.pressure[button] : 0.0f;
}

bool zPlayerInputHuman::TapHold(TapHoldStatus& status, Action which) {
    status = TapHold_Undetermined;
    if (isDisabled) return false;
    // A press edge restarts the clock, and there is one clock for the input, not one per action. A
    // release after 300 ms gives a tap; a button still down at 500 ms gives a hold on each call
    // until it is let go.
    if (Pressed(which, false, true)) {
        tapHoldBaseTime = InputNowTicks();
        tapHoldTimerStart = 1;
        return false;
    }
    if (!tapHoldTimerStart) return false;
    if (InputMillisecondsSince(tapHoldBaseTime) < kTapHoldMilliseconds) {
        if (!Released(which, false, true)) return false;
        status = TapHold_Tap;
        return true;
    }
    if (On(which, false, true)) {
        status = TapHold_Hold;
        return true;
    }
    // The button is up and the tap time has passed: disarm, so that a new press is needed before
    // another answer.
    tapHoldTimerStart = 0;
    return false;
}

xVec2 zPlayerInputHuman::GetDpadAsStick() {
    if (isDisabled) return {0.0f, 0.0f};
    // Right wins over left and up over down when both are held. A diagonal is (1, 1), longer than
    // 1, as it is not normalised.
    const float x = On(MISCACTION_RIGHT, false, true) ? 1.0f : On(MISCACTION_LEFT, false, true) ? -1.0f : 0.0f;
    const float y = On(MISCACTION_UP, false, true) ? 1.0f : On(MISCACTION_DOWN, false, true) ? -1.0f : 0.0f;
    return {x, y};
}

uint32_t zPlayerInputHuman::FlyCheat() {
    if (isDisabled || !globals.enableFriendlyFly) return 0;
    if (IsClassic()) return Pressed(GAMEACTION_FLYCHEAT_CLASSIC, false, true) != 0;
    // The edge comes from the second action alone, so keeping both held fires once.
    return On(GAMEACTION_FLYCHEAT_SHIFT, false, true) && Pressed(GAMEACTION_FLYCHEAT, false, true);
}

uint32_t zPlayerInputHuman::FlyCheatAI() {
    if (isDisabled || !globals.enableFriendlyFly) return 0;
    if (IsClassic()) return Pressed(GAMEACTION_FLYCHEATAI_CLASSIC, false, true) != 0;
    return On(GAMEACTION_FLYCHEAT_SHIFT, false, true) && Pressed(GAMEACTION_FLYCHEATAI, false, true);
}

uint32_t zPlayerInputHuman::FlyCheatUp() {
    if (isDisabled) return 0;
    if (IsClassic()) return On(GAMEACTION_FLYCHEAT_UP_CLASSIC, false, true) != 0;
    return On(GAMEACTION_FLYCHEAT_UP, false, true) &&
           (On(GAMEACTION_FLYCHEAT_SHIFT, false, true) || On(GAMEACTION_FLYCHEAT_TURBO, false, true));
}

uint32_t zPlayerInputHuman::FlyCheatDown() {
    if (isDisabled) return 0;
    if (IsClassic()) return On(GAMEACTION_FLYCHEAT_DOWN_CLASSIC, false, true) != 0;
    return On(GAMEACTION_FLYCHEAT_DOWN, false, true) &&
           (On(GAMEACTION_FLYCHEAT_SHIFT, false, true) || On(GAMEACTION_FLYCHEAT_TURBO, false, true));
}

uint32_t zPlayerInputHuman::DebugStatsToggle() {
    if (isDisabled) return 0;
    return On(MISCACTION_L1, false, true) && Pressed(MISCACTION_SELECT, false, true);
}

// ---- Sticks -----------------------------------------------------------------------------------------

bool zPlayerInputHuman::ValidateStick(unsigned int idx, PadType type) {
    if (isDisabled || !curPad || idx >= 2 || !TypeAllowed(type)) return false;
    // The biplane scenes read only the first stick.
    if (zSceneIsBiplaneScene(PadSceneId())) return idx == 0;
    // Without a Classic Controller the second stick is refused.
    return idx == 0 || IsClassic();
}

xVec2 zPlayerInputHuman::GetStickOffset(unsigned int idx, PadType type) {
    if (!ValidateStick(idx, type)) return {0.0f, 0.0f};
    return StickVec2(curPad->istate.stick[IsClassic() ? idx : 0].off);
}

xVec2 zPlayerInputHuman::GetStickDir(unsigned int idx, PadType type) {
    return ValidateStick(idx, type) ? StickVec2(curPad->istate.stick[0].dir) : xVec2{0.0f, 0.0f};
}

float zPlayerInputHuman::GetStickMag(unsigned int idx, PadType type) {
    return ValidateStick(idx, type) ? curPad->istate.stick[0].mag : 0.0f;
}

float zPlayerInputHuman::GetStickNormMag(unsigned int idx, PadType type) {
    return ValidateStick(idx, type) ? curPad->istate.stick[0].normMag : 0.0f;
}

float zPlayerInputHuman::GetStickAng(unsigned int idx, PadType type) {
    return ValidateStick(idx, type) ? curPad->istate.stick[0].ang : 0.0f;
}

InputDirection zPlayerInputHuman::StickOn(unsigned int idx, PadType type) {
    if (!ValidateStick(idx, type) || GetStickMag(idx, type) < kStickOnMagnitude) return INPUT_DIR_NONE;
    return AngleToDirection(GetStickAng(idx, type));
}

// ---- Pointer and rumble -----------------------------------------------------------------------------

xVec2 zPlayerInputHuman::GetIR(IRStatus& status, PadType type) {
    status = IR_ERROR;
    if (isDisabled || !curPad || !TypeAllowed(type)) return {0.0f, 0.0f};
    const IO::PadIRData& ir = curPad->istate.irPointer;
    if (ir.status == IO::PadIRData::VALID_1 || ir.status == IO::PadIRData::VALID_2) {
        // Position and time are stored together, as a later dropout draws on both. With the last
        // valid reading at 10 s, a bad one at 14 s returns that position as a warning, and one at
        // 15 s returns (0, 0) as an error.
        prevIR = {ir.x, ir.y};
        timerBadIR = InputNowTicks();
        status = IR_VALID;
        return prevIR;
    }
    if (InputSecondsSince(timerBadIR) < kPointerGraceSeconds) {
        status = IR_WARNING;
        return prevIR;
    }
    return {0.0f, 0.0f};
}

// The pointer in pixels of the owning player's interface viewport, from its centre; an input no player
// owns has no viewport to scale to.
xVec2 zPlayerInputHuman::GetIRToScreen(IRStatus& status, PadType type) {
    if (isDisabled) return {0.0f, 0.0f};
    const zPlayer* owner = zPlayerInputNS::GetPadManager()->GetPadOwner(this);
    if (!owner || owner->viewportIndex < 0 || owner->viewportIndex >= kViewportCount) return {0.0f, 0.0f};
    const Graphics::Viewport* ui = zViewportGetUIViewport(owner->viewportIndex);
    const xVec2 ir = GetIR(status, type);
    // Half the viewport's size is the reach of a pointer value of 1: ir.x = 1 in a viewport 640
    // wide gives 320.
    return {ir.x * 0.5f * static_cast<float>(ui->rect.w), ir.y * 0.5f * static_cast<float>(ui->rect.h)};
}

void zPlayerInputHuman::StartRumble(float intensity) {
    // A difference, not a ratio: an intensity of 0 must not divide.
    if (isDisabled || std::fabs(prevIntensity - intensity) <= kRumbleSameIntensity) return;
    if (curPad && curPad->device) curPad->device->StartRumble(static_cast<int>(curPort), intensity);
    prevIntensity = intensity;
}

void zPlayerInputHuman::StopRumble() {
    if (isDisabled || std::fabs(prevIntensity) <= kRumbleSameIntensity) return;
    if (curPad && curPad->device) curPad->device->StopRumble(static_cast<int>(curPort));
    prevIntensity = 0.0f;
}
