/*
 * Turns the console's controller samples into the `PadInput` snapshot, one channel at a time.
 * `Create` must run first, because it starts the library and installs the callbacks. Those
 * callbacks record device type, connection times and MotionPlus state in atomics, which `Poll`
 * reads on its next call. `Poll` probes the channel, reads a batch of samples, fills sticks,
 * buttons, pointer, swing and tilt from them, and ends with the MotionPlus values. The pointer
 * switch sets `wiimoteDataMode`, shared by all channels, which decides both the data format
 * requested and how much of a sample is used.
 */
#include "Source/Engine/IO/Pad/PadNative.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/Time.h"

#include <cmath>

namespace IO {

PadNative::WiiExtensionStatus PadNative::wiiExtensionStatus[kChannels];
std::atomic<bool> PadNative::wiiClassicControllerStatus[kChannels];
std::atomic<int> PadNative::wiiMotionPlusStatus[kChannels];
std::atomic<int> PadNative::wiiMotionPlusDesiredMode[kChannels];
int PadNative::dpdRefCount = 0;
int PadNative::wiimoteDataMode = 2;
// One time serves all channels, so a new connection also restarts the settling wait in `Poll` for
// another channel whose type is still unknown.
std::atomic<int64_t> PadNative::wiiRemoteConnectTime{0};
// A channel that never had a remote did not just lose one: its disconnection lies long before power-on.
std::atomic<int64_t> PadNative::wiiRemoteDisconnectTime[kChannels] = {kNeverTicks, kNeverTicks, kNeverTicks, kNeverTicks};
void (*PadNative::WiimoteSpeakerCB)(int) = nullptr;

// Rows: remote alone, Nunchuk, Classic Controller, MotionPlus; columns: wiimoteDataMode 0 to 3.
const int PadNative::wiimoteControllerDataMode[4][4] = {{0, 1, 2, 9}, {3, 4, 5, -1}, {6, 7, 5, -1}, {16, 16, 16, -1}};

// The last column is a bit number in the remote's `hold` word: A is bit 11, mask 0x800. No entry
// has an analog source, which is why `Poll` can pass a dummy array with this map.
const PadNative::ConsoleButtonBinding PadNative::baseButtonMap[13] = {
    {BUTTON_DIGITAL, PAD_BUTTON_INDEX_A, -1, 11},      {BUTTON_DIGITAL, PAD_BUTTON_INDEX_B, -1, 10},
    {BUTTON_DIGITAL, PAD_BUTTON_INDEX_L1, -1, 14},     {BUTTON_DIGITAL, PAD_BUTTON_INDEX_L2, -1, 13},
    {BUTTON_DIGITAL, PAD_BUTTON_INDEX_HOME, -1, 15},   {BUTTON_DIGITAL, PAD_BUTTON_INDEX_R1, -1, 9},
    {BUTTON_DIGITAL, PAD_BUTTON_INDEX_R2, -1, 8},      {BUTTON_DIGITAL, PAD_BUTTON_INDEX_SELECT, -1, 12},
    {BUTTON_DIGITAL, PAD_BUTTON_INDEX_START, -1, 4},   {BUTTON_DIGITAL, PAD_BUTTON_INDEX_UP, -1, 3},
    {BUTTON_DIGITAL, PAD_BUTTON_INDEX_RIGHT, -1, 1},   {BUTTON_DIGITAL, PAD_BUTTON_INDEX_DOWN, -1, 2},
    {BUTTON_DIGITAL, PAD_BUTTON_INDEX_LEFT, -1, 0},
};

// L1 and R1 take their state from the trigger values at index 0 and 1; for these analog entries
// the bit number in the last column has no effect.
const PadNative::ConsoleButtonBinding PadNative::classicButtonMap[15] = {
    {BUTTON_DIGITAL, PAD_BUTTON_INDEX_A, -1, 4},       {BUTTON_DIGITAL, PAD_BUTTON_INDEX_B, -1, 6},
    {BUTTON_DIGITAL, PAD_BUTTON_INDEX_C, -1, 5},       {BUTTON_DIGITAL, PAD_BUTTON_INDEX_D, -1, 3},
    {BUTTON_ANALOG, PAD_BUTTON_INDEX_L1, 0, 13},       {BUTTON_DIGITAL, PAD_BUTTON_INDEX_L2, -1, 7},
    {BUTTON_DIGITAL, PAD_BUTTON_INDEX_HOME, -1, 11},   {BUTTON_ANALOG, PAD_BUTTON_INDEX_R1, 1, 9},
    {BUTTON_DIGITAL, PAD_BUTTON_INDEX_R2, -1, 2},      {BUTTON_DIGITAL, PAD_BUTTON_INDEX_SELECT, -1, 12},
    {BUTTON_DIGITAL, PAD_BUTTON_INDEX_START, -1, 10},  {BUTTON_DIGITAL, PAD_BUTTON_INDEX_UP, -1, 0},
    {BUTTON_DIGITAL, PAD_BUTTON_INDEX_RIGHT, -1, 15},  {BUTTON_DIGITAL, PAD_BUTTON_INDEX_DOWN, -1, 14},
    {BUTTON_DIGITAL, PAD_BUTTON_INDEX_LEFT, -1, 1},
};

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kStickCentre = 0.0f;
// Deflection that already counts as full, so a stick that stops slightly short of 1 still reaches
// magnitude 1.
constexpr float kStickClamp = 0.99f;
constexpr float kStickDeadZone = 0.33f;
constexpr float kMinDirLength = 0.0001f;
constexpr double kConnectSettleMs = 1000.0;
constexpr double kDisconnectGraceMs = 500.0;
constexpr int kMaxSamples = PAD_MAX_SAMPLES;

bool ValidChannel(long channel) { return channel >= 0 && channel < PadNative::kChannels; }

// For `kNeverTicks` the result is huge, so a channel that never lost a remote falls outside the
// disconnect grace period.
double MillisecondsSince(int64_t ticks) {
    return static_cast<double>((System::GetBaseTime() - System::Time{ticks}).GetMilliseconds());
}

// Brings an angle into the range from -pi up to, but not including, pi. `fmod` keeps the sign of
// its argument, hence the correction: -1.5 pi gives -0.5 pi from `fmod`, -1.5 pi after the
// subtraction, and 0.5 pi once a full turn is added.
float Wrap(float p) {
    float r = std::fmod(p + kPi, 2.0f * kPi) - kPi;
    if (r < -kPi) r += 2.0f * kPi;
    return r;
}

// The sign of z picks the half-plane, so the angle covers a full turn instead of half of one. The
// quarter turn moves the zero point: (0, -1, 0) gives 0, (0, 0, -1) gives pi/2, and (0, 0, 1)
// gives 1.5 pi, wrapped to -pi/2.
float Pitch(const PadVec3& a) {
    const float s = a.z > 0.0f ? -1.0f : 1.0f;
    return Wrap(std::atan2(a.y, s * std::sqrt(a.x * a.x + a.z * a.z)) + kPi / 2.0f);
}

// Once all 16 entries are used, further readings are dropped; the oldest ones are not overwritten.
void AppendRecord(PadTilt& t) {
    if (t.accRecordLength >= static_cast<unsigned int>(PadTilt::kRecordLength)) return;
    t.accRecord[t.accRecordLength++] = Math::Vector3(t.acc.GetScalarX(), t.acc.GetScalarY(), t.acc.GetScalarZ());
}

void SetAcc(PadTilt& t, const PadVec3& a) {
    // The old reading must be saved before the next line replaces it.
    t.lastAcc = t.acc;
    t.acc = Math::Vector(a.x, a.y, a.z);
    t.pitchAngle = Pitch(a);
    AppendRecord(t);
}

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Sets pressures and held bits from a button map. Bits are only ever added to `flags`, so the
// caller must clear the old ones first. `low` and `high` bound the analog range: with 0 and 1, a
// trigger at 0.25 is held with pressure 0.25, and at 0 it is released.
template <typename T>
void Transform(PadInput& input, const uint32_t* words, const T* analog, const PadNative::ConsoleButtonBinding* map, int count,
               T low, T high) {
    using B = PadNative;
    for (int i = 0; i < count; ++i) {
        const B::ConsoleButtonBinding& b = map[i];
        float& pressure = input.pressure[b.dstIndex];
        const int bit = 1 << b.dstIndex;
        // The shift counts through consecutive 32-bit words: 37 would mean bit 5 of the second
        // word. A negative shift reads as not pressed.
        const bool sourceBit = b.srcFlagShift >= 0 && ((words[b.srcFlagShift / 32] >> (b.srcFlagShift % 32)) & 1u) != 0;
        switch (b.type) {
        case B::BUTTON_NONE: pressure = 0.0f; continue;
        case B::BUTTON_DIGITAL:
            if (sourceBit) input.flags |= bit;
            pressure = sourceBit ? 1.0f : 0.0f;
            continue;
        case B::BUTTON_BOTH:
            // This type needs both sources: without the bit the button is up whatever the analog
            // value, and with it the analog value still has to exceed `low`.
            if (!sourceBit) {
                pressure = 0.0f;
                continue;
            }
            break;
        default: break;
        }
        T v = analog[b.srcIndex];
        // The half types split one axis at the threshold and double the distance from it, to
        // regain the full range. With threshold 128, a value of 100 gives 56 for the bottom half
        // and 0 for the top half, while 200 gives 0 and 144.
        if (b.type == B::BUTTON_ANALOG_BOTTOMHALF) v = b.srcFlagShift < static_cast<int>(v) ? T(0) : static_cast<T>(2 * (b.srcFlagShift - v));
        else if (b.type == B::BUTTON_ANALOG_TOPHALF) v = static_cast<int>(v) < b.srcFlagShift ? T(0) : static_cast<T>(2 * (v - b.srcFlagShift));
        // When `low` equals `high`, one of the first two branches always applies to a number, so
        // the division below never sees a zero range.
        if (v <= low) {
            pressure = 0.0f;
        } else if (v >= high) {
            input.flags |= bit;
            pressure = 1.0f;
        } else {
            input.flags |= bit;
            pressure = static_cast<float>(v - low) / static_cast<float>(high - low);
        }
    }
}

// Looks up the format by device row and current data mode, with an out-of-range mode falling back
// to column 0. A Nunchuk (row 1) in mode 2 gets format 5.
void SetFormat(int channel, int row) {
    int mode = PadNative::wiimoteDataMode;
    if (mode < 0 || mode > 3) mode = 0;
    const int format = PadNative::wiimoteControllerDataMode[row][mode];
    PadNative::wiiExtensionStatus[channel].dataMode.store(format);
    WPADSetDataFormat(channel, format);
}

void SetAllPointers(bool on) {
    for (int c = 0; c < PadNative::kChannels; ++c) {
        if (on) KPADEnableDPD(c);
        else KPADDisableDPD(c);
    }
    // `Poll` fills the pointer only from mode 2 upwards; mode 1 keeps the swing detector running
    // without it.
    PadNative::wiimoteDataMode = on ? 2 : 1;
}

} // namespace

