// Scripted remotes. Each channel keeps the state the script gives it; at every retrace the script's
// due lines are applied, the callbacks learn what changed, and each connected remote's samples of the
// new frame are taken. The library is used from the thread that waits for the retrace (the main
// thread), callbacks included, so it needs no lock.
#include "Platform/Console/Pad/Pad.h"

#include "Platform/Console/HomeMenu/HomeMenu.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Console/VI/VI.h"
#include "Platform/Host/FrontEnd.h"
#include "Platform/Host/Harness.h"
#include "Platform/Host/InputScript.h"

#include <cmath>
#include <cstring>

namespace {

struct Channel {
    bool connected;
    bool busy;
    bool motionPlusFitted;
    bool pointer;
    bool motor;
    bool calibrated;
    bool connectPending;    ///< connected while no connection callback could hear of it
    bool identifying;       ///< just reported as connected: probes answer "busy" until the next retrace
    bool disconnectPending; ///< disconnected since the last delivery
    uint32_t extension;     ///< 0 none, 1 Nunchuk, 2 Classic, 3 unsupported
    uint8_t motionPlusMode;
    int32_t motionPlusRequest; ///< mode asked for and not answered yet, or -1
    int32_t format;
    uint32_t reportedType;     ///< the device type the callbacks last reported
    int8_t error;
    KPADStatus state;
    KPADUnifiedWpadStatus gyro;
    KPADStatus pushed[PAD_MAX_SAMPLES];
    KPADUnifiedWpadStatus pushedGyro[PAD_MAX_SAMPLES];
    int pushedCount;
    KPADStatus samples[PAD_MAX_SAMPLES]; ///< this frame's samples, oldest first
    KPADUnifiedWpadStatus sampleGyro[PAD_MAX_SAMPLES];
    int sampleCount;
    WPADExtensionCallback extensionCallback;
    KPADConnectCallback connectCallback;
    KPADControlMplsCallback motionPlusCallback;
};

Channel gChannels[PAD_CHANNELS];
bool gStateReady = false;

Channel* Get(int32_t channel) { return channel >= 0 && channel < PAD_CHANNELS ? &gChannels[channel] : nullptr; }

// A remote at rest, held level, pointing nowhere.
void PrepareStates() {
    if (gStateReady) return;
    gStateReady = true;
    for (Channel& c : gChannels) {
        c = Channel{};
        c.motionPlusRequest = -1;
        c.state.acc = {0.0f, -1.0f, 0.0f};
        c.state.horizon = {1.0f, 0.0f};
        c.state.nunchuk.acc = {0.0f, -1.0f, 0.0f};
    }
}

// Installs one of a channel's callbacks; returns the previous one (null for a channel that does not exist).
template <typename Callback>
Callback SwapCallback(int32_t channel, Callback Channel::*slot, Callback callback) {
    PrepareStates();
    Channel* c = Get(channel);
    if (!c) return nullptr;
    const Callback old = c->*slot;
    c->*slot = callback;
    return old;
}

uint32_t DeviceType(const Channel& c) {
    if (c.motionPlusMode == PAD_MPLS_MODE_NUNCHUK) return PAD_DEV_MOTIONPLUS_NUNCHUK;
    if (c.motionPlusMode == PAD_MPLS_MODE_ALONE) return c.extension == PAD_DEV_CLASSIC ? PAD_DEV_MOTIONPLUS_CLASSIC : PAD_DEV_MOTIONPLUS;
    return c.extension;
}

// The current state as one sample: what the device type and the pointer switch let through.
void MakeSample(const Channel& c, KPADStatus& s, KPADUnifiedWpadStatus& g) {
    const uint32_t type = DeviceType(c);
    s = c.state;
    s.dev_type = static_cast<uint8_t>(type);
    s.wpad_err = c.error;
    if (!c.pointer) s.dpd_valid_fg = 0;
    if (type != PAD_DEV_NUNCHUK && type != PAD_DEV_MOTIONPLUS_NUNCHUK) {
        s.nunchuk = KPADNunchukStatus{};
        s.hold &= ~(PAD_BUTTON_C | PAD_BUTTON_Z);
    }
    if (type != PAD_DEV_CLASSIC && type != PAD_DEV_MOTIONPLUS_CLASSIC) s.classic = KPADClassicStatus{};
    g = c.motionPlusMode != PAD_MPLS_MODE_OFF ? c.gyro : KPADUnifiedWpadStatus{};
}

void Play(const Host::InputEvent& e) {
    using Host::InputCommand;
    if (e.command == InputCommand::Reset) {
        OSPressResetButton();
        return;
    }
    if (e.command == InputCommand::Power) {
        OSPressPowerButton();
        return;
    }
    if (e.command == InputCommand::HomeMenu) {
        HBMScriptChoose(static_cast<int>(e.word));
        return;
    }
    Channel* c = Get(e.channel);
    if (!c) return;
    KPADStatus& s = c->state;
    switch (e.command) {
    case InputCommand::Connect:
        if (!c->connected) {
            c->connected = true;
            c->connectPending = true;
        }
        break;
    case InputCommand::Disconnect:
        if (c->connected) {
            c->connected = false;
            c->connectPending = c->identifying = false;
            c->disconnectPending = true;
            c->motor = false;
            c->motionPlusMode = PAD_MPLS_MODE_OFF;
            c->motionPlusRequest = -1;
            c->sampleCount = c->pushedCount = 0;
        }
        break;
    case InputCommand::Extension: c->extension = e.word; break;
    case InputCommand::MotionPlus:
        c->motionPlusFitted = e.word != 0;
        if (!c->motionPlusFitted) c->motionPlusMode = PAD_MPLS_MODE_OFF;
        break;
    case InputCommand::Buttons: s.hold = e.word; break;
    case InputCommand::ClassicButtons: s.classic.hold = e.word; break;
    case InputCommand::Stick: s.nunchuk.stick = {e.v[0], e.v[1]}; break;
    case InputCommand::LeftStick: s.classic.lstick = {e.v[0], e.v[1]}; break;
    case InputCommand::RightStick: s.classic.rstick = {e.v[0], e.v[1]}; break;
    case InputCommand::Triggers:
        s.classic.ltrigger = e.v[0];
        s.classic.rtrigger = e.v[1];
        break;
    case InputCommand::Acc: s.acc = {e.v[0], e.v[1], e.v[2]}; break;
    case InputCommand::NunchukAcc: s.nunchuk.acc = {e.v[0], e.v[1], e.v[2]}; break;
    case InputCommand::Pointer:
        s.pos = {e.v[0], e.v[1]};
        s.dpd_valid_fg = static_cast<int8_t>(e.word);
        s.dist = e.v[2];
        break;
    case InputCommand::Horizon: s.horizon = {e.v[0], e.v[1]}; break;
    case InputCommand::Gyro:
        c->gyro.rate = {e.v[0], e.v[1], e.v[2]};
        c->gyro.angle = {e.v[3], e.v[4], e.v[5]};
        break;
    case InputCommand::Error: c->error = static_cast<int8_t>(static_cast<int32_t>(e.word)); break;
    case InputCommand::Busy: c->busy = e.word != 0; break;
    case InputCommand::Push:
        if (c->pushedCount == PAD_MAX_SAMPLES) {
            // The queue keeps the newest samples.
            std::memmove(c->pushed, c->pushed + 1, sizeof c->pushed - sizeof c->pushed[0]);
            std::memmove(c->pushedGyro, c->pushedGyro + 1, sizeof c->pushedGyro - sizeof c->pushedGyro[0]);
            --c->pushedCount;
        }
        MakeSample(*c, c->pushed[c->pushedCount], c->pushedGyro[c->pushedCount]);
        ++c->pushedCount;
        break;
    case InputCommand::Reset:
    case InputCommand::Power:
    case InputCommand::HomeMenu: break;
    }
}

// Tells the callbacks what changed since the last delivery, in the order it happened to the remote. A
// remote is identified in the retrace after its connection is reported: until then its probes answer
// "busy", and an extension found then is reported through the extension callback.
void Deliver() {
    for (int32_t i = 0; i < PAD_CHANNELS; ++i) {
        Channel& c = gChannels[i];
        if (c.disconnectPending) {
            c.disconnectPending = false;
            c.identifying = false;
            if (c.connectCallback) c.connectCallback(i, PAD_REASON_DISCONNECTED);
        }
        if (c.connectPending && c.connectCallback) {
            c.connectPending = false;
            c.identifying = true;
            c.reportedType = PAD_DEV_REMOTE;
            c.connectCallback(i, PAD_REASON_CONNECTED);
            continue;
        }
        if (!c.connected || c.connectPending) continue;
        c.identifying = false;
        const int32_t request = c.motionPlusRequest;
        c.motionPlusRequest = -1;
        if (request >= 0 && c.motionPlusFitted) c.motionPlusMode = static_cast<uint8_t>(request);
        if (DeviceType(c) != c.reportedType && c.extensionCallback) {
            c.reportedType = DeviceType(c);
            c.extensionCallback(i, static_cast<long>(c.reportedType));
        }
        if (request >= 0 && c.motionPlusCallback)
            c.motionPlusCallback(i, c.motionPlusFitted ? PAD_MPLS_RESULT_ON : PAD_MPLS_RESULT_NOT_FOUND);
    }
}

// This frame's samples: the pushed ones, or one of the current state.
void TakeSamples() {
    for (Channel& c : gChannels) {
        c.sampleCount = 0;
        if (c.connected) {
            if (c.pushedCount > 0) {
                std::memcpy(c.samples, c.pushed, sizeof c.pushed[0] * static_cast<size_t>(c.pushedCount));
                std::memcpy(c.sampleGyro, c.pushedGyro, sizeof c.pushedGyro[0] * static_cast<size_t>(c.pushedCount));
                c.sampleCount = c.pushedCount;
            } else {
                MakeSample(c, c.samples[0], c.sampleGyro[0]);
                c.sampleCount = 1;
            }
        }
        c.pushedCount = 0;
    }
}

} // namespace

