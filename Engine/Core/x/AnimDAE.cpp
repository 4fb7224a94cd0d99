/*
 * Evaluates one animation clip at a given time into the arrays of a pose. Eval runs the visibility
 * channels, then the morph weights, then the joints, and the caller's pointers and the clip's
 * morph count decide which of the first two run. EvalForFile is the same path behind untyped
 * pointers. Nothing here checks array sizes during evaluation, so FitsPose has to accept a blob
 * before it is evaluated into a pose of the fixed size.
 */
#include "Engine/Core/x/AnimDAE.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/World/ComboAnimBlobAsset.h"

#include <bitset>

namespace {

using Blob = World::ComboAnimBlobAssetV2;

// Channels are applied in order, so when two of them name the same part the later one decides.
// Entries already in the list are reused, and new ones are appended at visCount.
void DAEVisibility(const Blob& b, float time, xModelInstance::ModelVisibility& vis) {
    for (unsigned c = 0; c < b.visCount; ++c) {
        uint8_t part = 0;
        const bool shown = b.RefEvalVisibility(time, c, part);
        xModelInstance::PartsVisibility* entry = nullptr;
        for (unsigned i = 0; i < vis.visCount && !entry; ++i) {
            if (vis.visParts[i].partIndex == part) entry = &vis.visParts[i];
        }
        if (!entry) {
            if (vis.visCount >= xModelInstance::ModelVisibility::kMaxParts) continue; // no room: the part keeps its state
            entry = &vis.visParts[vis.visCount++];
            *entry = {part, 0};
        }
        const uint8_t set = shown ? xModelInstance::kVisShowRequested : xModelInstance::kVisHideRequested;
        const uint8_t cleared = shown ? xModelInstance::kVisHideRequested : xModelInstance::kVisShowRequested;
        // Setting one request clears its opposite, so a part never leaves here with both, while
        // the other bits of the mask survive.
        entry->stateMask = static_cast<uint8_t>((entry->stateMask | set) & ~cleared);
    }
}

// Zeroes morphCount weights first, because the channels may drive only some of them; the array
// needs room for all of them.
void DAEMorphs(const Blob& b, float time, float* weights) {
    for (unsigned i = 0; i < b.morphCount; ++i) weights[i] = 0.0f;
    const Blob::Position at = b.TimeToPosition(time);
    const unsigned channels = b.numMorphs;
    const float f = at.position - static_cast<float>(at.frame);
    const unsigned char* indices = b.MorphIndices();
    // The block starts with one index byte per channel, followed by a row of weight bytes per
    // frame. With 3 channels, frame 2 starts at byte 3 + 3 * 2 = 9.
    const unsigned char* row = indices + channels + uint64_t{channels} * at.frame;
    // A clip of no frame steps has one row, which serves as both.
    const unsigned char* next = b.frameDuration > 0 ? row + channels : row;
    // Bytes map 0..255 to 0..1 and are blended by the fraction of the frame passed: 51 and 255 at
    // f = 0.25 give 0.2 * 0.75 + 1.0 * 0.25 = 0.4.
    for (unsigned m = 0; m < channels; ++m) weights[indices[m]] = row[m] / 255.0f * (1.0f - f) + next[m] / 255.0f * f;
}

} // namespace

void AnimDAE::Eval(void* blob, float time, xVec3* translations, xVec3* scales, xQuat* rotations, float* morphWeights,
                   xModelInstance::ModelVisibility* vis) {
    if (!blob) return;
    const Memory::ThreadStackMarkSentry sentry;
    const Blob& b = *static_cast<const Blob*>(blob);
    if (vis) DAEVisibility(b, time, *vis);
    if (b.morphCount != 0 && morphWeights) DAEMorphs(b, time, morphWeights);
    static_assert(sizeof(xVec3) == 12 && sizeof(xQuat) == 16);
    // The decoder takes rotations, scales, translations, which is not the order of Eval's own
    // parameters. The assertion above lets the arrays pass as tightly packed floats.
    b.RefEvalJoints(time, reinterpret_cast<float*>(rotations), reinterpret_cast<float*>(scales), reinterpret_cast<float*>(translations), sizeof(xVec3));
}

void AnimDAE::EvalForFile(const void* blob, float time, xVec3* translations, xVec3* scales, xQuat* rotations, float* morphWeights, void* vis) {
    // Blobs are read only; the decoder's entry takes them as the records lie in memory.
    Eval(const_cast<void*>(blob), time, translations, scales, rotations, morphWeights, static_cast<xModelInstance::ModelVisibility*>(vis));
}

bool AnimDAE::FitsPose(const void* blob, const char* name) {
    const Blob& b = *static_cast<const Blob*>(blob);
    if (b.jointCount > kMaxPoseBones) {
        OSReport("animation %s: %u joints, more than the %u of a pose\n", name, b.jointCount.Get(), kMaxPoseBones);
        return false;
    }
    if (b.morphCount > kMaxPoseMorphs) {
        OSReport("animation %s: %u morph weights, more than the %u of a pose\n", name, b.morphCount.Get(), kMaxPoseMorphs);
        return false;
    }
    // Counts distinct parts, since several channels may share one: channels on parts 4, 4 and 9
    // count as two. An 8-bit part number always fits the 256 bits.
    std::bitset<256> parts;
    for (unsigned c = 0; c < b.visCount; ++c) {
        uint8_t part = 0;
        b.RefEvalVisibility(0.0f, c, part);
        parts.set(part);
    }
    if (parts.count() > xModelInstance::ModelVisibility::kMaxParts) {
        OSReport("animation %s: %zu visible parts, more than the %d of a model\n", name, parts.count(), xModelInstance::ModelVisibility::kMaxParts);
        return false;
    }
    return true;
}