void* PadNative::PadMemAlloc(unsigned long size) { return Memory::AllocGlobalHeap(size, Memory::GlobalHeapMain, eMemMgrTag_IO, false); }

// A null block is skipped and still reported as freed.
bool PadNative::PadMemFree(void* block) {
    if (block) Memory::FreeGlobalHeap(block, Memory::GlobalHeapMain);
    return true;
}

void PadNative::Create() {
    // The allocator is registered before the library starts, so that memory it requests during
    // start-up already comes from the main heap.
    WPADRegisterAllocator(PadMemAlloc, PadMemFree);
    KPADInit();
    for (int c = 0; c < kChannels; ++c) {
        KPADSetConnectCallback(c, WiimoteConnectCallback);
        KPADSetControlMplsCallback(c, WiiMotionPlusConnectCallback);
        KPADSetPosParam(c, 0.05f, 1.0f);
        KPADSetAccParam(c, 0.05f, 1.0f);
    }
    void* work = Memory::AllocGlobalHeap(KMPLSGetLibWorkSize(), Memory::GlobalHeapMain, eMemMgrTag_IO, false);
    if (!work) OSPanic(__FILE__, __LINE__, "Cannot allocate work area for KMPLS!\n");
    KMPLSInit(work);
    // A MotionPlus request made before this point is forgotten and has to be made again.
    for (std::atomic<int>& s : wiiMotionPlusStatus) s.store(0);
}