void WPADRegisterAllocator(WPADAllocFunction, WPADFreeFunction) {}

int32_t WPADProbe(int32_t channel, uint32_t* type) {
    PrepareStates();
    const Channel* c = Get(channel);
    // A remote exists for the program once the connection callback has heard of it.
    if (!c || !c->connected || c->connectPending) return PAD_RESULT_NO_CONTROLLER;
    if (type) *type = DeviceType(*c);
    return c->busy || c->identifying ? PAD_RESULT_BUSY : PAD_RESULT_OK;
}

void WPADSetDataFormat(int32_t channel, int32_t format) {
    PrepareStates();
    if (Channel* c = Get(channel)) c->format = format;
}

void WPADControlMotor(int32_t channel, uint32_t command) {
    PrepareStates();
    Channel* c = Get(channel);
    if (!c || !c->connected) return;
    const bool on = command == PAD_MOTOR_RUMBLE;
    if (c->motor == on) return;
    c->motor = on;
    Host::TracePrint(Host::Trace::Rumble, "rumble port=%d motor=%s", channel, on ? "on" : "off");
    if (const Host::FrontEnd* frontEnd = Host::OpenFrontEnd(); frontEnd && frontEnd->rumble) frontEnd->rumble(channel, on);
}

void WPADSetAutoSleepTime(uint8_t) {}

