/*
 * A port's pointer counts as disabled while its timer is above zero: a reset writes 2 seconds, the
 * frame update subtracts dt, and the mask functions work out their answer from the timers at each
 * call.
 */
#include "Engine/Game/zUIMgr.h"
#include "Engine/Game/zUIMgrPointer.h"

namespace UIMgr {
float padDisabledTimer[4] = {};
bool pauseEnabled = true;
bool noPressStart = false;
} // namespace UIMgr

namespace {
constexpr float kPointerDisabledSeconds = 2.0f;
constexpr int kPointerPorts = 4;
} // namespace

void zUIMgrResetDisabledPointerTimer(int port) {
    if (port >= 0 && port < kPointerPorts) UIMgr::padDisabledTimer[port] = kPointerDisabledSeconds;
}

bool zUIMgrIsPointerDisabled(int mask) { return (zUIMgrGetPointerDisabled() & static_cast<unsigned int>(mask)) != 0; }

unsigned int zUIMgrGetPointerDisabled() {
    unsigned int mask = 0;
    // Timers of 0, 1.5, 0 and 2 set bits 1 and 3, which gives mask 10.
    for (int port = 0; port < kPointerPorts; ++port)
        if (UIMgr::padDisabledTimer[port] > 0.0f) mask |= 1u << port;
    return mask;
}

void zUIMgrEnablePause(bool enable) { UIMgr::pauseEnabled = enable; }

void zUIMgrUpdatePointerTimers(float dt) {
    for (float& timer : UIMgr::padDisabledTimer)
        if (timer > 0.0f) timer -= dt;
}