// Types 5, 6 and 7 are the MotionPlus counterparts of 0, 1 and 2 and report the same attachment.
PadSubLayout PadNative::GetPadSubLayout(unsigned int type) {
    switch (type) {
    case 0:
    case 5: return PSL_NONE;
    case 1:
    case 6: return PSL_WII_NUNCHUK;
    case 2:
    case 7: return PSL_WII_CLASSIC;
    default: return PSL_WII_UNKNOWN;
    }
}

void PadNative::UpdateWiimoteDataFormat(int channel, int type) {
    if (!ValidChannel(channel)) return;
    // The type is stored even when the switch requests no format for it, as with 7, because `Poll`
    // waits only while the type is unknown.
    wiiExtensionStatus[channel].extensionStatus.store(static_cast<unsigned int>(type));
    switch (type) {
    case 0: SetFormat(channel, 0); break;
    case 1: SetFormat(channel, 1); break;
    case 2: SetFormat(channel, 2); break;
    case 5:
    case 6: SetFormat(channel, 3); break;
    default: break;
    }
}

void PadNative::WiimoteConnectCallback(long channel, long reason) {
    if (!ValidChannel(channel)) return;
    const int c = static_cast<int>(channel);
    WiiExtensionStatus& s = wiiExtensionStatus[c];
    if (reason == PAD_REASON_CONNECTED) {
        // The type goes to unknown before the probe: if the probe fails, `Poll` sees the unknown
        // type and waits for the settling time instead of using a stale one.
        s.extensionStatus.store(kTypeUnknown);
        s.dataMode.store(0);
        s.dirty.store(true);
        WPADSetExtensionCallback(c, WiimoteExtensionConnectCallback);
        uint32_t type = 0;
        if (WPADProbe(c, &type) == PAD_RESULT_OK) UpdateWiimoteDataFormat(c, static_cast<int>(type));
        wiiRemoteConnectTime.store(System::GetBaseTime().ticks);
        if (WiimoteSpeakerCB) WiimoteSpeakerCB(1);
    } else if (reason == PAD_REASON_DISCONNECTED) {
        // Starts the grace period during which `Poll` still reports the pad as present.
        wiiRemoteDisconnectTime[c].store(System::GetBaseTime().ticks);
        s.extensionStatus.store(kTypeUnknown);
        s.dataMode.store(0);
        s.dirty.store(true);
    }
}