WPADExtensionCallback WPADSetExtensionCallback(int32_t channel, WPADExtensionCallback callback) {
    return SwapCallback(channel, &Channel::extensionCallback, callback);
}

void KPADInit() {
    PrepareStates();
    Host::GetInputScript().PlayUntil(VIGetRetraceCount() + 1, Play);
    TakeSamples();
}

KPADConnectCallback KPADSetConnectCallback(int32_t channel, KPADConnectCallback callback) {
    return SwapCallback(channel, &Channel::connectCallback, callback);
}

KPADControlMplsCallback KPADSetControlMplsCallback(int32_t channel, KPADControlMplsCallback callback) {
    return SwapCallback(channel, &Channel::motionPlusCallback, callback);
}

void KPADSetPosParam(int32_t, float, float) {}
void KPADSetAccParam(int32_t, float, float) {}

int32_t KPADRead(int32_t channel, KPADStatus* samples, uint32_t max) {
    PrepareStates();
    const Channel* c = Get(channel);
    if (!c || !c->connected || !samples) return 0;
    const int32_t n = c->sampleCount < static_cast<int32_t>(max) ? c->sampleCount : static_cast<int32_t>(max);
    for (int32_t i = 0; i < n; ++i) samples[i] = c->samples[c->sampleCount - 1 - i];
    return n;
}

