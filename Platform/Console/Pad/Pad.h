#pragma once
// The console's controller libraries as the engine uses them: the remote layer (WPAD: probe,
// extension callback, data formats, rumble motors), the sampling layer (KPAD: connection and
// MotionPlus callbacks, sample queues newest first with a per-sample error, the pointer) and the
// MotionPlus reader (KMPLS). Our own types and values. Four remote channels; what the remotes do comes
// from the controller script (Platform/Host/InputScript.h), played at every video retrace, and, with
// `--window`, from the host's keyboard and game controllers (Platform/Host/FrontEnd.h) after it. Callbacks
// run on the thread that waits for the retrace, outside the engine's frame work.

#include <cstdint>

constexpr int PAD_CHANNELS = 4;
/// Most samples one read returns (one frame's worth).
constexpr int PAD_MAX_SAMPLES = 16;

// ---- Values -----------------------------------------------------------------------------------------
/// Device types reported by probes and the extension callback.
enum : uint32_t {
    PAD_DEV_REMOTE = 0,              ///< the remote alone
    PAD_DEV_NUNCHUK = 1,             ///< with a Nunchuk
    PAD_DEV_CLASSIC = 2,             ///< with a Classic Controller
    PAD_DEV_OTHER = 3,               ///< with an unsupported device
    PAD_DEV_MOTIONPLUS = 5,          ///< MotionPlus on
    PAD_DEV_MOTIONPLUS_NUNCHUK = 6,  ///< MotionPlus on with the Nunchuk passed through
    PAD_DEV_MOTIONPLUS_CLASSIC = 7,  ///< MotionPlus on with a Classic Controller plugged into it
    PAD_DEV_UNKNOWN = 255,           ///< not identified yet
};
/// Results of probes and samples.
enum : int32_t {
    PAD_RESULT_OK = 0,
    PAD_RESULT_NO_CONTROLLER = -1,
    PAD_RESULT_BUSY = -2,
};
/// Reasons of the connection callback.
enum : int32_t { PAD_REASON_CONNECTED = 0, PAD_REASON_DISCONNECTED = -1 };
/// Results of the MotionPlus callback. 1: switched on in the requested mode; -2: the remote has no
/// MotionPlus. (0 is not reported by this library.)
enum : int32_t { PAD_MPLS_RESULT_ON = 1, PAD_MPLS_RESULT_NOT_FOUND = -2 };
/// MotionPlus modes.
enum : uint8_t { PAD_MPLS_MODE_OFF = 0, PAD_MPLS_MODE_ALONE = 4, PAD_MPLS_MODE_NUNCHUK = 5 };
/// Motor commands.
enum : uint32_t { PAD_MOTOR_STOP = 0, PAD_MOTOR_RUMBLE = 1 };

// Button bits of the remote's button word (the Nunchuk's C and Z travel in it).
enum : uint32_t {
    PAD_BUTTON_LEFT = 1u << 0, PAD_BUTTON_RIGHT = 1u << 1, PAD_BUTTON_DOWN = 1u << 2, PAD_BUTTON_UP = 1u << 3,
    PAD_BUTTON_PLUS = 1u << 4, PAD_BUTTON_2 = 1u << 8, PAD_BUTTON_1 = 1u << 9, PAD_BUTTON_B = 1u << 10,
    PAD_BUTTON_A = 1u << 11, PAD_BUTTON_MINUS = 1u << 12, PAD_BUTTON_Z = 1u << 13, PAD_BUTTON_C = 1u << 14,
    PAD_BUTTON_HOME = 1u << 15,
};
// Button bits of the Classic Controller's button word.
enum : uint32_t {
    PAD_CL_BUTTON_UP = 1u << 0, PAD_CL_BUTTON_LEFT = 1u << 1, PAD_CL_TRIGGER_ZR = 1u << 2, PAD_CL_BUTTON_X = 1u << 3,
    PAD_CL_BUTTON_A = 1u << 4, PAD_CL_BUTTON_Y = 1u << 5, PAD_CL_BUTTON_B = 1u << 6, PAD_CL_TRIGGER_ZL = 1u << 7,
    PAD_CL_TRIGGER_R = 1u << 9, PAD_CL_BUTTON_PLUS = 1u << 10, PAD_CL_BUTTON_HOME = 1u << 11,
    PAD_CL_BUTTON_MINUS = 1u << 12, PAD_CL_TRIGGER_L = 1u << 13, PAD_CL_BUTTON_DOWN = 1u << 14,
    PAD_CL_BUTTON_RIGHT = 1u << 15,
};

// ---- Records ----------------------------------------------------------------------------------------
struct PadVec2 {
    float x, y;
};
struct PadVec3 {
    float x, y, z;
};

/// The Nunchuk's part of a sample.
struct KPADNunchukStatus {
    PadVec2 stick;
    PadVec3 acc;
};
/// The Classic Controller's part of a sample.
struct KPADClassicStatus {
    uint32_t hold;
    PadVec2 lstick, rstick;
    float ltrigger, rtrigger;
};

/// One sample of a remote.
struct KPADStatus {
    uint32_t hold;          ///< the remote's button word
    PadVec3 acc;            ///< acceleration in units of gravity
    PadVec2 pos;            ///< pointer position, -1 to 1, y growing downwards
    PadVec2 horizon;        ///< pointer horizon
    float dist;             ///< distance from the sensor bar
    int8_t dpd_valid_fg;    ///< sensor bar lights seen (0 while the pointer is off or sees none)
    uint8_t dev_type;       ///< device type when the sample was taken
    int8_t wpad_err;        ///< 0, or the error of this sample (its other fields are not valid)
    KPADNunchukStatus nunchuk; ///< valid with device types 1 and 6
    KPADClassicStatus classic; ///< valid with device types 2 and 7
};