void PadNative::WiimoteExtensionConnectCallback(long channel, long type) {
    if (!ValidChannel(channel)) return;
    const int c = static_cast<int>(channel);
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 5:
    case 6: UpdateWiimoteDataFormat(c, static_cast<int>(type)); break;
    // Only the type is recorded here; the data format stays as last requested.
    case 7: wiiExtensionStatus[c].extensionStatus.store(7); break;
    // 255 is the "not known" value, so the last known type is kept.
    case 255: break;
    default: UpdateWiimoteDataFormat(c, 0); break;
    }
}

void PadNative::WiiMotionPlusConnectCallback(long channel, long result) {
    if (!ValidChannel(channel)) return;
    const int c = static_cast<int>(channel);
    // On this result the remote is probed, and MotionPlus is switched off if a plain Nunchuk is
    // attached.
    if (result == -2) {
        uint32_t type = 0;
        if (WPADProbe(c, &type) == PAD_RESULT_OK && type == PAD_DEV_NUNCHUK) KPADDisableMpls(c);
    } else if (result == 0) {
        wiiMotionPlusStatus[c].store(2);
    } else if (result == 1) {
        // The state becomes active before calibration starts. Both modes below lead to the same
        // MotionPlus format row and differ only in the stored type; another mode leaves type and
        // format alone.
        wiiMotionPlusStatus[c].store(3);
        const uint8_t mode = KPADGetMplsStatus(c);
        if (mode == PAD_MPLS_MODE_NUNCHUK) UpdateWiimoteDataFormat(c, 6);
        else if (mode == PAD_MPLS_MODE_ALONE) UpdateWiimoteDataFormat(c, 5);
        KMPLSStartCalibration(c);
    }
}

