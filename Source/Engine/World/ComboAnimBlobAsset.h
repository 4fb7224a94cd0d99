#pragma once
// The compressed animation record of one clip: frame timing, the segment table of its joint, locator
// and user tracks, per-frame root data, visibility and morph-weight tables, and the joint segments of
// key streams that RefEvalJoints decodes. The tables follow the header as the counts say; a record
// is read only after CheckComboAnimBlob (ComboAnimBlobCheck.h) has accepted it.

#include "Source/Engine/World/RecordMembers.h"

namespace World {

struct ComboAnimBlobAssetV2 {
    struct Segment {
        BE<uint32_t> frameStart;
        BE<uint32_t> offset; ///< of the segment header, from the record's start
    };

    /// Bits of `flags`.
    static constexpr uint16_t kAnimatesScale = 0x01;
    static constexpr uint16_t kWideChannels = 0x04; ///< channel indices are u16, else u8
    static constexpr uint16_t kNlerp = 0x08;        ///< rotations blend linearly and normalise
    /// Bits of `flags` that add floats to each row of the root data: 3, 1 and 4.
    static constexpr uint16_t kChannels3 = 0x10;
    static constexpr uint16_t kChannels1 = 0x20;
    static constexpr uint16_t kChannels4 = 0x40;

    /// Bytes of the key blocks of each stream kind.
    static constexpr uint32_t kInterleaveKeyBytes = 26;
    static constexpr uint32_t kSingleKeyBytes = 8;
    static constexpr uint32_t kRawKeyBytes = 16;
    /// Packed s16 values are divided by these.
    static constexpr float kRotationUnits = 32768.0f;
    static constexpr float kVectorUnits = 16384.0f;

    /// The header of one joint segment; its tables follow it (Tables).
    struct SegmentHeader {
        BE<uint16_t> frameUnique;
        BE<uint16_t> numStreams;
        BE<uint16_t> rotIdent, rotConst, rotInterleave, rotSingle;
        BE<uint16_t> scaleIdent, scaleConst, scaleInterleave, scaleSingle, scaleRaw;
        BE<uint16_t> tranIdent, tranConst, tranInterleave, tranSingle, tranRaw;

        /// Where the tables of the segment lie. The three constant tables each start at a host
        /// address that is a multiple of 16, so a record must keep its place once checked.
        struct Tables {
            const unsigned char* rotConst;
            const unsigned char* scaleConst;
            const unsigned char* tranConst;
            const unsigned char* frames;   ///< frameUnique u16
            const unsigned char* keyRows;  ///< frameUnique - 1 rows of numStreams u16
            const unsigned char* channels; ///< the channel list; key rows count from here
            const unsigned char* end;      ///< the end of the channel list
        };
        Tables Locate(bool wideChannels) const;
        /// Channels in the channel list and streams in a key row (the eight stream counts).
        uint32_t ChannelCount() const;
        uint32_t StreamCount() const;

        /// Decodes the segment at a segment-relative frame and position into the rotation array
        /// (x, y, z, w per channel) and the scale and translation arrays (3 floats per channel,
        /// `stride` bytes apart). A null `scales` skips the scales.
        void RefEval(unsigned frame, float position, float* rotations, float* scales, float* translations, unsigned short flags, int stride) const;
    };

    /// The frame g evaluated at a time and the position P, both clamped to the clip.
    struct Position {
        uint32_t frame;
        float position;
    };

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

    /// Bytes from the record's start to the end of its visibility bits.
    uint64_t RecordBytes() const;
    /// Bytes from the record's start to the end of its morph-weight rows: the tables after the header.
    uint64_t TableBytes() const;
    const Segment* Segments() const { return reinterpret_cast<const Segment*>(this + 1); }
    const SegmentHeader* JointSegment(unsigned index) const;
    /// The morph channels' output indices (numMorphs bytes), then frameDuration + 1 rows of weights.
    const unsigned char* MorphIndices() const;

    Position TimeToPosition(float time) const;
    /// Whether visibility track `vis` shows at time `t` (seconds); `partIndex` receives the part the
    /// track drives. An animation without frames shows nothing. The record must hold RecordBytes().
    bool RefEvalVisibility(float t, unsigned int vis, uint8_t& partIndex) const;
    /// Decodes the joints at a time through the segment that holds its frame; nothing without a
    /// joint segment.
    void RefEvalJoints(float time, float* rotations, float* scales, float* translations, int stride) const;

    /// Bytes from the record's start to its per-frame root data (frameDuration + 1 rows).
    uint64_t RootDataOffset() const;

private:
    uint64_t PartIndicesOffset() const;
};
static_assert(sizeof(ComboAnimBlobAssetV2::Segment) == 8 && sizeof(ComboAnimBlobAssetV2::SegmentHeader) == 32);
static_assert(sizeof(ComboAnimBlobAssetV2) == 60 && offsetof(ComboAnimBlobAssetV2, destBlendTexture) == 24 &&
              offsetof(ComboAnimBlobAssetV2, jointCount) == 40 && offsetof(ComboAnimBlobAssetV2, visCount) == 44 &&
              offsetof(ComboAnimBlobAssetV2, flags) == 50 && offsetof(ComboAnimBlobAssetV2, numMorphs) == 58);

} // namespace World
