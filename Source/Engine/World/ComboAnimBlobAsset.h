#pragma once
// The animation record: frame timing, the segment table of its joint, locator and user tracks, the
// per-frame channel block and the visibility tracks. Its tables follow the header as the counts say.

#include "Source/Engine/World/RecordMembers.h"

namespace World {

struct ComboAnimBlobAssetV2 {
    struct Segment {
        BE<uint32_t> frameStart;
        BE<uint32_t> offset;
    };
    /// Bits of `flags` that add channels to each frame of the channel block: 3, 1 and 4 floats.
    static constexpr uint16_t kChannels3 = 0x10;
    static constexpr uint16_t kChannels1 = 0x20;
    static constexpr uint16_t kChannels4 = 0x40;

    BE<float> duration;     ///< seconds
    BE<float> timeToFrames; ///< frames per second
    BE<uint32_t> frameDuration;
    BE<float> texMergeStartTime;
    BE<float> texMergeEndTime;
    uint8_t pad[4];
    uid destBlendTexture;
    uid destSpecularBlendTexture;
    BE<uint16_t> jointCount;
    BE<uint16_t> locatorCount;
    BE<uint16_t> visCount;
    BE<uint16_t> userCount;
    BE<uint16_t> morphCount;
    BE<uint16_t> flags;
    BE<uint16_t> numJointSegments;
    BE<uint16_t> numLocatorSegments;
    BE<uint16_t> numUserSegments;
    BE<uint16_t> numMorphs;

    /// Bytes from the record's start to the end of its visibility bits: what a blob must hold.
    uint64_t RecordBytes() const;
    /// Whether visibility track `vis` shows at time `t` (seconds); `partIndex` receives the part the
    /// track drives. An animation without frames shows nothing. The record must hold RecordBytes().
    bool RefEvalVisibility(float t, unsigned int vis, uint8_t& partIndex) const;
    /// The joint channels at `time` (seconds): rotations (x, y, z, w), scales (x, y, z; null for
    /// none) and translations (x, y, z), one entry every `stride` bytes. Nothing without joint segments.
    void RefEvalJoints(float time, float* rotations, float* scales, float* translations, int stride) const;

private:
    uint64_t PartIndicesOffset() const;
};
static_assert(sizeof(ComboAnimBlobAssetV2::Segment) == 8);
static_assert(sizeof(ComboAnimBlobAssetV2) == 60 && offsetof(ComboAnimBlobAssetV2, destBlendTexture) == 24 &&
              offsetof(ComboAnimBlobAssetV2, jointCount) == 40 && offsetof(ComboAnimBlobAssetV2, visCount) == 44 &&
              offsetof(ComboAnimBlobAssetV2, flags) == 50 && offsetof(ComboAnimBlobAssetV2, numMorphs) == 58);

} // namespace World
