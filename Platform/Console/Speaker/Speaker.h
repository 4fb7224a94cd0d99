#pragma once
// The remotes' speakers as the engine drives them: switching a speaker on, off and into play, the
// stream of 20-byte blocks, and the encoder that packs 40 16-bit samples into one block (our 4-bit
// ADPCM, below). Our own types and values. Sent blocks are kept for tests (SpeakerTest*).
//
// The ADPCM: each sample becomes a 4-bit code, two to a byte, high nibble first. The encoder keeps a
// predicted sample and a step index (0..88 into the step table below); code bit 3 is the sign,
// bits 0..2 the magnitude in steps: diff = ((2*m + 1) * step) / 8, predicted += sign ? -diff : diff,
// clamped to 16 bits; the index moves by {-1,-1,-1,-1,2,4,6,8}[m] and is clamped to 0..88. A block
// without the continuation flag starts from predicted 0 and index 0.

#include <cstdint>

constexpr int WPAD_SPEAKER_CHANNELS = 4;
/// Samples per block, and bytes per encoded block.
constexpr int WENC_SAMPLES_PER_BLOCK = 40;
constexpr int WENC_BYTES_PER_BLOCK = 20;

/// Speaker commands of WPADControlSpeaker.
enum : uint32_t {
    WPAD_SPEAKER_OFF = 0,
    WPAD_SPEAKER_ON = 1,
    WPAD_SPEAKER_PLAY = 4,
};
/// Results of the speaker calls and their callbacks.
enum : int32_t {
    WPAD_ERR_NONE = 0,
    WPAD_ERR_NO_CONTROLLER = -1,
    WPAD_ERR_BUSY = -2,
    WPAD_ERR_INVALID = -4,
};

using WPADCallback = void (*)(int32_t channel, int32_t result);

/// Switches a remote's speaker (WPAD_SPEAKER_ON, _PLAY, _OFF). The callback (may be null) gets the
/// result at once: WPAD_ERR_NO_CONTROLLER for a remote that is not connected, WPAD_ERR_INVALID for a
/// bad channel or command (play needs the speaker on). Returns the same result.
int32_t WPADControlSpeaker(int32_t channel, uint32_t command, WPADCallback callback);
/// Whether the speaker of `channel` plays and can take a block now (false while a test holds it busy).
bool WPADCanSendStreamData(int32_t channel);
/// Sends `length` bytes (at most WENC_BYTES_PER_BLOCK) to a playing speaker; WPAD_ERR_INVALID otherwise.
int32_t WPADSendStreamData(int32_t channel, const void* data, uint16_t length);

/// The encoder's state, kept between the blocks of one sound.
struct WENCInfo {
    int32_t predicted;
    int32_t stepIndex;
    uint8_t reserved[24];
};
/// Continuation flag of WENCGetEncodeData: go on from `info` instead of starting afresh.
constexpr uint32_t WENC_FLAG_CONT = 1;
/// Encodes `samples` 16-bit samples (even count) into samples/2 bytes at `out`; returns the bytes written.
int32_t WENCGetEncodeData(WENCInfo* info, uint32_t flag, const int16_t* samples, int32_t count, uint8_t* out);
/// Decodes `bytes` bytes back into 2*bytes samples, starting from (and updating) `info` (tests, tools).
void WENCDecodeData(WENCInfo* info, const uint8_t* in, int32_t bytes, int16_t* samples);

// ---- Test controls ----------------------------------------------------------------------------------
/// One block a speaker received.
struct SpeakerBlock {
    int32_t channel;
    int64_t time; ///< console time it was sent (OSGetTime)
    uint8_t data[WENC_BYTES_PER_BLOCK];
    uint16_t length;
};
/// Blocks sent since the last reset (the most recent 4096 are kept).
int32_t SpeakerTestBlockCount();
const SpeakerBlock* SpeakerTestBlock(int32_t index);
/// Takes a remote away (its speaker calls answer WPAD_ERR_NO_CONTROLLER) or gives it back; every
/// remote is there from the start.
void SpeakerTestSetConnected(int32_t channel, bool connected);
/// Holds a channel busy (WPADCanSendStreamData false) or frees it.
void SpeakerTestSetBusy(int32_t channel, bool busy);
/// The state of a speaker: WPAD_SPEAKER_OFF, _ON or _PLAY.
uint32_t SpeakerTestState(int32_t channel);
/// Speakers off, every remote there, blocks forgotten, nothing held busy.
void SpeakerTestReset();
