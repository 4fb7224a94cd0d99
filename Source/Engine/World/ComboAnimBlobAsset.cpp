#include "Source/Engine/World/ComboAnimBlobAsset.h"

#include <cassert>

namespace World {

uint64_t ComboAnimBlobAssetV2::PartIndicesOffset() const {
    const uint64_t segments = uint64_t{numJointSegments} + numLocatorSegments + numUserSegments;
    const uint16_t f = flags;
    const uint64_t channels = (f & kChannels3 ? 3 : 0) + (f & kChannels1 ? 1 : 0) + (f & kChannels4 ? 4 : 0);
    return sizeof(ComboAnimBlobAssetV2) + segments * sizeof(Segment) + (uint64_t{frameDuration} + 1) * channels * 4;
}

uint64_t ComboAnimBlobAssetV2::RecordBytes() const {
    const uint64_t bits = uint64_t{visCount} * frameDuration;
    return PartIndicesOffset() + uint64_t{visCount} * 4 + (bits + 31) / 32 * 4;
}

bool ComboAnimBlobAssetV2::RefEvalVisibility(float t, unsigned int vis, uint8_t& partIndex) const {
    assert(vis < visCount && "a visibility track of the animation");
    const auto* bytes = reinterpret_cast<const unsigned char*>(this);
    const auto* parts = reinterpret_cast<const BE<uint32_t>*>(bytes + PartIndicesOffset());
    partIndex = static_cast<uint8_t>(parts[vis].Get());
    const uint32_t frames = frameDuration;
    if (frames == 0) return false;
    const float at = t * timeToFrames;
    uint32_t frame = 0;
    if (at >= static_cast<float>(frames)) frame = frames - 1;
    else if (at > 0.0f) frame = static_cast<uint32_t>(at);
    const uint64_t bit = vis + uint64_t{visCount} * frame;
    const auto* words = reinterpret_cast<const BE<uint32_t>*>(bytes + PartIndicesOffset() + uint64_t{visCount} * 4);
    return (words[bit / 32].Get() >> (bit % 32)) & 1u;
}

// Decoding the key streams comes with the compressed-animation reader; until then the channels keep
// what the caller set.
void ComboAnimBlobAssetV2::RefEvalJoints(float, float*, float*, float*, int) const {}

} // namespace World