void PadNative::SetGameCanUseWiiClassicController(bool allow, int channel) {
    if (ValidChannel(channel)) wiiClassicControllerStatus[channel].store(allow);
}

void PadNative::SetGameCanUseWiiMotionPlus(bool allow, int channel, bool withNunchuk) {
    if (!ValidChannel(channel)) return;
    if (allow) {
        const int mode = withNunchuk ? PAD_MPLS_MODE_NUNCHUK : PAD_MPLS_MODE_ALONE;
        // State and mode are stored before the library is asked, so that a callback reporting
        // success cannot have its 3 overwritten by this 1.
        wiiMotionPlusStatus[channel].store(1);
        wiiMotionPlusDesiredMode[channel].store(mode);
        KPADEnableMpls(channel, static_cast<uint8_t>(mode));
    } else {
        wiiMotionPlusStatus[channel].store(0);
        wiiMotionPlusDesiredMode[channel].store(0);
        KPADDisableMpls(channel);
    }
}

void PadNative::ForceWiiMotionPlusCalibration(int channel) {
    // Calibration is restarted only while MotionPlus is active (state 3); otherwise the request is
    // dropped.
    if (ValidChannel(channel) && wiiMotionPlusStatus[channel].load() == 3) KMPLSStartCalibration(channel);
}

void PadNative::DPDOn() {
    // Only the change from 0 to 1 touches the hardware; later users just raise the count. The
    // count is a plain int, so these calls belong on one thread.
    if (dpdRefCount++ == 0) SetAllPointers(true);
}

void PadNative::DPDOff() {
    // A surplus call is ignored, which keeps the count from going negative.
    if (dpdRefCount == 0) return;
    if (--dpdRefCount == 0) SetAllPointers(false);
}

void PadNative::DPDForceOff() {
    // Drops all users at once. A user from before this call should not call `DPDOff` later, since
    // that would use up the count of a newer one.
    dpdRefCount = 0;
    SetAllPointers(false);
}

void PadNative::SetAutoSleepTime(unsigned char minutes) { WPADSetAutoSleepTime(minutes); }

void PadNative::TransformButtons(PadInput& input, const uint32_t* words, const int* analog, const ConsoleButtonBinding* map,
                                 int count, int low, int high) {
    Transform(input, words, analog, map, count, low, high);
}

void PadNative::TransformButtons(PadInput& input, const uint32_t* words, const float* analog, const ConsoleButtonBinding* map,
                                 int count, float low, float high) {
    Transform(input, words, analog, map, count, low, high);
}

// Positions inside the dead zone become zero, and the rest are divided by the larger of their
// length and 0.99, which keeps them within the unit circle. (0.3, 0) gives 0, (0.5, 0) gives about
// 0.505, and (0.8, 0.8), of length 1.13, gives (0.707, 0.707).
void PadNative::TransformSticks(PadStick* sticks, const PadVec2* sources, int count) {
    for (int i = 0; i < count; ++i) {
        PadStick& s = sticks[i];
        const float x = sources[i].x - kStickCentre;
        const float y = sources[i].y - kStickCentre;
        const float length = Length(x, y);
        // The dead-zone radius is not subtracted: just outside it the magnitude jumps to about a third.
        if (length < kStickDeadZone - kStickCentre) {
            s.off = Math::vec2Zero;
        } else {
            const float scale = length > kStickClamp ? length : kStickClamp;
            s.off = Math::Vector2(x / scale, y / scale);
        }
        s.mag = Length(s.off.x, s.off.y);
        // The length test avoids a division by zero for a centred stick.
        s.dir = s.mag > kMinDirLength ? Math::Vector2(s.off.x / s.mag, s.off.y / s.mag) : Math::vec2Zero;
        s.ang = std::atan2(s.off.y, s.off.x);
    }
}

