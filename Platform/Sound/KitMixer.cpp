#include "Platform/Sound/KitMixer.h"

#include "Platform/Console/AX/AX.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/FrontEnd.h"

#include <cmath>

namespace Sound {

namespace {

// A quarter of a second per update at most: a longer frame's sound is cut short rather than late.
constexpr uint32_t kMixFrames = Host::kFrontEndSoundRate / 4;

struct MixState {
    int32_t sum[kMixFrames];
    int16_t out[kMixFrames * 2];
    int64_t carry; ///< ticks x rate left over from the last mix, so frames add up exactly
} gMix;

// How much of a 3-D event reaches the first listener: full inside its min distance, silent past its max.
float Attenuation(const KitEventSystem& kit, const KitInstance& i) {
    if (i.def->record->mode != 0x10) return 1.0f;
    const FMOD_VECTOR& l = kit.system.listener[0][0];
    const float dx = i.position.x - l.x, dy = i.position.y - l.y, dz = i.position.z - l.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d <= i.minDistance) return 1.0f;
    if (d >= i.maxDistance || i.maxDistance <= i.minDistance) return 0.0f;
    return 1.0f - (d - i.minDistance) / (i.maxDistance - i.minDistance);
}

void MixOne(const KitEventSystem& kit, const KitInstance& i, uint32_t frames, float master) {
    const KitEventDef& def = *i.def;
    if (!def.samples || def.sampleCount == 0) return;
    const float gain = master * i.volume * def.category->EffectiveVolume() * Attenuation(kit, i);
    if (gain <= 0.0f) return;
    const double rate = double(def.record->sampleRate) * (i.pitch > 0.0f ? i.pitch : 1.0f);
    const double start = double(i.playedTicks) / double(OSMillisecondsToTicks(1000)) * rate;
    const double step = rate / Host::kFrontEndSoundRate;
    const bool loops = (def.record->flags & kEventFlagLoop) != 0;
    for (uint32_t f = 0; f < frames; ++f) {
        uint64_t at = uint64_t(start + f * step);
        if (at >= def.sampleCount) {
            if (!loops) break;
            at %= def.sampleCount;
        }
        gMix.sum[f] += int32_t(float(def.samples[at]) * gain);
    }
}

} // namespace

void KitMix(KitEventSystem& kit, int64_t ticks) {
    const Host::FrontEnd* front = Host::OpenFrontEnd();
    if (!front || !front->queueSound || ticks <= 0) return;
    const int64_t perSecond = OSMillisecondsToTicks(1000);
    const int64_t scaled = ticks * Host::kFrontEndSoundRate + gMix.carry;
    uint64_t frames = uint64_t(scaled / perSecond);
    gMix.carry = scaled % perSecond;
    if (frames > kMixFrames) frames = kMixFrames;
    for (uint32_t f = 0; f < frames; ++f) gMix.sum[f] = 0;
    // The console mixer's master volume (lowered by the console rules during a disc error) over all.
    const float master = float(AXGetMasterVolume()) / float(AX_MAX_VOLUME);
    KitForEachInstance(kit, [&kit, frames, master](KitInstance& i) {
        if (i.Audible()) MixOne(kit, i, uint32_t(frames), master);
    });
    for (uint32_t f = 0; f < frames; ++f) {
        const int32_t v = gMix.sum[f] < -32768 ? -32768 : gMix.sum[f] > 32767 ? 32767 : gMix.sum[f];
        gMix.out[2 * f] = gMix.out[2 * f + 1] = int16_t(v);
    }
    front->queueSound(gMix.out, uint32_t(frames));
}

} // namespace Sound
