#pragma once
// The layer between the console's controller libraries and the input snapshot: button maps, sticks
// with a dead zone, the pointer, tilt, the swing detector and MotionPlus, and the per-channel
// connection state that the console's callbacks report. The callbacks write only the per-channel
// statics below, through atomics, so the main thread's next poll reads them whole.

#include "Platform/Console/Pad/Pad.h"
#include "Source/Engine/IO/Pad/PadInput.h"

#include <atomic>
#include <cstdint>

namespace IO {

class PadNative {
public:
    static constexpr int kChannels = 4;
    static constexpr unsigned int kTypeUnknown = 255;
    /// A time long before power-on (a quarter of the tick range back, so differences cannot overflow).
    static constexpr int64_t kNeverTicks = INT64_MIN / 4;

    /// Where a channel stands with the console's controller library.
    struct WiiExtensionStatus {
        std::atomic<unsigned int> extensionStatus{kTypeUnknown}; ///< device type last reported; 255 = not known yet
        std::atomic<int> dataMode{0};                            ///< data format last requested
        std::atomic<bool> dirty{true};                           ///< the next read resets tilt and pointer first
    };

    /// How a button of the snapshot is read from the controller.
    enum ButtonSourceType : int {
        BUTTON_NONE = 0, BUTTON_DIGITAL = 1, BUTTON_ANALOG = 2, BUTTON_BOTH = 3,
        BUTTON_ANALOG_BOTTOMHALF = 4, BUTTON_ANALOG_TOPHALF = 5,
    };
    struct ConsoleButtonBinding {
        ButtonSourceType type;
        PadButtonIndex dstIndex;
        int srcIndex;     ///< analog source, -1 for none
        int srcFlagShift; ///< source bit (digital, both) or threshold (half types)
    };

    /// Starts the layer: the library, its callbacks and the MotionPlus work area.
    static void Create();
    /// Reads one channel into the snapshot; whether the channel counts as connected.
    static bool Poll(PadInput& input, int channel);

    /// Pointer users: the first switches the pointer on for every channel, the last off.
    static void DPDOn();
    static void DPDOff();
    static void DPDForceOff();
    static void SetAutoSleepTime(unsigned char minutes);
    static void SetGameCanUseWiiClassicController(bool allow, int channel);
    static void SetGameCanUseWiiMotionPlus(bool allow, int channel, bool withNunchuk);
    static void ForceWiiMotionPlusCalibration(int channel);

    /// The console's callbacks.
    static void WiimoteConnectCallback(long channel, long reason);
    static void WiimoteExtensionConnectCallback(long channel, long type);
    static void WiiMotionPlusConnectCallback(long channel, long result);

    /// Stores the device type and asks for the data format of its row and the current mode.
    static void UpdateWiimoteDataFormat(int channel, int type);
    static PadSubLayout GetPadSubLayout(unsigned int type);

    /// Memory for the console's controller library (main heap).
    static void* PadMemAlloc(unsigned long size);
    static bool PadMemFree(void* block);

    // Steps of a poll.
    static void TransformButtons(PadInput& input, const uint32_t* words, const int* analog, const ConsoleButtonBinding* map,
                                 int count, int low, int high);
    static void TransformButtons(PadInput& input, const uint32_t* words, const float* analog, const ConsoleButtonBinding* map,
                                 int count, float low, float high);
    static void TransformSticks(PadStick* sticks, const PadVec2* sources, int count);
    static void SetPadTiltData(PadInput& input, const KPADStatus& sample);
    static void CalculateSwingVector(PadInput& input, const KPADStatus& sample, int tilt);
    static void SetPadIRPointerData(PadInput& input, const KPADStatus& sample);
    static void SetWiiMotionPlusData(int channel, PadInput& input, const KMPLSStatus& status);
    static void ResetPadTiltAndIRData(PadInput& input);

    static WiiExtensionStatus wiiExtensionStatus[kChannels];
    static std::atomic<bool> wiiClassicControllerStatus[kChannels];
    static std::atomic<int> wiiMotionPlusStatus[kChannels]; ///< 0 not wanted, 1 wanted, 2 reported 0, 3 active
    static std::atomic<int> wiiMotionPlusDesiredMode[kChannels];
    static int dpdRefCount;
    static int wiimoteDataMode; ///< 1 accelerometer, 2 accelerometer and pointer
    static std::atomic<int64_t> wiiRemoteConnectTime; ///< console ticks
    static std::atomic<int64_t> wiiRemoteDisconnectTime[kChannels];
    static void (*WiimoteSpeakerCB)(int);

    static const int wiimoteControllerDataMode[4][4];
    static const ConsoleButtonBinding baseButtonMap[13];
    static const ConsoleButtonBinding classicButtonMap[15];
};

} // namespace IO