void PadNative::SetPadIRPointerData(PadInput& input, const KPADStatus& sample) {
    PadIRData& ir = input.irPointer;
    ir.x = sample.pos.x;
    // Flipped because the snapshot's y grows upwards.
    ir.y = -sample.pos.y;
    // Limited to 0 to 2 so that it is a valid `IRStatus`. With 0 the position above is still
    // written, so readers must check the status.
    const int lights = sample.dpd_valid_fg > 0 ? (sample.dpd_valid_fg > 2 ? 2 : sample.dpd_valid_fg) : 0;
    ir.status = static_cast<PadIRData::IRStatus>(lights);
    PadTilt& remote = input.tilt[0];
    // With the pointer in view the remote's roll comes from the horizon vector, otherwise from
    // gravity. Distance needs two valid points, so one point leaves it at -1.
    if (lights > 0) {
        remote.rollAngle = std::atan2(sample.horizon.y, sample.horizon.x);
        ir.distanceFromBar = lights == 2 ? sample.dist : -1.0f;
    } else {
        remote.rollAngle = std::atan2(-sample.acc.x, -sample.acc.y);
        ir.distanceFromBar = -1.0f;
    }
}

// Needs `padSubLayout` to be set already. It computes roll for the Nunchuk only; the remote's roll
// comes from `SetPadIRPointerData`.
void PadNative::SetPadTiltData(PadInput& input, const KPADStatus& sample) {
    SetAcc(input.tilt[0], sample.acc);
    if (input.padSubLayout == PSL_WII_NUNCHUK) {
        const PadVec3& a = sample.nunchuk.acc;
        SetAcc(input.tilt[1], a);
        input.tilt[1].rollAngle = std::atan2(-a.x, -a.y);
    }
}

// Feeds one sample to the swing detector, so samples must arrive oldest first. Changes in
// acceleration are summed into fading 2D and 3D vectors, and a swing is recorded when a vector's
// length reaches the threshold and beats the fading peak. The stability counters tell how many
// samples have passed since the last recorded swing.
void PadNative::CalculateSwingVector(PadInput& input, const KPADStatus& sample, int tiltIndex) {
    const float limit = tiltIndex == 0 ? 3.3999f : 2.0999f;
    const float threshold = tiltIndex == 0 ? 1.9f : 1.1f;
    PadTilt& t = input.tilt[tiltIndex];
    SwingRecognition& r = t.swingRecognition;
    ++t.swing2Stability;
    ++t.swing3Stability;
    const PadVec3& raw = tiltIndex == 0 ? sample.acc : sample.nunchuk.acc;
    float a[3] = {raw.x, raw.y, raw.z};
    float* last[3] = {&r.lastAcc.x, &r.lastAcc.y, &r.lastAcc.z};
    float* delta[3] = {&r.deltaAcc.x, &r.deltaAcc.y, &r.deltaAcc.z};
    // Beyond the sensor's range the reading is extrapolated from the damped last change.
    for (int i = 0; i < 3; ++i) {
        if (a[i] < -limit || a[i] > limit) {
            *delta[i] *= 0.6f;
            // With a last value of 3.0 and a last change of 0.5, a remote reading of 3.5 becomes
            // 3.0 + 0.3 = 3.3. A further out-of-range sample adds only 0.18, so the estimate
            // levels off.
            a[i] = *last[i] + *delta[i];
        }
    }
    for (int i = 0; i < 3; ++i) {
        *delta[i] = a[i] - *last[i];
        *last[i] = a[i];
    }
    // The fading bounds the sum: a constant change d per sample approaches 10 d, and a steady
    // acceleration, whose change is zero, dies away.
    r.dirVec2 = Math::Vector2(r.dirVec2.x * 0.9f, r.dirVec2.y * 0.9f);
    r.dirVec3 = Math::Vector3(r.dirVec3.x * 0.9f, r.dirVec3.y * 0.9f, r.dirVec3.z * 0.9f);
    // Sideways changes count less the more z changes at the same time: a z change of 0.5 gives
    // weight 0.75, and one of 1 or more adds nothing to the 2D vector.
    const float w = 1.0f - r.deltaAcc.z * r.deltaAcc.z;
    if (w > 0.0f) r.dirVec2 = Math::Vector2(r.dirVec2.x + w * r.deltaAcc.x, r.dirVec2.y + w * r.deltaAcc.y);
    r.dirVec3 = Math::Vector3(r.dirVec3.x + r.deltaAcc.x, r.dirVec3.y + r.deltaAcc.y, r.dirVec3.z + r.deltaAcc.z);
    // The peak loses 2 percent per sample, so one strong swing does not block weaker ones for
    // long: 3.0 falls to about 2.45 after ten samples.
    r.dirSpeedMax2 *= 0.98f;
    r.dirSpeedMax3 *= 0.98f;
    const float s2 = Length(r.dirVec2.x, r.dirVec2.y);
    if (s2 >= threshold && s2 > r.dirSpeedMax2) {
        r.dirSpeedMax2 = s2;
        t.swing2D = Math::Vector2(-r.dirVec2.x / s2, r.dirVec2.y / s2);
        t.swing2Stability = 0;
    }
    const float s3 = std::sqrt(r.dirVec3.x * r.dirVec3.x + r.dirVec3.y * r.dirVec3.y + r.dirVec3.z * r.dirVec3.z);
    if (s3 >= threshold && s3 > r.dirSpeedMax3) {
        r.dirSpeedMax3 = s3;
        t.swing3D = Math::Vector3(-r.dirVec3.x / s3, r.dirVec3.y / s3, -r.dirVec3.z / s3);
        t.swing3Stability = 0;
    }
}

