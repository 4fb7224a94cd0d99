/*
 * Keeps a switch state for each remote's speaker and takes sound blocks only while that state is
 * play; accepted blocks go into a ring that the test calls read back. One mutex guards the states,
 * the flags and the ring, and each call that touches them holds it. The encoder and decoder stand
 * apart from this: they work on the caller's WENCInfo and constant tables, without the lock. Both
 * advance the WENCInfo through Apply, so their predictions agree as long as blocks are decoded in
 * the order they were encoded.
 */
#include "Platform/Console/Speaker/Speaker.h"

#include "Platform/Console/OS/OS.h"

#include <cstring>
#include <mutex>

namespace {

constexpr int kStepCount = 89;
constexpr int kKeptBlocks = 4096;

// Step sizes grow by a tenth each (at least by one), from 7 to about 30,000.
struct StepTable {
    int32_t step[kStepCount];
    // The table begins 7, 8, 9, 10, 11: 7 * 11 / 10 truncates to 7, so the step takes s + 1
    // instead. Without that fallback it would stay at 7 for good.
    constexpr StepTable() : step() {
        int32_t s = 7;
        for (int i = 0; i < kStepCount; ++i) {
            step[i] = s;
            const int32_t next = s * 11 / 10;
            s = next > s ? next : s + 1;
        }
    }
};
constexpr StepTable kSteps;
constexpr int32_t kIndexMove[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

struct SpeakerState {
    std::mutex lock;
    uint32_t state[WPAD_SPEAKER_CHANNELS] = {};
    bool absent[WPAD_SPEAKER_CHANNELS] = {};
    bool busy[WPAD_SPEAKER_CHANNELS] = {};
    SpeakerBlock blocks[kKeptBlocks];
    int32_t blockCount = 0;
};

SpeakerState& State() {
    static SpeakerState s;
    return s;
}

bool ValidChannel(int32_t channel) { return channel >= 0 && channel < WPAD_SPEAKER_CHANNELS; }

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// One code's step applied to the prediction, the index moved: the decoder's half of the encoder.
void Apply(WENCInfo& info, uint32_t code) {
    const int32_t step = kSteps.step[info.stepIndex];
    const uint32_t m = code & 7;
    // The magnitude counts quarter steps and the odd factor lands in the middle of the quarter: m
    // / 4 + 1 / 8 of a step. With step 7 and m = 7 this is 15 * 7 >> 3 = 13.
    const int32_t diff = (int32_t(2 * m + 1) * step) >> 3;
    info.predicted = Clamp(info.predicted + ((code & 8) ? -diff : diff), -32768, 32767);
    info.stepIndex = Clamp(info.stepIndex + kIndexMove[m], 0, kStepCount - 1);
}

// Finds the quarter steps between sample and prediction. From a fresh state, sample 100 gives 400
// / 7 = 57, held to 7; Apply then moves the prediction to 13 and the index to 8 (step 15), so
// larger steps catch up over the next samples.
uint32_t EncodeOne(WENCInfo& info, int32_t sample) {
    const int32_t step = kSteps.step[info.stepIndex];
    int32_t d = sample - info.predicted;
    uint32_t code = 0;
    if (d < 0) code = 8, d = -d;
    int32_t m = int32_t((int64_t(d) * 4) / step);
    code |= uint32_t(m > 7 ? 7 : m);
    // The prediction moves by what the decoder will reconstruct, not to the true sample; otherwise
    // the rounding errors would add up on the decoding side.
    Apply(info, code);
    return code;
}

} // namespace

int32_t WPADControlSpeaker(int32_t channel, uint32_t command, WPADCallback callback) {
    int32_t result = WPAD_ERR_NONE;
    {
        // The inner block releases the lock before the callback runs, so a callback may itself
        // call the speaker functions; the mutex is not recursive and would deadlock.
        SpeakerState& s = State();
        std::lock_guard<std::mutex> hold(s.lock);
        if (!ValidChannel(channel)) result = WPAD_ERR_INVALID;
        else if (s.absent[channel]) result = WPAD_ERR_NO_CONTROLLER;
        else if (command == WPAD_SPEAKER_OFF || command == WPAD_SPEAKER_ON) s.state[channel] = command;
        else if (command == WPAD_SPEAKER_PLAY && s.state[channel] != WPAD_SPEAKER_OFF) s.state[channel] = command;
        else result = WPAD_ERR_INVALID;
    }
    if (callback) callback(channel, result);
    return result;
}

bool WPADCanSendStreamData(int32_t channel) {
    SpeakerState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    return ValidChannel(channel) && !s.absent[channel] && !s.busy[channel] && s.state[channel] == WPAD_SPEAKER_PLAY;
}

int32_t WPADSendStreamData(int32_t channel, const void* data, uint16_t length) {
    SpeakerState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    // A busy channel is not refused here; busy shows only in WPADCanSendStreamData.
    if (!ValidChannel(channel) || !data || length > WENC_BYTES_PER_BLOCK || s.absent[channel] ||
        s.state[channel] != WPAD_SPEAKER_PLAY)
        return WPAD_ERR_INVALID;
    // blockCount goes on counting past the ring's size: block 4096 overwrites slot 0.
    SpeakerBlock& b = s.blocks[s.blockCount % kKeptBlocks];
    b.channel = channel;
    b.time = OSGetTime();
    b.length = length;
    // Clears the slot first, so a short block has zeros after its data and not the tail of an
    // older block.
    std::memset(b.data, 0, sizeof b.data);
    std::memcpy(b.data, data, length);
    ++s.blockCount;
    return WPAD_ERR_NONE;
}

int32_t WENCGetEncodeData(WENCInfo* info, uint32_t flag, const int16_t* samples, int32_t count, uint8_t* out) {
    // With the continuation flag, info must hold what the previous block left there.
    if (!(flag & WENC_FLAG_CONT)) {
        info->predicted = 0;
        info->stepIndex = 0;
    }
    const int32_t bytes = count / 2;
    for (int32_t i = 0; i < bytes; ++i) {
        // The high nibble's sample must be encoded first, in its own statement, because each call
        // changes the state the next one starts from.
        const uint32_t high = EncodeOne(*info, samples[2 * i]);
        const uint32_t low = EncodeOne(*info, samples[2 * i + 1]);
        out[i] = uint8_t(high << 4 | low);
    }
    return bytes;
}

void WENCDecodeData(WENCInfo* info, const uint8_t* in, int32_t bytes, int16_t* samples) {
    for (int32_t i = 0; i < bytes; ++i) {
        Apply(*info, in[i] >> 4);
        samples[2 * i] = int16_t(info->predicted);
        Apply(*info, in[i] & 15);
        samples[2 * i + 1] = int16_t(info->predicted);
    }
}

int32_t SpeakerTestBlockCount() {
    SpeakerState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.blockCount;
}

const SpeakerBlock* SpeakerTestBlock(int32_t index) {
    SpeakerState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    // After 5000 blocks, indices 904 to 4999 can still be read; older ones give null.
    if (index < 0 || index >= s.blockCount || index < s.blockCount - kKeptBlocks) return nullptr;
    // The pointer leads into the ring itself, so its contents change once 4096 further blocks have
    // been sent.
    return &s.blocks[index % kKeptBlocks];
}

void SpeakerTestSetConnected(int32_t channel, bool connected) {
    SpeakerState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    if (ValidChannel(channel)) {
        s.absent[channel] = !connected;
        // A remote that comes back therefore needs WPAD_SPEAKER_ON again before play is accepted.
        if (!connected) s.state[channel] = WPAD_SPEAKER_OFF;
    }
}

void SpeakerTestSetBusy(int32_t channel, bool busy) {
    SpeakerState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    if (ValidChannel(channel)) s.busy[channel] = busy;
}

uint32_t SpeakerTestState(int32_t channel) {
    SpeakerState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    return ValidChannel(channel) ? s.state[channel] : WPAD_SPEAKER_OFF;
}

void SpeakerTestReset() {
    SpeakerState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    for (int c = 0; c < WPAD_SPEAKER_CHANNELS; ++c) s.state[c] = WPAD_SPEAKER_OFF, s.absent[c] = s.busy[c] = false;
    s.blockCount = 0;
}
