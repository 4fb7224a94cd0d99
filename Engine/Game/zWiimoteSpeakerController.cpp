/*
 * Plays queued sound samples on the remotes' speakers from a periodic alarm. Queue and Stop only
 * edit a channel's slot, while UpdateChannels, run by the alarm, encodes and sends the data and
 * frees the slot at the end. Both sides touch the slots with interrupts disabled. Sound moves only
 * after SetEnable(true) has armed the alarm.
 */
#include "Engine/Game/zWiimoteSpeakerController.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/IO/Pad/PadNative.h"

#include <algorithm>

namespace {
constexpr uint32_t kSpeakerPlayCommand = 4;

void SpeakerPlayCallback(int32_t, int32_t) {}
void SpeakerOffCallback(int32_t, int32_t) {}

// A speaker that failed to switch on is never told to play.
void SpeakerOnCallback(int32_t channel, int32_t result) {
    // The play command has to wait for this callback because switching on completes
    // asynchronously.
    if (result == 0) WPADControlSpeaker(channel, kSpeakerPlayCommand, SpeakerPlayCallback);
}

void UpdateControllerSpeaker(OSAlarm*, OSContext*) { zWiimoteSpeakerController::GetInstance()->UpdateChannels(); }
} // namespace

zWiimoteSpeakerController* zWiimoteSpeakerController::GetInstance() {
    static zWiimoteSpeakerController instance;
    return &instance;
}

// The alarm is only created here and stays unarmed until SetEnable(true). From here on the pad
// layer can reach SetEnable through its callback.
zWiimoteSpeakerController::zWiimoteSpeakerController() {
    OSCreateAlarm(&updateAlarm);
    IO::PadNative::WiimoteSpeakerCB = WiimoteSpeakerSetEnable;
}

zWiimoteSpeakerController::~zWiimoteSpeakerController() {
    OSCancelAlarm(&updateAlarm);
    IO::PadNative::WiimoteSpeakerCB = nullptr;
}

void zWiimoteSpeakerController::SetEnable(bool on) {
    if (globals.NoSoundFX) return;
    if (on) {
        // Enabling may happen while the alarm is already running, so it is taken out of the queue
        // before it is set again.
        OSCancelAlarm(&updateAlarm);
        OSSetPeriodicAlarm(&updateAlarm, OSGetTime(), OSNanosecondsToTicks(kPeriodNanoseconds), UpdateControllerSpeaker);
        for (int32_t channel = 0; channel < kChannels; ++channel) WPADControlSpeaker(channel, WPAD_SPEAKER_ON, SpeakerOnCallback);
        return;
    }
    for (int32_t channel = 0; channel < kChannels; ++channel) WPADControlSpeaker(channel, WPAD_SPEAKER_OFF, SpeakerOffCallback);
    OSCancelAlarm(&updateAlarm);
}

// Speakers and slots stay as they are, so queued sounds wait until SetEnable(true) arms the alarm
// again.
void zWiimoteSpeakerController::CancelAlarm() { OSCancelAlarm(&updateAlarm); }

void zWiimoteSpeakerController::SceneSetup() { zVyrnWiimoteSoundHelper::GetInstance()->SceneSetup(); }

// The samples are not copied: the slot keeps the caller's pointer, so the buffer must stay valid
// until the sound ends or is stopped.
void zWiimoteSpeakerController::Queue(int channel, const uint8_t* samples, int32_t size) {
    if (globals.NoSoundFX || channel < 0 || channel >= kChannels) return;
    WiimoteSpeakerInfo& slot = speakerInfo[channel];
    const bool level = OSDisableInterrupts();
    // The alarm takes a slot as busy by its length, so the length goes in last.
    if (slot.SoundLength == 0) {
        slot.first = true;
        slot.SoundToPlay = samples;
        slot.SoundLength = size;
    }
    OSRestoreInterrupts(level);
}

// A zero length makes the next alarm period skip the channel and lets Queue accept a new sound at
// once.
void zWiimoteSpeakerController::Stop(int channel) {
    if (globals.NoSoundFX || channel < 0 || channel >= kChannels) return;
    const bool level = OSDisableInterrupts();
    speakerInfo[channel].SoundLength = 0;
    speakerInfo[channel].SoundToPlay = nullptr;
    OSRestoreInterrupts(level);
}

void zWiimoteSpeakerController::UpdateChannels() {
    for (int32_t channel = 0; channel < kChannels; ++channel) {
        WiimoteSpeakerInfo& slot = speakerInfo[channel];
        const bool level = OSDisableInterrupts();
        // When the channel cannot take data, the slot is left untouched and the same block is
        // tried again next period.
        if (slot.SoundLength > 0 && WPADCanSendStreamData(channel)) {
            // Zero filling pads a short last block with silence. A sound of 200 bytes goes out as
            // 40, 40 and 20 samples, the last followed by 20 zeros.
            int16_t block[kBlockSamples] = {};
            const int samples = std::min(kBlockSamples, slot.SoundLength / 2);
            // Each sample is joined from its high and low byte, then reinterpreted as signed: FF
            // FE gives 0xFFFE, which is -2.
            for (int i = 0; i < samples; ++i)
                block[i] = static_cast<int16_t>(static_cast<uint16_t>(slot.SoundToPlay[2 * i] << 8 | slot.SoundToPlay[2 * i + 1]));
            uint8_t encoded[kBlockBytes];
            // The encoder carries its state in wencinfo from block to block. Only the first block
            // of a sound goes without the continue flag, so it does not build on the previous
            // sound.
            WENCGetEncodeData(&slot.wencinfo, slot.first ? 0u : WENC_FLAG_CONT, block, kBlockSamples, encoded);
            slot.first = false;
            WPADSendStreamData(channel, encoded, kBlockBytes);
            Host::TracePrint(Host::Trace::Speaker, "speaker %d block %d", channel, samples);
            // A full block is subtracted even when fewer samples were left, so the length can go
            // negative: 40 - 80 = -40 ends the sound and frees the slot.
            slot.SoundLength -= 2 * kBlockSamples;
            if (slot.SoundLength <= 0) {
                slot.SoundLength = 0;
                slot.SoundToPlay = nullptr;
            } else {
                slot.SoundToPlay += 2 * kBlockSamples;
            }
        }
        OSRestoreInterrupts(level);
    }
}

void WiimoteSpeakerSetEnable(int on) { zWiimoteSpeakerController::GetInstance()->SetEnable(on != 0); }
