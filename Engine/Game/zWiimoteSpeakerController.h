#pragma once
// Streams short sounds to the speakers of the four remotes: a periodic alarm encodes 40 samples of each
// busy channel into a 20-byte block and sends it, one block per channel and period.

#include "Platform/Console/OS/OS.h"
#include "Platform/Console/Speaker/Speaker.h"

#include <cstdint>

/// One remote's playback slot.
struct WiimoteSpeakerInfo {
    WENCInfo wencinfo{};
    bool first = false;                ///< the next block starts a new sound
    const uint8_t* SoundToPlay = nullptr; ///< the next big-endian 16-bit sample
    int32_t SoundLength = 0;           ///< bytes left; 0 is idle
};

/// The owner of the speaker alarm and the remotes' playback slots.
class zWiimoteSpeakerController {
public:
    static constexpr int kChannels = 4;
    static constexpr int kBlockSamples = 40;
    static constexpr int kBlockBytes = 20;
    static constexpr OSTime kPeriodNanoseconds = 6666667;

    /// The controller; its first use clears the slots and becomes the pad layer's speaker switch.
    static zWiimoteSpeakerController* GetInstance();
    ~zWiimoteSpeakerController();

    /// On: restarts the alarm (first run now) and switches the four speakers on; off: switches them off
    /// and cancels the alarm. Nothing while sound effects are off.
    void SetEnable(bool on);
    /// Stops the alarm alone (the HOME button menu opens).
    void CancelAlarm();
    /// Binds the remote sound names to the scene's objects.
    void SceneSetup();
    /// Queues `size` bytes of samples on an idle channel; a busy channel or one above 3 ignores it.
    void Queue(int channel, const uint8_t* samples, int32_t size);
    /// Clears the channel at once.
    void Stop(int channel);
    /// One alarm period: a block for every busy channel that can take one.
    void UpdateChannels();

    const WiimoteSpeakerInfo& Slot(int channel) const { return speakerInfo[channel]; }
    bool AlarmRunning() const { return updateAlarm.armed; }

private:
    zWiimoteSpeakerController();

    WiimoteSpeakerInfo speakerInfo[kChannels];
    OSAlarm updateAlarm{};
};

/// The pad layer's speaker switch: the same as SetEnable on the controller.
void WiimoteSpeakerSetEnable(int on);