// Copies the MotionPlus reading only in state 3; in other states the values are cleared, whatever
// `status` holds.
void PadNative::SetWiiMotionPlusData(int channel, PadInput& input, const KMPLSStatus& status) {
    PadTilt& t = input.tilt[0];
    if (ValidChannel(channel) && wiiMotionPlusStatus[channel].load() == 3) {
        t.wmp_connected = true;
        t.wmp_pitchVel = status.rate.x;
        t.wmp_yawVel = status.rate.y;
        t.wmp_rollVel = status.rate.z;
        t.wmp_pitchAngle = status.angle.x;
        t.wmp_yawAngle = status.angle.y;
        t.wmp_rollAngle = status.angle.z;
        // Each row collects the same component of the three direction vectors, so those vectors
        // become the matrix columns.
        t.wmp_orientation.v[0] = Math::Vector4(status.dirX.x, status.dirY.x, status.dirZ.x, 0.0f);
        t.wmp_orientation.v[1] = Math::Vector4(status.dirX.y, status.dirY.y, status.dirZ.y, 0.0f);
        t.wmp_orientation.v[2] = Math::Vector4(status.dirX.z, status.dirY.z, status.dirZ.z, 0.0f);
        t.wmp_calibration = KMPLSWorkCalibration(channel);
    } else {
        t.ClearMotionPlus();
    }
}

void PadNative::ResetPadTiltAndIRData(PadInput& input) { input.ResetTiltAndIR(); }