void KPADEnableDPD(int32_t channel) {
    PrepareStates();
    if (Channel* c = Get(channel)) c->pointer = true;
}

void KPADDisableDPD(int32_t channel) {
    PrepareStates();
    if (Channel* c = Get(channel)) c->pointer = false;
}

void KPADEnableMpls(int32_t channel, uint8_t mode) {
    PrepareStates();
    Channel* c = Get(channel);
    if (c && c->connected && (mode == PAD_MPLS_MODE_ALONE || mode == PAD_MPLS_MODE_NUNCHUK)) c->motionPlusRequest = mode;
}

void KPADDisableMpls(int32_t channel) {
    PrepareStates();
    if (Channel* c = Get(channel)) {
        c->motionPlusMode = PAD_MPLS_MODE_OFF;
        c->motionPlusRequest = -1;
    }
}

uint8_t KPADGetMplsStatus(int32_t channel) {
    PrepareStates();
    const Channel* c = Get(channel);
    return c ? c->motionPlusMode : static_cast<uint8_t>(PAD_MPLS_MODE_OFF);
}

void KPADGetUnifiedWpadStatus(int32_t channel, KPADUnifiedWpadStatus* samples, uint32_t count) {
    PrepareStates();
    const Channel* c = Get(channel);
    if (!samples) return;
    for (uint32_t i = 0; i < count; ++i) {
        const bool have = c && static_cast<int32_t>(i) < c->sampleCount;
        samples[i] = have ? c->sampleGyro[c->sampleCount - 1 - static_cast<int32_t>(i)] : KPADUnifiedWpadStatus{};
    }
}

uint32_t KMPLSGetLibWorkSize() { return 0x4000; }
void KMPLSInit(void*) {}

void KMPLSRead(int32_t, KMPLSStatus* status, const KPADUnifiedWpadStatus* samples, uint32_t count) {
    if (!status) return;
    *status = KMPLSStatus{};
    if (!samples || count == 0) return;
    status->rate = samples[0].rate;
    status->angle = samples[0].angle;
    const float sp = std::sin(status->angle.x), cp = std::cos(status->angle.x);
    const float sy = std::sin(status->angle.y), cy = std::cos(status->angle.y);
    const float sr = std::sin(status->angle.z), cr = std::cos(status->angle.z);
    status->dirX = {cy * cr + sy * sp * sr, cp * sr, -sy * cr + cy * sp * sr};
    status->dirY = {-cy * sr + sy * sp * cr, cp * cr, sy * sr + cy * sp * cr};
    status->dirZ = {sy * cp, -sp, cy * cp};
}

void KMPLSStartCalibration(int32_t channel) {
    PrepareStates();
    if (Channel* c = Get(channel)) c->calibrated = true;
}

float KMPLSWorkCalibration(int32_t channel) {
    PrepareStates();
    const Channel* c = Get(channel);
    return c && c->calibrated ? 1.0f : 0.0f;
}

void PADRetrace(uint32_t retraces) {
    PrepareStates();
    Host::GetInputScript().PlayUntil(retraces + 1, Play);
    // The window's keyboard and game controllers act after the script's lines of the same frame.
    if (const Host::FrontEnd* frontEnd = Host::OpenFrontEnd()) frontEnd->poll(Play);
    Deliver();
    TakeSamples();
}

namespace {
// The remotes' scripted input of the next frame arrives with the retrace.
const bool gRetraceCallbackInstalled = [] {
    VISetPostRetraceCallback(&PADRetrace);
    return true;
}();
} // namespace

bool PADTestMotorRunning(int32_t channel) {
    const Channel* c = Get(channel);
    return c && c->motor;
}

int32_t PADTestDataFormat(int32_t channel) {
    const Channel* c = Get(channel);
    return c ? c->format : 0;
}

bool PADTestPointerEnabled(int32_t channel) {
    const Channel* c = Get(channel);
    return c && c->pointer;
}