/// The raw MotionPlus part of a sample.
struct KPADUnifiedWpadStatus {
    PadVec3 rate;  ///< angular rates (pitch, yaw, roll)
    PadVec3 angle; ///< integrated angles (pitch, yaw, roll)
};

/// What the MotionPlus reader makes of the raw samples.
struct KMPLSStatus {
    PadVec3 rate, angle;
    PadVec3 dirX, dirY, dirZ; ///< the remote's axes: the columns of R = Ry(yaw) * Rx(pitch) * Rz(roll)
};

using WPADAllocFunction = void* (*)(unsigned long size);
using WPADFreeFunction = bool (*)(void* block);
using WPADExtensionCallback = void (*)(long channel, long type);
using KPADConnectCallback = void (*)(long channel, long reason);
using KPADControlMplsCallback = void (*)(long channel, long result);

// ---- Remote layer -----------------------------------------------------------------------------------
/// Accepts the memory functions; this library keeps its state in static storage and never calls them.
void WPADRegisterAllocator(WPADAllocFunction alloc, WPADFreeFunction free);
/// PAD_RESULT_OK with the device type, PAD_RESULT_NO_CONTROLLER (also while a new remote has not been
/// reported to the connection callback yet), or PAD_RESULT_BUSY (also in the retrace after that report,
/// while the remote is identified). `type` may be null.
int32_t WPADProbe(int32_t channel, uint32_t* type);
/// Chooses the data format the remote sends (recorded; the samples carry every field regardless).
void WPADSetDataFormat(int32_t channel, int32_t format);
/// Starts (PAD_MOTOR_RUMBLE) or stops the rumble motor; a disconnected remote's motor stays off.
void WPADControlMotor(int32_t channel, uint32_t command);
/// Accepts the remotes' automatic sleep time in minutes; scripted remotes never fall asleep.
void WPADSetAutoSleepTime(uint8_t minutes);
/// Installs the extension callback of a channel; returns the previous one.
WPADExtensionCallback WPADSetExtensionCallback(int32_t channel, WPADExtensionCallback callback);

// ---- Sampling layer ---------------------------------------------------------------------------------
/// Starts the library; the script's power-on state (frame 0 and 1) applies from here. A remote already
/// connected is reported to the connection callback at the next retrace.
void KPADInit();
KPADConnectCallback KPADSetConnectCallback(int32_t channel, KPADConnectCallback callback);
KPADControlMplsCallback KPADSetControlMplsCallback(int32_t channel, KPADControlMplsCallback callback);
/// Accept the pointer and acceleration filters; the scripted samples are not filtered.
void KPADSetPosParam(int32_t channel, float playRadius, float sensitivity);
void KPADSetAccParam(int32_t channel, float playRadius, float sensitivity);
/// Copies at most `max` samples of the current frame, newest first; returns how many (0 when the
/// remote is not connected). Reading does not consume them.
int32_t KPADRead(int32_t channel, KPADStatus* samples, uint32_t max);
/// The pointer on or off; samples taken while it is off see no lights.
void KPADEnableDPD(int32_t channel);
void KPADDisableDPD(int32_t channel);
/// Asks for the MotionPlus in a mode; the MotionPlus callback answers at the next retrace.
void KPADEnableMpls(int32_t channel, uint8_t mode);
/// Switches the MotionPlus off (at once; the extension callback reports the new device type at the
/// next retrace).
void KPADDisableMpls(int32_t channel);
/// The MotionPlus mode in force (PAD_MPLS_MODE_OFF when it is off).
uint8_t KPADGetMplsStatus(int32_t channel);
/// Copies the raw MotionPlus part of the newest `count` samples, newest first (zero beyond the frame's samples).
void KPADGetUnifiedWpadStatus(int32_t channel, KPADUnifiedWpadStatus* samples, uint32_t count);

// ---- MotionPlus reader ------------------------------------------------------------------------------
/// Bytes of work memory the reader asks for.
uint32_t KMPLSGetLibWorkSize();
/// Accepts the work memory (this reader keeps its state in static storage).
void KMPLSInit(void* work);
/// Reads the newest of `count` raw samples into `status` (zero with no samples).
void KMPLSRead(int32_t channel, KMPLSStatus* status, const KPADUnifiedWpadStatus* samples, uint32_t count);
/// Starts the calibration of a channel's MotionPlus; this reader finishes it at once.
void KMPLSStartCalibration(int32_t channel);
/// The calibration's progress, 0 before any calibration and 1 once done.
float KMPLSWorkCalibration(int32_t channel);

// ---- Retrace and test controls -----------------------------------------------------------------------
/// Plays the script up to the frame that begins after this retrace, delivers pending callbacks and
/// takes the frame's samples: the library's post-retrace callback, installed with the video interface
/// from the start of the program.
void PADRetrace(uint32_t retraces);
/// Captured state for tests: the motor, the last data format, the pointer switch of a channel.
bool PADTestMotorRunning(int32_t channel);
int32_t PADTestDataFormat(int32_t channel);
bool PADTestPointerEnabled(int32_t channel);