// The result says whether the channel counts as connected, not whether new data arrived: failed or
// empty reads keep the previous buttons and return true.
bool PadNative::Poll(PadInput& input, int channel) {
    if (!ValidChannel(channel)) return false;
    uint32_t type = 0;
    const int32_t probe = WPADProbe(channel, &type);
    if (probe == PAD_RESULT_NO_CONTROLLER) {
        input.Reset();
        // A brief drop does not detach the pad: it stays present, with a reset snapshot, for a while.
        if (MillisecondsSince(wiiRemoteDisconnectTime[channel].load()) < kDisconnectGraceMs) {
            // Must follow the reset, which clears `flags`.
            input.flags |= kPadPresentFlag;
            return true;
        }
        return false;
    }
    if (probe != PAD_RESULT_OK) {
        // Another probe error is treated as temporary: the old snapshot stays, and no button
        // counts as changed.
        input.changed = 0;
        return true;
    }
    WiiExtensionStatus& status = wiiExtensionStatus[channel];
    if (status.extensionStatus.load() == kTypeUnknown) {
        if (MillisecondsSince(wiiRemoteConnectTime.load()) < kConnectSettleMs) return false;
        UpdateWiimoteDataFormat(channel, 0);
    }
    input.padSubLayout = GetPadSubLayout(type);

    KPADStatus samples[kMaxSamples];
    const int32_t read = KPADRead(channel, samples, kMaxSamples);
    // A negative result counts as no samples, and the upper limit keeps later loops inside the
    // array.
    const int n = read > 0 ? (read > kMaxSamples ? kMaxSamples : read) : 0;
    if (n == 0) {
        input.changed = 0;
    } else {
        // The exchange reads and clears the mark in one step, so a callback setting it at the same
        // moment is not lost. With no samples the mark stays set for a later poll.
        if (status.dirty.exchange(false)) ResetPadTiltAndIRData(input);
        const KPADStatus* good = nullptr;
        for (int i = 0; i < n && !good; ++i)
            if (samples[i].wpad_err == 0) good = &samples[i];
        if (good) {
            // Without the game's permission a Classic Controller is ignored and the remote's own
            // buttons are used.
            const bool classic = wiiClassicControllerStatus[channel].load() && (type == PAD_DEV_CLASSIC || type == PAD_DEV_MOTIONPLUS_CLASSIC);
            if (type == PAD_DEV_NUNCHUK || type == PAD_DEV_MOTIONPLUS_NUNCHUK) {
                TransformSticks(input.stick, &good->nunchuk.stick, 1);
            } else if (classic) {
                const PadVec2 sticks[2] = {good->classic.lstick, good->classic.rstick};
                TransformSticks(input.stick, sticks, 2);
            }
            // Assigned, not or-ed, so buttons from the previous poll are gone before
            // `TransformButtons` adds the held ones.
            input.flags = kPadPresentFlag;
            if (classic) {
                const float triggers[2] = {good->classic.ltrigger, good->classic.rtrigger};
                TransformButtons(input, &good->classic.hold, triggers, classicButtonMap, 15, 0.0f, 1.0f);
            } else {
                const int none[1] = {0};
                TransformButtons(input, &good->hold, none, baseButtonMap, 13, 0, 0);
            }
            if (wiimoteDataMode >= 2) SetPadIRPointerData(input, *good);
        }
        input.tilt[0].accRecordLength = input.tilt[1].accRecordLength = 0;
        if (wiimoteDataMode >= 1) {
            // Samples come newest first, so the loop runs backwards to give the detector its
            // readings in time order.
            for (int i = n - 1; i >= 0; --i)
                if (samples[i].wpad_err == 0) CalculateSwingVector(input, samples[i], 0);
        }
        if (good) SetPadTiltData(input, samples[0]);
        else input.changed = 0;
    }

    // MotionPlus: asked for again while the remote reports itself alone.
    if (type == PAD_DEV_REMOTE && wiiMotionPlusStatus[channel].load() == 1)
        KPADEnableMpls(channel, static_cast<uint8_t>(wiiMotionPlusDesiredMode[channel].load()));
    const uint8_t mode = KPADGetMplsStatus(channel);
    if (wiiMotionPlusStatus[channel].load() == 3) {
        if (mode == PAD_MPLS_MODE_OFF) {
            // The state leaves 3 first, which makes the next call clear the values. State 1 also
            // lets a later poll request MotionPlus again.
            wiiMotionPlusStatus[channel].store(1);
            SetWiiMotionPlusData(channel, input, KMPLSStatus{});
        } else if (mode == PAD_MPLS_MODE_ALONE || mode == PAD_MPLS_MODE_NUNCHUK) {
            KPADUnifiedWpadStatus raw[kMaxSamples];
            // Asks for as many raw samples as `KPADRead` delivered; `n` is already limited to the
            // size of `raw`.
            KPADGetUnifiedWpadStatus(channel, raw, static_cast<uint32_t>(n));
            KMPLSStatus mp;
            KMPLSRead(channel, &mp, raw, static_cast<uint32_t>(n));
            SetWiiMotionPlusData(channel, input, mp);
        }
    }
    return true;
}

} // namespace IO
